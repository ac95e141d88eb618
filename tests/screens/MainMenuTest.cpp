/*
 * Checks the main menu through a complete Game that each test, or each table case, builds for
 * itself. Buttons are pressed by the name of their operation, and the results are read from the
 * menu stack and from what the game recorded: web addresses opened, analytics events, sounds and
 * log lines. The data protection popup is followed through its child objects and the stored
 * answer.
 */
#include "screens/MainMenu.h"

#include <gtest/gtest.h>

#include "ScreenTestSupport.h"
#include "engine/storage/Storage.h"

namespace {

using GS = GameState;
using screen_test::Game;

// The default of -1 tells an answer that was never stored from a stored 0.
int gdrpEnable() { return engine::Storage::get().getInt("GDRPEnable", -1); }

// By the time Game is built the popup has already run its course: the answer is stored as 1, and
// the children are left in their accepted state, with Accept hidden and AfterAccept shown.
TEST(MainMenu, AFreshInstallShowsTheDataProtectionPopupOnceAndItClosesItself) {
    Game game;
    engine::SceneObject* popup = game.find(GS::MainMenu, "Gdpr");
    EXPECT_FALSE(popup->activeSelf()) << "its own first run closed it";
    EXPECT_EQ(gdrpEnable(), 1);
    EXPECT_FALSE(game.find(GS::MainMenu, "Gdpr/Accept")->activeSelf());
    EXPECT_TRUE(game.find(GS::MainMenu, "Gdpr/AfterAccept")->activeSelf());
    EXPECT_EQ(game.mixer->started(game.sound().bgm->channel()), std::vector<std::string>{"mainMenu"});

    // A later visit leaves it hidden and starts the music again.
    game.push(GS::Store);
    // Coming back uncovers the menu again. The list of started music keeps growing, so the second
    // entry shows a new start and not the old track still playing.
    game.menus().PopMenuToState(GS::MainMenu);
    game.frame();
    EXPECT_FALSE(game.find(GS::MainMenu, "Gdpr")->activeSelf());
    EXPECT_EQ(game.mixer->started(game.sound().bgm->channel()), (std::vector<std::string>{"mainMenu", "mainMenu"}));
}

TEST(MainMenu, WithdrawingPutsTheConsentPopupBackAtItsFirstStepAndLeavesTheSavedAnswer) {
    Game game;
    engine::SceneObject* withdraw = game.find(GS::MainMenu, "Withdraw");
    game.press(GS::MainMenu, "OnWithdrawButtonClicked");
    EXPECT_TRUE(withdraw->activeSelf());
    // Answering No closes only the question; the consent popup must not appear.
    game.press(GS::MainMenu, "OnSettingsNoClicked");
    EXPECT_FALSE(withdraw->activeSelf());
    EXPECT_FALSE(game.find(GS::MainMenu, "Gdpr")->activeSelf());

    game.press(GS::MainMenu, "OnWithdrawButtonClicked");
    game.press(GS::MainMenu, "OnSettingsYesClicked");
    // One more frame gives the popup the chance to close itself as it did on the first run, so
    // finding it open afterwards means something.
    game.frame();
    EXPECT_FALSE(withdraw->activeSelf());
    EXPECT_TRUE(game.find(GS::MainMenu, "Gdpr")->activeSelf()) << "it waits for its buttons this time";
    // The reverse of what the first run left behind: both buttons are back and both confirmations
    // are hidden.
    EXPECT_TRUE(game.find(GS::MainMenu, "Gdpr/Accept")->activeSelf());
    EXPECT_FALSE(game.find(GS::MainMenu, "Gdpr/AfterAccept")->activeSelf());
    EXPECT_TRUE(game.find(GS::MainMenu, "Gdpr/Ok")->activeSelf());
    EXPECT_FALSE(game.find(GS::MainMenu, "Gdpr/AfterOk")->activeSelf());
    EXPECT_EQ(gdrpEnable(), 1);
}

TEST(MainMenu, ButtonsOpenTheirScreensAndPages) {
    // An empty string in opened or event means that nothing of the kind may happen. MainMenu as
    // the pushed state works as "nothing" because the menu itself is then still on top.
    struct Case {
        const char* op;
        GS pushed;  // MainMenu: nothing pushed
        const char* opened;
        const char* event;
        bool clicks;
    };
    const Case cases[] = {
        {"PlayButtonClicked", GS::ModeSelection, "", "MainMenu_Play_Clicked", true},
        {"QuitButtonClicked", GS::Quit, "", "", true},
        {"RateUsButtonClicked", GS::RateUs, "", "", true},
        {"StoreButtonClicked", GS::Store, "", "", true},
        {"MoreAppsButtonClicked", GS::MainMenu, "https://tellerrush.example/store/maker", "", true},
        {"OnPrivacyButtonClicked", GS::MainMenu, "https://tellerrush.example/privacy", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        Game game;
        // Taken after the game has started, so sounds from the start-up are not mistaken for the
        // button's.
        size_t mark = game.mark();
        game.press(GS::MainMenu, c.op);
        EXPECT_EQ(game.menus().NavigationStackPeek(), c.pushed);
        EXPECT_EQ(game.web.opened(), *c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{});
        EXPECT_EQ(game.analytics.events(), *c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
        auto clips = game.clips(mark);
        // The click must be the first sound after the press; with no sound at all the test for
        // emptiness keeps front() from being called.
        EXPECT_EQ(!clips.empty() && clips.front() == "buttonclick", c.clicks);
    }
}

TEST(MainMenu, AnAddressThatIsNotAWebPageIsRefusedWithOneLineThatDoesNotRepeatIt) {
    Game game;
    auto& menu = game.screen<MainMenu>(GS::MainMenu);
    // A local file, a script, text that begins like a command-line option, and no address at all.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "-oProxyCommand=evil", ""}) {
        // The screen is reused for all four addresses, so the log is emptied to count one refusal
        // for each.
        game.log.clear();
        menu.moreAppsURL = bad;
        game.press(GS::MainMenu, "MoreAppsButtonClicked");
        EXPECT_TRUE(game.web.opened().empty());
        EXPECT_EQ(game.log.count("refused"), 1u) << bad;
        // The empty address is left out because find("") matches at position 0 in any line and
        // would fail the check.
        if (*bad) {
            for (const auto& line : game.log.lines()) EXPECT_EQ(line.text.find(bad), std::string::npos) << line.text;
        }
    }
}

}  // namespace
