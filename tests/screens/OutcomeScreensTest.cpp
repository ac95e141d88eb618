/*
 * Follows a level to its end: the last-chance countdown, the win screen and the loss screen, with
 * what each pays, saves, shows and opens next. The fixture loads short screen descriptions and a
 * table of 60 levels, and playing() builds the stack of a level in progress for a test to push an
 * outcome screen onto. Table-driven tests share one scene, so a case ends by popping back to the
 * main menu, which playing() expects to build on. Outcomes are read from the game state, the
 * session, the key-value store and the screen texts.
 */
#include "screens/LevelComplete.h"
#include "screens/LevelFailed.h"
#include "screens/SaveMe.h"

#include <climits>

#include "../bank/BankScene.h"
#include "LevelFlowFixture.h"
#include "engine/storage/Storage.h"
#include "screens/HUD.h"
#include "tests/core/SessionAccess.h"

namespace {

using GS = GameState;
using bank_test::plainScreen;

// A value such as "@Count" ties a field of the component to the child of that name, and text()
// later finds the same child by its path. Renaming one therefore means renaming both, and the
// paths in the tests.
const char* kSaveMe = R"({ "name": "SaveMe", "rect": { "stretch": true },
  "components": [ { "type": "SaveMe", "state": "SaveMe", "isPopup": true, "countdownText": "@Count",
                    "candyCountText": "@Candies", "lollipopCountText": "@Icecreams" } ],
  "children": [ { "name": "Count", "components": [ { "type": "Text" } ] },
                { "name": "Candies", "components": [ { "type": "Text" } ] },
                { "name": "Icecreams", "components": [ { "type": "Text" } ] } ] })";

// "@Star*" gathers the repeated children into goldStars, which the tests index from 0 to 2. The
// stars begin inactive, so one that is active was lit by the screen.
const char* kLevelComplete = R"({ "name": "LevelComplete", "rect": { "stretch": true },
  "components": [ { "type": "LevelComplete", "state": "LevelComplete", "isPopup": true, "goldStars": "@Star*",
                    "cashText": "@Cash", "customersText": "@Customers", "rewardedPopup": "@Popup" } ],
  "children": [ { "name": "Star", "repeat": 3, "active": false },
                { "name": "Cash", "components": [ { "type": "Text" } ] },
                { "name": "Customers", "components": [ { "type": "Text" } ] },
                { "name": "Popup", "active": false } ] })";

// The popup begins inactive, which lets the free coins check show that the button opened it.
const char* kLevelFailed = R"({ "name": "LevelFailed", "rect": { "stretch": true },
  "components": [ { "type": "LevelFailed", "state": "LevelFailed", "isPopup": true, "customerText": "@Served",
                    "rewardedPopup": "@Popup" } ],
  "children": [ { "name": "Served", "components": [ { "type": "Text" } ] }, { "name": "Popup", "active": false } ] })";

class OutcomeTest : public bank_test::BankScene {
protected:
    void SetUp() override {
        // The first list holds the descriptions and the second the names. Screens that are only
        // passed through are plain ones; the HUD and the three outcome screens have their real
        // components.
        load({plainScreen("MainMenu", false), plainScreen("LevelSelection", false), plainScreen("Gameplay", false),
              plainScreen("BankCounter", false), plainScreen("ATM", false), plainScreen("Shopping", false),
              plainScreen("LevelTarget", true), plainScreen("Store", true), level_flow::kHud, kSaveMe, kLevelComplete,
              kLevelFailed},
             {"MainMenu", "LevelSelection", "Gameplay", "BankCounter", "ATM", "Shopping", "LevelTarget", "Store", "HUD", "SaveMe",
              "LevelComplete", "LevelFailed"});
        game_test::fillLevels(&LevelRow::levelReward, 60, 0);
        game_test::fillLevels(&LevelRow::customerCount, 60, 0);
        // Each level has its own reward, so paying from the wrong row shows up. Level 22, for
        // example, gives 122 coins and 2 + 22 % 5 = 4 customers.
        for (int i = 0; i < 60; ++i)
            game_test::levelRow(size_t(i)).levelReward = 100 + i, game_test::levelRow(size_t(i)).customerCount = 2 + i % 5;
    }
    // Level map, the family's screens and the HUD with a customer at the counter.
    void playing(GS family, std::vector<GS> screens, int level) {
        // The outcome screens are expected to route by this family, not by the screens on the
        // stack, which is why tests can pass the two separately.
        gm().previousState2 = family;
        gm().currentLevel = level;
        game_test::session().run.begin(level, family);
        // Two customers are left in the queue so that a test can see the level's end clear them.
        game_test::session().customers = {30, 31};
        for (GS s : std::vector<GS>{GS::LevelSelection}) mm().PushMenu(s);
        for (GS s : screens) mm().PushMenu(s);
        mm().PushMenu(GS::HUD);
        step();
        // Needs the live HUD, so it comes after the step.
        hud().UpdateHUD(3, 10);
        hud().customersServed = 3;
    }
    HUD& hud() { return *live<HUD>(GS::HUD); }
    const NavigationStack& stack() { return mm().navigationStack; }
    std::string text(GS g, const char* path) { return mm().liveCopy(g)->object().find(path)->getComponent<engine::Text>()->text; }
};

TEST_F(OutcomeTest, SaveMeCountsDownFromFiveAndThenTheLevelIsLost) {
    playing(GS::Gameplay, {GS::Gameplay, GS::BankCounter}, 30);
    mm().PushMenu(GS::SaveMe);
    step();
    SaveMe& s = *live<SaveMe>(GS::SaveMe);
    EXPECT_EQ(s.rect().localZ, -2600);
    // Each number is read before its second passes, so the fifth run() ends the countdown and the
    // next step finds the level lost.
    for (const char* shown : {"5", "4", "3", "2", "1"}) {
        EXPECT_EQ(text(GS::SaveMe, "Count"), shown);
        run(1.0f);
    }
    step();
    EXPECT_EQ(stack(),
              (NavigationStack{GS::MainMenu, GS::LevelSelection, GS::Gameplay, GS::BankCounter, GS::HUD, GS::LevelFailed}));
    EXPECT_EQ(played("levelFail"), 1);
    EXPECT_TRUE(game_test::session().customers.empty());
}

TEST_F(OutcomeTest, APowerUpContinuesTheSameCustomerAndNoneOpensTheStore) {
    // A candy refills half the bar and an ice cream all of it. With none owned no bar is expected,
    // as the store opens instead.
    const struct {
        bool candy;
        int owned;
        float bar;
    } cases[] = {{true, 2, 0.5f}, {false, 1, 1.0f}, {true, 0, 0}, {false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.candy ? "candy " : "ice cream ") + std::to_string(c.owned));
        playing(GS::Gameplay, {GS::Gameplay, GS::BankCounter}, 30);
        // The other power-up is set to 5, so a button or text that uses the wrong count does not
        // match.
        gm().candies = c.candy ? c.owned : 5;
        gm().lollipop = c.candy ? 5 : c.owned;
        // The state in which a customer's time has run out: an empty bar and a hidden timer.
        // Continuing has to undo both.
        hud().setFill(0);
        hud().timer->setActive(false);
        mm().PushMenu(GS::SaveMe);
        step();
        EXPECT_EQ(text(GS::SaveMe, c.candy ? "Candies" : "Icecreams"), std::to_string(c.owned));
        run(1.0f);
        SaveMe& s = *live<SaveMe>(GS::SaveMe);
        c.candy ? s.CandyButtonClicked() : s.LollipopButtonClicked();
        step();
        if (c.owned) {
            EXPECT_EQ(stack().back(), GS::HUD);
            EXPECT_FLOAT_EQ(hud().fill(), c.bar);
            EXPECT_TRUE(hud().isSequenceRunning("Timer"));
            EXPECT_EQ(c.candy ? gm().candies : gm().lollipop, c.owned - 1);
        } else {
            EXPECT_EQ(stack().back(), GS::Store);
            // With the second already spent before the press this makes five, the whole countdown,
            // so opening the store neither paused nor restarted it.
            run(4.0f);
            EXPECT_EQ(stack().back(), GS::LevelFailed) << "the countdown went on under the store";
            // SaveMe must have left the stack altogether, not merely be covered by the loss
            // screen.
            EXPECT_EQ(std::count(stack().begin(), stack().end(), GS::SaveMe), 0);
        }
        mm().PopMenuToState(GS::MainMenu);
        step();
    }
}

TEST_F(OutcomeTest, StarsComeFromTheScore) {
    // The limits are 70 and 40, both inclusive. A finished level earns at least one star, even
    // with a score below zero.
    const struct { int score, stars; } cases[] = {{100, 3}, {70, 3}, {69, 2}, {40, 2}, {39, 1}, {0, 1}, {-5, 1}};
    for (const auto& c : cases) EXPECT_EQ(LevelComplete::starsFor(c.score), c.stars) << c.score;
}

TEST_F(OutcomeTest, TheStarsLineSaysWhatEarnedThemAndWhatTheNextTakes) {
    // The share is kept within 0 and 100, so 145 reads as 100% and -5 as 0%. The hint changes at
    // the same limits as the stars: 69 still asks for the third, 39 for the second.
    const struct {
        int score;
        const char* line;
    } cases[] = {
        {145, "100% of the time left: 70% earns 3 stars"},  // never more than all of it
        {94, "94% of the time left: 70% earns 3 stars"},        {69, "69% of the time left: 70% earns the third star"},
        {40, "40% of the time left: 70% earns the third star"}, {39, "39% of the time left: 40% earns a second star"},
        {-5, "0% of the time left: 40% earns a second star"},
    };
    for (const auto& c : cases) EXPECT_EQ(LevelComplete::starsLine(c.score), c.line);
}

TEST_F(OutcomeTest, OnlyTheHighestLevelUnlocksEveryCompletionPaysAndSlotsKeepTheBestStars) {
    // Stars for level n are kept in slot n + 1. Winning the highest level raises it by one, so 4
    // becomes 5, while a replay of 2 leaves 5 alone. A score of 90 earns three stars and replaces
    // a saved one; 30 earns one and leaves the saved two. Slot -1 marks a level with no place in
    // the table.
    const struct {
        GS family;
        int level, highest, score, starsBefore;
        int nowHighest, slot, starsInSlot;
    } cases[] = {
        {GS::ATM, 4, 4, 55, 0, 5, 5, 2},          {GS::ATM, 2, 5, 90, 1, 5, 3, 3},  // a better replay improves the map
        {GS::ATM, 2, 5, 30, 2, 5, 3, 2},                                            // a worse one keeps the best
        {GS::Gameplay, 20, 20, 75, 0, 21, 21, 3}, {GS::Gameplay, 22, 30, 75, 2, 30, 23, 3},
        {GS::Gameplay, 59, 59, 75, 0, 60, -1, 0},  // past the star table: unlocked, stars not kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Clears the stars but keeps the table's size, so results of earlier cases do not enter
        // the sum checked below.
        game_test::stars().assign(game_test::stars().size(), 0);
        if (c.slot >= 0) game_test::stars()[size_t(c.slot)] = c.starsBefore;
        const bool atm = c.family == GS::ATM;
        (atm ? gm().level : gm().levelTwo) = c.highest;
        gm().cash = 10;
        playing(c.family, {atm ? GS::ATM : GS::Gameplay}, c.level);
        // One customer served with the score's share of the timer left.
        game_test::session().run.expect(1);
        // The run takes a share and not a percentage: a score of 55 goes in as 0.55.
        game_test::session().run.customerServed(float(c.score) / 100.0f);
        mm().PushMenu(GS::LevelComplete);
        step();
        LevelComplete& lc = *live<LevelComplete>(GS::LevelComplete);
        EXPECT_EQ(atm ? gm().level : gm().levelTwo, c.nowHighest);
        if (c.slot >= 0) {
            EXPECT_EQ(game_test::stars()[size_t(c.slot)], c.starsInSlot);
        }
        // Paid as soon as the screen opens, replay or not: winning level 4 with 10 coins gives 10
        // + 100 + 4 = 114. Only the text on the screen takes its time.
        EXPECT_EQ(gm().cash, 10 + 100 + c.level);
        EXPECT_EQ(text(GS::LevelComplete, "Cash"), "0") << "the reward counts up once the stars are in";
        // Waits for the delay and the whole count, with a tenth of a second to spare, so that the
        // text has reached its final number.
        run(LevelComplete::kCountUpDelay + LevelComplete::kCountUpSeconds + 0.1f);
        EXPECT_EQ(text(GS::LevelComplete, "Cash"), std::to_string(100 + c.level));
        EXPECT_EQ(text(GS::LevelComplete, "Customers"), std::to_string(2 + c.level % 5));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(lc.goldStars[size_t(i)]->activeSelf(), i < lc.starsCount);
        engine::KeyValueStore& store = engine::Storage::get();
        // Read straight from the store, as the counts in memory would look right even if nothing
        // had been saved.
        EXPECT_EQ(store.getInt("Cash"), 10 + 100 + c.level) << "saved";
        EXPECT_EQ(store.getInt(atm ? "LevelNumber" : "LevelNumberTwo"), c.nowHighest);
        int sum = 0;
        for (int s : game_test::stars()) sum += s;
        EXPECT_EQ(store.getInt("TotalStars"), sum) << "the sum of the best stars";
        EXPECT_TRUE(game_test::session().customers.empty());
        EXPECT_FALSE(errorLogged());
        mm().PopMenuToState(GS::MainMenu);
        step();
    }
}

TEST_F(OutcomeTest, AHugeRewardFromTheTableDoesNotWrapTheCoins) {
    // Added to 575 coins this would overflow an int, which C++ leaves undefined. The sum must stop
    // at INT_MAX in the game, while the save has its own limit.
    game_test::levelRow(4).levelReward = INT_MAX;
    gm().level = 4;
    gm().cash = 575;
    gm().score = 50;
    playing(GS::ATM, {GS::ATM}, 4);
    mm().PushMenu(GS::LevelComplete);
    step();
    EXPECT_EQ(gm().cash, INT_MAX);
    EXPECT_EQ(engine::Storage::get().getInt("Cash"), GameStats::kMostOfACount) << "saved at the most a save holds";
    mm().PopMenuToState(GS::MainMenu);
    step();
}

TEST_F(OutcomeTest, NextStartsTheFollowingLevelOfTheFamilyWhereThereIsOne) {
    // The next level is the played one plus one, within the family. The cash machine's levels end
    // at 19 and the bank's at 59, so winning either of those leads nowhere, even though 19 has a
    // level 20 after it in the table.
    const struct {
        GS family;
        std::vector<GS> screens;
        int level, highest, next;
    } cases[] = {
        {GS::ATM, {GS::ATM, GS::Shopping}, 4, 4, 5},                  // the highest: unlocked by this win
        {GS::Gameplay, {GS::Gameplay, GS::BankCounter}, 22, 30, 23},  // a replay
        {GS::ATM, {GS::ATM, GS::Shopping}, 19, 19, -1},  // the cash machine's last: the bank's levels are another family
        {GS::Gameplay, {GS::Gameplay, GS::BankCounter}, 59, 59, -1},  // the last level of all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        const bool atm = c.family == GS::ATM;
        (atm ? gm().level : gm().levelTwo) = c.highest;
        playing(c.family, c.screens, c.level);
        mm().PushMenu(GS::LevelComplete);
        step();
        // A copy, because stack() returns a reference to the live stack, which would otherwise be
        // compared with itself.
        const NavigationStack before = stack();
        live<LevelComplete>(GS::LevelComplete)->NextButtonClicked();
        step();
        if (c.next < 0) {
            EXPECT_EQ(stack(), before) << "no next level: the button does nothing";
            EXPECT_EQ(gm().currentLevel, c.level);
        } else {
            // The second screen of the family, Shopping or BankCounter, is gone: the next level
            // begins at the first one, with its target card on top.
            EXPECT_EQ(stack(), (NavigationStack{GS::MainMenu, GS::LevelSelection, atm ? GS::ATM : GS::Gameplay, GS::HUD,
                                                GS::LevelTarget}));
            EXPECT_EQ(gm().currentLevel, c.next);
        }
        mm().PopMenuToState(GS::MainMenu);
        step();
    }
}

TEST_F(OutcomeTest, TheStarfallSoundsOnlyIfTheScreenStaysUp) {
    // Between them the two rounds place the sound. Leaving at 1.4 seconds hears none, so it comes
    // later than that; staying hears it once by 2.4 seconds.
    for (bool leave : {true, false}) {
        playing(GS::Gameplay, {GS::Gameplay, GS::BankCounter}, 25);
        mm().PushMenu(GS::LevelComplete);
        step();
        // Drops the sounds noted so far, so that the second round does not count those of the
        // first.
        forget();
        run(1.4f);
        if (leave) live<LevelComplete>(GS::LevelComplete)->HomeButtonClicked();
        run(1.0f);
        EXPECT_EQ(played("shimmer"), leave ? 0 : 1);
        if (leave) {
            EXPECT_EQ(stack().back(), GS::LevelSelection);
        }
        mm().PopMenuToState(GS::MainMenu);
        step();
    }
}

TEST_F(OutcomeTest, RestartGoesBackToTheFamilysFirstScreenWithTheSameLevel) {
    // TokenSelection belongs to the bank and restarts at Gameplay; Shopping belongs to the cash
    // machine and restarts at ATM. MainMenu names no family, so routed is false and the restart
    // ends on the level map with nothing pushed over it.
    const struct {
        GS family;
        std::vector<GS> screens;
        bool routed;
        GS first;
    } cases[] = {
        {GS::Gameplay, {GS::Gameplay, GS::BankCounter}, true, GS::Gameplay},
        {GS::TokenSelection, {GS::Gameplay}, true, GS::Gameplay},
        {GS::ATM, {GS::ATM}, true, GS::ATM},
        {GS::ATM, {GS::ATM, GS::Shopping}, true, GS::ATM},
        {GS::Shopping, {GS::ATM, GS::Shopping}, true, GS::ATM},
        {GS::MainMenu, {GS::ATM}, false, GS::MainMenu},
    };
    // The win and loss screens have their own restart handlers, and both must lead to the same
    // stacks.
    for (bool failed : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(failed ? "failed " : "complete ") + std::string(gameStateName(c.family)));
            playing(c.family, c.screens, 27);
            mm().PushMenu(failed ? GS::LevelFailed : GS::LevelComplete);
            step();
            if (failed) live<LevelFailed>(GS::LevelFailed)->RestartButtonClicked();
            else live<LevelComplete>(GS::LevelComplete)->RestartButtonClicked();
            step();
            NavigationStack want{GS::MainMenu, GS::LevelSelection};
            if (c.routed) want.insert(want.end(), {c.first, GS::HUD, GS::LevelTarget});
            EXPECT_EQ(stack(), want);
            EXPECT_EQ(gm().currentLevel, 27);
            // The family is passed apart from the screens, as in the TokenSelection case, where
            // only Gameplay is on the stack.
            mm().PopMenuToState(GS::MainMenu);
            step();
        }
    }
}

TEST_F(OutcomeTest, LevelFailedShowsTheServedAndSavesNothing) {
    gm().cash = 40;
    gm().levelTwo = 30;
    playing(GS::Gameplay, {GS::Gameplay, GS::BankCounter}, 30);
    game_test::session().run.expect(3);
    // Starting and stopping the timer once counts as one customer served. playing() set the HUD's
    // own customersServed to 3, so the 2 expected on the card tells the run's count from that
    // number.
    for (int served = 0; served < 2; ++served) {  // two of three served
        hud().StartTimer();
        hud().StopTimer();
    }
    engine::KeyValueStore& store = engine::Storage::get();
    // Noted before the screen opens, to compare with afterwards. The default of -1 also covers a
    // key that was never saved: it must still be absent, or at least unchanged in value.
    const int savedCash = store.getInt("Cash", -1), savedLevel = store.getInt("LevelNumberTwo", -1);
    mm().PushMenu(GS::LevelFailed);
    step();
    EXPECT_EQ(text(GS::LevelFailed, "Served"), "2");
    // Losing ends the run, yet progress and coins stay as they were, both in the game and in the
    // store.
    EXPECT_FALSE(game_test::session().run.active());
    EXPECT_EQ(gm().levelTwo, 30);
    EXPECT_EQ(gm().cash, 40);
    EXPECT_EQ(store.getInt("Cash", -1), savedCash);
    EXPECT_EQ(store.getInt("LevelNumberTwo", -1), savedLevel);
    live<LevelFailed>(GS::LevelFailed)->FreeCoinsButtonCallBack();
    EXPECT_TRUE(mm().liveCopy(GS::LevelFailed)->object().find("Popup")->activeSelf());
    // Home is pressed with the free coins popup still open and must lead to the level map all the
    // same.
    live<LevelFailed>(GS::LevelFailed)->HomeButtonClicked();
    step();
    EXPECT_EQ(stack(), (NavigationStack{GS::MainMenu, GS::LevelSelection}));
}

}  // namespace
