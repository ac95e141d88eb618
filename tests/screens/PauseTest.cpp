/*
 * Takes a small running game into a pause and checks what each way out leaves behind. pauseIn
 * builds the paused state, then a test invokes one operation of the dialog by name and reads the
 * navigation stack, the time scale, the customer queue, the mixer volumes and the last analytics
 * event. The time scale and the session are reached through static accessors and not through the
 * Game, so the tests set them by hand before they press anything.
 */
#include "screens/Pause.h"

#include <gtest/gtest.h>

#include "ScreenTestSupport.h"
#include "tests/core/SessionAccess.h"

namespace {

using GS = GameState;
using screen_test::Game;

// In a level, as the HUD's pause button leaves it: the game frozen, the dialog up.
void pauseIn(Game& game, GS family) {
    // The restart test expects the outcome to follow this value rather than the screens on the
    // stack.
    game.gm().previousState2 = family;
    game_test::session().customers = {3, 4};
    for (GS g : {family, GS::HUD}) game.push(g);
    // Frozen before the dialog is pushed, because push runs a frame and that frame must already
    // see stopped time.
    engine::Time::setTimeScale(0);
    game.push(GS::Pause);
}

TEST(Pause, FreezesTheLevelUntilResumeWhichLeavesTheSoundLowered) {
    Game game;
    pauseIn(game, GS::Gameplay);
    EXPECT_EQ(game.analytics.events(), std::vector<std::string>{"Pause_Dialogue_Open"});
    EXPECT_EQ(game.screen<Pause>(GS::Pause).rect().localPosition().z, -2500);
    auto& hud = game.screen<CountingHUD>(GS::HUD);
    hud.callLater("UpdateHUD", 0.5f);
    // Sixty frames make one second, twice the 0.5 s wait, so the call would have fired if time
    // were running.
    for (int i = 0; i < 60; ++i) game.frame();
    EXPECT_EQ(hud.refreshes, 0) << "the customer timer and every wait stand still";

    game.press(GS::Pause, "ResumeClicked");
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(game.stack(), (NavigationStack{GS::MainMenu, GS::Gameplay, GS::HUD}));
    // Forty frames are about 0.67 s, enough for the held 0.5 s wait to run out once after the
    // resume.
    for (int i = 0; i < 40; ++i) game.frame();
    EXPECT_EQ(hud.refreshes, 1);
    EXPECT_FLOAT_EQ(game.mixer->volume(game.sound().bgm->channel()), 0.3f);
    EXPECT_FLOAT_EQ(game.mixer->volume(game.sound().oneshot->channel()), 0.2f);
    EXPECT_EQ(game.analytics.events().back(), "Pause_Resume");
    EXPECT_EQ(game_test::session().customers, (std::vector<int>{3, 4})) << "resume keeps the queue";
}

// Home means the level map, as on the outcome screens; the main menu when there is none.
TEST(Pause, HomeEmptiesTheQueueGoesToTheLevelMapAndAsksForAnInterstitial) {
    {
        // The inner block destroys this game before the next one is built, since both install the
        // same global mixer and managers.
        Game game;
        for (GS g : {GS::ModeSelection, GS::LevelSelection}) game.push(g);
        pauseIn(game, GS::Gameplay);
        game.press(GS::Pause, "HomeClicked");
        EXPECT_EQ(game.stack(), (NavigationStack{GS::MainMenu, GS::ModeSelection, GS::LevelSelection}));
    }
    Game game;
    game.withAds();
    pauseIn(game, GS::ATM);
    game.press(GS::Pause, "HomeClicked");
    EXPECT_EQ(game.stack(), NavigationStack{GS::MainMenu});
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(game_test::session().customers.empty());
    EXPECT_FLOAT_EQ(game.mixer->volume(game.sound().bgm->channel()), 0.1f);
    EXPECT_FLOAT_EQ(game.mixer->volume(game.sound().oneshot->channel()), 1.0f);
    EXPECT_EQ(game.interstitials(), 1u);
    EXPECT_EQ(game.analytics.events().back(), "Pause_Home");
}

TEST(Pause, RestartStartsTheLevelOfTheFamilyAgain) {
    // `family` goes into previousState2, and `pushed` is what must lie above the main menu after
    // the restart.
    struct Case {
        GS family;
        std::vector<GS> pushed;
    };
    const std::vector<GS> atm = {GS::ATM, GS::HUD, GS::LevelTarget};
    const std::vector<GS> bank = {GS::Gameplay, GS::HUD, GS::LevelTarget};
    const Case cases[] = {
        {GS::ATM, atm},       {GS::Shopping, atm},  // the shop half starts again at the ATM
        {GS::Gameplay, bank}, {GS::TokenSelection, bank},
        {GS::MainMenu, {}},  // no level played: back to the menu, nothing is pushed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(gameStateName(c.family));
        Game game;
        game.withAds();
        game.gm().currentLevel = 23;
        // TokenSelection has no template in the test scene and MainMenu is already at the bottom
        // of the stack, so both cases pause over Gameplay instead.
        GS screen = c.family == GS::TokenSelection || c.family == GS::MainMenu ? GS::Gameplay : c.family;
        pauseIn(game, screen);
        // pauseIn has just stored the screen here, so the family under test must be written after
        // it and before the press.
        game.gm().previousState2 = c.family;
        game.press(GS::Pause, "RestartClicked");

        // Nothing of the old level stays under the new one (the shop under the machine).
        NavigationStack want = {GS::MainMenu};
        // For Shopping the stack goes from MainMenu, Shopping, HUD, Pause to MainMenu, ATM, HUD,
        // LevelTarget.
        want.insert(want.end(), c.pushed.begin(), c.pushed.end());
        EXPECT_EQ(game.stack(), want);

        EXPECT_EQ(engine::Time::timeScale(), 1);
        EXPECT_TRUE(game_test::session().customers.empty());
        EXPECT_EQ(game.gm().currentLevel, 23);
        EXPECT_EQ(game.interstitials(), 1u);
        EXPECT_FLOAT_EQ(game.mixer->volume(game.sound().bgm->channel()), 0.1f);
        EXPECT_EQ(game.analytics.events().back(), "Pause_Restart");
    }
}

// Paused from the computer screen's own button: that screen goes with the HUD.
TEST(Pause, RestartFromOverTheComputerScreenLeavesItBehindToo) {
    Game game;
    game.gm().previousState2 = GS::Gameplay;
    // pauseIn does not fit here, as the computer screen has to lie between the HUD and the dialog.
    for (GS g : {GS::BankCounter, GS::HUD, GS::ComputerScreen}) game.push(g);
    engine::Time::setTimeScale(0);
    game.push(GS::Pause);
    game.press(GS::Pause, "RestartClicked");
    EXPECT_EQ(game.stack(), (NavigationStack{GS::MainMenu, GS::Gameplay, GS::HUD, GS::LevelTarget}));
}

}  // namespace
