/*
 * Drives the HUD's customer timer in simulated time and checks the bar, the power-ups, the score
 * and the way into save-me and pause. startCustomer is the usual entry: it makes sure a level run
 * is active, pushes the HUD, steps a frame, then sets the customer's seconds and starts the timer.
 * The bar begins at 1 and loses 1/seconds per tick, the first tick at 1.5 s and the next ones a
 * second apart. Many waits end 0.05 s past a tick, clear of frame rounding.
 */
#include "screens/HUD.h"

#include "core/LevelRun.h"

#include "LevelFlowFixture.h"
#include "tests/core/SessionAccess.h"

namespace {

using GS = GameState;

class HUDTest : public level_flow::Flow {
protected:
    HUD& hud() { return *live<HUD>(GS::HUD); }
    // A HUD over the main menu, with a customer of `seconds` at the counter.
    HUD& startCustomer(int customers, int seconds) {
        // Keeps a run that is already active, so a test may call this several times.
        if (!game_test::session().run.active()) game_test::session().run.begin(0, GS::ATM);
        mm().PushMenu(GS::HUD);
        step();
        hud().UpdateHUD(customers, seconds);
        hud().StartTimer();
        return hud();
    }
    bool barShown() { return hud().timer->activeSelf(); }
    bool enabled(const engine::Ref<TransitionScale>& t) { return t->enabled(); }
};

TEST_F(HUDTest, TheBarDropsOnceASecondAfterHalfASecondAndEmptiesIntoSaveMe) {
    HUD& h = startCustomer(1, 10);
    EXPECT_FLOAT_EQ(h.fill(), 1);
    run(1.45f);
    EXPECT_FLOAT_EQ(h.fill(), 1) << "nothing before 1.5 s";
    run(0.1f);
    EXPECT_NEAR(h.fill(), 0.9f, 1e-6);
    run(1.0f);
    EXPECT_NEAR(h.fill(), 0.8f, 1e-6);
    run(7.85f);  // 10.45 s
    EXPECT_TRUE(barShown());
    EXPECT_EQ(gm().currentState, GS::HUD);
    run(0.1f);
    EXPECT_EQ(h.fill(), 0);
    EXPECT_FALSE(barShown());
    EXPECT_EQ(gm().currentState, GS::SaveMe);
    EXPECT_FALSE(h.isSequenceRunning("Timer"));
}

TEST_F(HUDTest, OnlyAnExactlyEmptyBarTimesOut) {
    // Single-precision steps of 1/5 leave a remainder after five ticks; 1/10 and 1/20 do not.
    const struct { int seconds, ticks; } cases[] = {{5, 6}, {10, 10}, {20, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        HUD& h = startCustomer(1, c.seconds);
        // For 5 seconds this is 5.55 s, past the fifth tick at 5.5 s; the remainder keeps the bar
        // above 0 until the sixth tick at 6.5 s.
        run(0.5f + float(c.ticks - 1) + 0.05f);
        EXPECT_EQ(gm().currentState, GS::HUD) << "one tick early";
        EXPECT_GT(h.fill(), 0);
        run(1.0f);
        EXPECT_EQ(gm().currentState, GS::SaveMe);
        mm().PopMenu();  // the save-me stand-in
        mm().PopMenu();  // the HUD
        step();
    }
}

TEST_F(HUDTest, PowerUpsRefillTheBar) {
    const struct {
        const char* what;
        float fill;
        bool candy;
        float after;
    } cases[] = {
        {"candy adds half", 0.4f, true, 0.9f},
        {"candy from half fills", 0.5f, true, 1.0f},
        {"candy from more than half fills", 0.7f, true, 1.0f},
        {"ice cream fills", 0.1f, false, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Stock is set again for each case, since the case before used one up.
        gm().candies = 2;
        gm().lollipop = 2;
        HUD& h = startCustomer(1, 10);
        // Sets the bar directly instead of waiting for ticks; a candy then adds 0.5 and stops at
        // 1, so 0.7 gives 1.0 and not 1.2.
        h.setFill(c.fill);
        if (c.candy) h.Candy();
        else h.Icecream();
        EXPECT_NEAR(h.fill(), c.after, 1e-6);
        EXPECT_EQ(gm().candies, c.candy ? 1 : 2);
        EXPECT_EQ(gm().lollipop, c.candy ? 2 : 1);
        EXPECT_EQ(h.object().find(c.candy ? "Candies" : "Lollipops")->getComponent<engine::Text>()->text, "1");
        h.StopTimer();
        mm().PopMenu();
        step();
    }
}

TEST_F(HUDTest, PowerUpsWithoutStockOrBetweenCustomersChangeNothing) {
    gm().candies = 0;
    gm().lollipop = 1;
    HUD& h = startCustomer(1, 10);
    h.setFill(0.2f);
    h.Candy();
    EXPECT_FLOAT_EQ(h.fill(), 0.2f) << "no candies";
    // From here the stock would allow it, but no timer runs, so neither power-up may be spent.
    h.StopTimer();
    gm().candies = 3;
    h.Candy();
    h.Icecream();
    EXPECT_EQ(gm().candies, 3) << "no customer's time runs";
    EXPECT_EQ(gm().lollipop, 1);
    EXPECT_FALSE(barShown());
}

TEST_F(HUDTest, APowerUpTappedOnAFullBarIsKept) {
    gm().candies = 1;
    gm().lollipop = 1;
    HUD& h = startCustomer(1, 10);
    h.Candy();
    h.Icecream();
    EXPECT_EQ(gm().candies, 1);
    EXPECT_EQ(gm().lollipop, 1);
    run(1.55f);  // one tick below full: the candy is taken now
    h.Candy();
    EXPECT_EQ(gm().candies, 0);
    EXPECT_FLOAT_EQ(h.fill(), 1);
    h.Icecream();
    EXPECT_EQ(gm().lollipop, 1) << "the candy filled it again";
}

TEST_F(HUDTest, AfterAPowerUpTheBarStillDrainsOneStepASecond) {
    gm().candies = 1;
    gm().lollipop = 1;
    HUD& h = startCustomer(1, 10);
    run(2.6f);  // two ticks: 0.8
    h.Candy();  // 1.0, and the run starts afresh
    // A fresh run ticks first at 1.5 s, so 1.55 s takes one step. The old run, had it gone on
    // beside it, would have taken steps of its own.
    run(1.55f);
    EXPECT_NEAR(h.fill(), 0.9f, 1e-6);
    run(3.0f);
    EXPECT_NEAR(h.fill(), 0.6f, 1e-6) << "one run, not two side by side";

    // The save-me continue: a restart, then the power-up restarts it once more.
    h.StartTimerAgain();
    h.Icecream();
    // 3.55 s holds the ticks at 1.5, 2.5 and 3.5 s: three steps of 0.1 down from a full bar.
    run(1.55f + 2.0f);
    EXPECT_NEAR(h.fill(), 0.7f, 1e-6);
}

TEST_F(HUDTest, TheLowTimeWarningShowsOnlyThePowerUpsOwned) {
    gm().candies = 0;
    gm().lollipop = 2;
    HUD& h = startCustomer(1, 4);
    // Four seconds make steps of 0.25. The warning is still off at 0.5 and on at 0.25.
    run(2.55f);  // two ticks: 0.5
    EXPECT_FALSE(h.isPlaying);
    run(1.0f);  // 0.25
    EXPECT_TRUE(h.isPlaying);
    EXPECT_FALSE(enabled(h.candyScale));
    EXPECT_TRUE(enabled(h.lollipopScale));
    EXPECT_FALSE(h.tutCandy->activeSelf());
    EXPECT_TRUE(h.tutIcecream->activeSelf());
    h.Icecream();
    EXPECT_FALSE(enabled(h.lollipopScale));
    EXPECT_FALSE(h.tutIcecream->activeSelf());
}

TEST_F(HUDTest, ServedCustomersScoreWhatIsLeftOfTheirBarOnce) {
    // The count the HUD shows, whether it counts down (cash machine, shop) or not, has no
    // say in the score: every customer weighs the same.
    for (bool countsDown : {false, true}) {
        SCOPED_TRACE(countsDown ? "counting down" : "the level's total");
        game_test::session().run.begin(20, GS::Gameplay);
        const std::vector<float> left = {0.75f, 0.5f, 0.5f, 0.25f};
        game_test::session().run.expect(int(left.size()));
        mm().PushMenu(GS::HUD);
        step();
        HUD& h = hud();
        const int total = int(left.size());
        for (int i = 0; i < total; ++i) {
            h.UpdateHUD(countsDown ? total - i : total, 10);
            h.StartTimer();
            // Stopping the timer scores the fraction left. The four add up to 2.0, and 2.0 / 4
            // customers is 0.5, a score of 50 in both passes.
            h.setFill(left[size_t(i)]);
            h.StopTimer();
            h.StopTimer();  // a second stop for the same customer scores nothing more
            EXPECT_FALSE(barShown());
        }
        EXPECT_EQ(gm().score, 50);
        EXPECT_EQ(h.GetCustomersServed(), 4);
        mm().PopMenu();
        step();
    }
}

TEST_F(HUDTest, NoTimerStartsOnceTheLevelHasEnded) {
    HUD& h = startCustomer(2, 10);
    game_test::session().endLevelRun(RunEnd::Failed);
    EXPECT_FALSE(barShown());
    EXPECT_FALSE(h.isSequenceRunning("Timer"));
    // Both ways to start the timer have to refuse once the run has ended.
    h.StartTimer();
    h.StartTimerAgain();
    EXPECT_FALSE(barShown()) << "a customer walking in after the end gets no timer";
    gm().candies = 1;
    h.Candy();
    EXPECT_EQ(gm().candies, 1) << "nothing to refill";
}

TEST_F(HUDTest, PauseFreezesTheBarAndWithoutAPauseScreenTheGameGoesOn) {
    HUD& h = startCustomer(1, 10);
    run(2.6f);
    h.PauseButtonCallBack();
    EXPECT_EQ(gm().currentState, GS::Pause);
    run(5.0f);
    EXPECT_NEAR(h.fill(), 0.8f, 1e-6) << "frozen at time scale 0";
    scene.clock().setTimeScale(1);
    mm().PopMenu();
    // Two ticks and 0.1 s had passed at the pause, so the third falls within this second. A timer
    // started over would need 1.5 s and still show 0.8.
    run(1.0f);
    EXPECT_NEAR(h.fill(), 0.7f, 1e-6) << "resumes where it stood";

    mm().menuTable.erase(GS::Pause);
    h.PauseButtonCallBack();
    EXPECT_EQ(scene.clock().timeScale(), 1) << "no dialog to resume from: not frozen";
    EXPECT_TRUE(log.contains("cannot pause"));
}

}  // namespace
