/*
 * Checks the card shown before a level: its texts, the power-up shop, the rewarded video and the
 * two ways out. SetUp starts a bank level, so each test begins with the card on top of the HUD and
 * the hall. Money is checked in three places, the running game, the saved stats and the texts on
 * both card and HUD, because a purchase or reward has to reach them together.
 */
#include "screens/LevelTarget.h"

#include "LevelFlowFixture.h"
#include "services/AdRequests.h"
#include "tests/core/SessionAccess.h"

namespace {

using GS = GameState;

class LevelTargetTest : public level_flow::Flow {
protected:
    // The row is filled before the level starts, so the card is built from these numbers. Index 21
    // is shown to the player as level 22.
    void SetUp() override {
        Flow::SetUp();
        game_test::levelRow(21).levelReward = 66;
        game_test::levelRow(21).customerCount = 3;
        gm().levelTwo = 21;
        startBankLevel(1);
    }
    // The video hook captures a test's local by reference, so it has to go even when a failed
    // ASSERT leaves the test early.
    void TearDown() override { ads::uninstall(); }
    LevelTarget& target() { return *live<LevelTarget>(GS::LevelTarget); }
    GameStats& saved() { return *gm().gamestats; }
};

TEST_F(LevelTargetTest, TheCardTellsTheLevelAndWhatThePlayerHas) {
    ASSERT_EQ(mm().navigationStack.back(), GS::LevelTarget);
    const struct {
        const char* path;
        std::string text;
    } texts[] = {
        {"Level", "22"}, {"Customers", "3"}, {"Reward", "66"}, {"Cash", "50"}, {"Candies", "2"}, {"Lollipops", "1"},
    };
    for (const auto& t : texts) EXPECT_EQ(text(GS::LevelTarget, t.path), t.text) << t.path;
    EXPECT_EQ(target().rect().localZ, -1200);
}

TEST_F(LevelTargetTest, PowerUpsAreBoughtWithCoinsAndSaved) {
    // A candy costs 80 and an ice cream 150, and having exactly the price is enough. An unknown
    // power-up number changes nothing and does not count as a lack of coins, so the card stays on
    // top.
    const struct {
        const char* what;
        int cash, powerUp;
        int cashAfter, candiesAfter, lollipopAfter;
        bool refused;
    } cases[] = {
        {"candy with exactly 80", 80, 1, 0, 3, 1, false}, {"candy one coin short", 79, 1, 79, 2, 1, true},
        {"ice cream with 150", 200, 2, 50, 2, 2, false},  {"ice cream one coin short", 149, 2, 149, 2, 1, true},
        {"no such power-up", 500, 3, 500, 2, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Purchases carry over in the shared game state, so each case sets all three counts again.
        gm().cash = c.cash;
        gm().candies = 2;
        gm().lollipop = 1;
        target().BuyPowerUpButtonCallBack(c.powerUp);
        step();
        EXPECT_EQ(gm().cash, c.cashAfter);
        EXPECT_EQ(gm().candies, c.candiesAfter);
        EXPECT_EQ(gm().lollipop, c.lollipopAfter);
        EXPECT_EQ(saved().Cash(), c.cashAfter);
        EXPECT_EQ(saved().Candies(), c.candiesAfter);
        EXPECT_EQ(saved().Lollipop(), c.lollipopAfter);
        EXPECT_EQ(text(GS::LevelTarget, "Cash"), std::to_string(c.cashAfter));
        EXPECT_EQ(text(GS::HUD, "Cash"), std::to_string(c.cashAfter));
        EXPECT_EQ(mm().navigationStack.back(), c.refused ? GS::InsufficientCurrency : GS::LevelTarget);
        // The refusal lies over the card; without this pop the next case would not find the card
        // on top.
        if (c.refused) {
            mm().PopMenu();
            step();
        }
    }
}

TEST_F(LevelTargetTest, WatchedFreeCoinsAreSavedAtOnceAndShown) {
    ads::RewardAction pending;
    // Keeps the reward action instead of running it, which lets the test look at the coins between
    // the request and the payout.
    ads::install({nullptr, [&](ads::RewardAction a) { pending = std::move(a); }});
    target().FreeCoinsButtonCallBack();
    EXPECT_TRUE(target().rewardedPopup->activeSelf());
    target().Reward();
    ASSERT_TRUE(pending) << "the video was asked for";
    EXPECT_EQ(gm().cash, 50) << "nothing before the reward";
    // Plays the part of the finished video: 50 coins become 150.
    pending();
    EXPECT_EQ(gm().cash, 150);
    EXPECT_EQ(saved().Cash(), 150) << "saved at once";
    EXPECT_EQ(text(GS::LevelTarget, "Cash"), "150");
    EXPECT_EQ(text(GS::HUD, "Cash"), "150");
    EXPECT_FALSE(target().rewardedPopup->activeSelf());

    // No video to show: nothing is paid.
    ads::uninstall();
    target().Reward();
    EXPECT_EQ(gm().cash, 150);
}

TEST_F(LevelTargetTest, HomeGoesBackToTheLevelMapAndForgetsTheLevel) {
    // Makes sure there is a customer to forget; otherwise the empty list at the end would prove
    // nothing.
    ASSERT_EQ(game_test::session().customers.size(), 1u) << "the hall queued its first customer";
    target().HomeButtonClicked();
    step();
    EXPECT_EQ(mm().navigationStack, (NavigationStack{GS::MainMenu, GS::ModeSelection, GS::LevelSelection}));
    // The stack only lists states. The live copies show that the map is really up and the hall is
    // gone.
    EXPECT_NE(mm().liveCopy(GS::LevelSelection), nullptr);
    EXPECT_EQ(mm().liveCopy(GS::Gameplay), nullptr);
    EXPECT_TRUE(game_test::session().customers.empty());
}

TEST_F(LevelTargetTest, PlayUncoversTheHallAndOpensItsDoors) {
    // Slowed on purpose, so that the 1 expected below can only come from the Play button.
    scene.clock().setTimeScale(0.5f);
    target().PlayButtonClicked();
    step();
    EXPECT_EQ(mm().navigationStack.back(), GS::HUD);
    EXPECT_EQ(scene.clock().timeScale(), 1);
    ASSERT_NE(live<Gameplay>(GS::Gameplay), nullptr);
    EXPECT_TRUE(live<Gameplay>(GS::Gameplay)->isSequenceRunning("OpenDoors"));
}

}  // namespace
