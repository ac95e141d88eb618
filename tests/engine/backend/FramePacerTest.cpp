#include "engine/backend/FramePacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/backend/Runtime.h"
#include "engine/scene/Reflect.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Keys.h"
#include "engine/ui/DrawnChanges.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Applies a change when Enter goes down, or when its delayed call comes due; between
// those its frame step has nothing to do, as a menu watching the back key.
class Changer : public engine::Component {
    TR_COMPONENT(Changer)
public:
    std::function<void()> change;
    void Change() {
        if (change) change();
    }
    void onUpdate(float) override {
        if (engine::Keys::keyDown("Enter")) Change();
    }
    bool busy() const override { return false; }
};

// Moves every frame.
class Spinner : public engine::Component {
    TR_COMPONENT(Spinner)
public:
    void onUpdate(float dt) override { rect().localEulerAngles.z += 90 * dt; }
};

TR_REFLECT(Changer, engine::Component) { t.op("Change", &Changer::Change); }
TR_REFLECT(Spinner, engine::Component) {}

// Advances until the game rests (nothing due, only input can change anything);
// counts the frames drawn on the way.
double settle(engine::FramePacer& pacer, double now, int* draws = nullptr) {
    for (int i = 0; i < 10 && pacer.nextWake() != kInf; ++i) {
        now = std::max(now, pacer.nextWake());
        if (pacer.advance(now) && draws) ++*draws;
    }
    return now;
}

TEST(FramePacerTest, TheGameStepsSixtyTimesASecondWhateverTheWaitsRoundTo) {
    struct Case {
        const char* name;
        std::function<double(double wake)> wakesAt;  // when the loop really gets back
    };
    const Case cases[] = {
        {"on time", [](double w) { return w; }},
        {"early, to the whole millisecond below", [](double w) { return std::floor(w * 1000) / 1000; }},
        {"late, by up to a millisecond", [](double w) { return w + 0.0009 * std::fabs(std::sin(w * 977)); }},
        {"a display pacing at 75 Hz", [](double w) { return std::ceil(w * 75) / 75; }},
    };
    for (const auto& c : cases) {
        engine::Runtime rt;
        rt.scene().createObject("Spin")->addComponent<Spinner>();
        engine::FramePacer pacer(rt, 0);
        double now = 0;
        int draws = 0;
        while (now < 10.0) {
            if (pacer.advance(now)) ++draws;
            ASSERT_NE(pacer.nextWake(), kInf) << c.name;
            // Real time moves on a little even when the wait was too short.
            now = std::max(now + 1e-5, c.wakesAt(pacer.nextWake()));
        }
        EXPECT_NEAR(double(pacer.steps()), 600.0, 2.0) << c.name;
        EXPECT_NEAR(double(draws), 600.0, 2.0) << c.name << ": a spinning scene is drawn once a step, no more";
        EXPECT_NEAR(rt.scene().clock().time(), 10.0, 0.05) << c.name;
    }
}

TEST(FramePacerTest, AStillSceneRestsUntilInputAndAChangeIsDrawnInTheNextFrame) {
    for (const auto& change : drawn::changes()) {
        engine::Runtime rt;
        drawn::Fixture f(rt.scene());
        auto* changer = rt.scene().createObject("Changer")->addComponent<Changer>();
        changer->change = [&] { change.apply(f); };
        engine::FramePacer pacer(rt, 0);
        ASSERT_TRUE(pacer.advance(0)) << "the first frame is drawn";
        double now = settle(pacer, 0);
        ASSERT_EQ(pacer.nextWake(), kInf) << change.name << ": nothing runs, so nothing wakes the window";

        uint64_t steps = pacer.steps();
        EXPECT_FALSE(pacer.advance(now + 30)) << change.name << ": a long rest draws nothing";
        EXPECT_EQ(pacer.steps(), steps) << change.name << ": and steps nothing";

        rt.keys().press("Enter");
        pacer.inputArrived();
        EXPECT_TRUE(pacer.advance(now + 31)) << change.name << " is drawn on the frame it happened";
        int again = 0;
        now = settle(pacer, now + 31, &again);  // a component shown gets its first run next
        EXPECT_EQ(pacer.nextWake(), kInf) << change.name << ": and the game rests again";
        EXPECT_EQ(again, 0) << change.name << ": drawn once";
    }
}

TEST(FramePacerTest, ADelayedCallWakesTheRestingWindowWhenItIsDue) {
    engine::Runtime rt;
    drawn::Fixture f(rt.scene());
    auto* changer = rt.scene().createObject("Changer")->addComponent<Changer>();
    changer->change = [&] { f.text->text = "Due"; };
    changer->callLater("Change", 2.0f);
    engine::FramePacer pacer(rt, 0);
    pacer.advance(0);
    EXPECT_NEAR(pacer.nextWake(), 2.0, 2 * engine::FramePacer::kStep) << "the window sleeps through to the call";
    EXPECT_FALSE(pacer.advance(1.0)) << "woken early for nothing, it draws nothing";
    double due = pacer.nextWake();
    EXPECT_NEAR(due, 2.0, 2 * engine::FramePacer::kStep);
    EXPECT_TRUE(pacer.advance(due)) << "the call's change is drawn on the frame it came due";
    EXPECT_EQ(f.text->text, "Due");
    EXPECT_NEAR(rt.scene().clock().time(), 2.0, engine::FramePacer::kStep) << "the clock caught up in fixed steps";
    EXPECT_EQ(pacer.nextWake(), kInf);
}

TEST(FramePacerTest, ATweenKeepsTheWindowDrawingUntilItEnds) {
    engine::Runtime rt;
    drawn::Fixture f(rt.scene());
    engine::TweenSystem::of(rt.scene()).scaleTo(*f.coin, {2, 2, 1}, 0.5f);
    engine::FramePacer pacer(rt, 0);
    double now = 0, wake = 0;
    int draws = 0;
    while (wake != kInf && now < 5) {
        if (pacer.advance(now)) ++draws;
        wake = pacer.nextWake();
        if (wake != kInf) now = std::max(now + 1e-5, wake);
    }
    EXPECT_LT(now, 0.6) << "the window rests once the tween is over";
    EXPECT_NEAR(draws, 31, 2) << "each step of the half second drew a frame";
    EXPECT_FLOAT_EQ(f.coin->rect().localScale.x, 2);
}

TEST(FramePacerTest, TheWindowCanAskForAFrameWhileTheSceneRests) {
    engine::Runtime rt;
    drawn::Fixture f(rt.scene());
    engine::FramePacer pacer(rt, 0);
    double now = settle(pacer, 0) + 1;
    EXPECT_FALSE(pacer.advance(now));
    pacer.redraw();  // exposed or resized
    EXPECT_TRUE(pacer.advance(now));
    pacer.drawAgain();  // art stood in for a size still to be made
    EXPECT_LE(pacer.nextWake(), now + engine::FramePacer::kStep);
    EXPECT_TRUE(pacer.advance(pacer.nextWake()));
    EXPECT_FALSE(pacer.advance(pacer.nextWake() == kInf ? now + 1 : pacer.nextWake()));
}

// The window takes the first step before it is set up: the setting up is not played, so
// the first frame shows the first step, and the game's clock goes on from there.
TEST(FramePacerTest, TimeSpentSettingTheWindowUpIsNotPlayed) {
    engine::Runtime rt;
    rt.scene().createObject("Spin")->addComponent<Spinner>();
    engine::FramePacer pacer(rt, 0);
    pacer.advance(0);  // the first step, before the window
    ASSERT_EQ(pacer.steps(), 1u);
    pacer.restartClock(0.08);  // the window took 80 ms
    EXPECT_TRUE(pacer.advance(0.08)) << "the first frame is drawn";
    EXPECT_EQ(pacer.steps(), 1u) << "and shows the first step";
    double now = 0.08;
    while (now < 1.08) {
        now = std::max(now + 1e-5, pacer.nextWake());
        pacer.advance(now);
    }
    EXPECT_NEAR(double(pacer.steps()), 61.0, 1.0);
    EXPECT_NEAR(rt.scene().clock().time(), 1.0 + 1.0 / 60, 0.02);
}

}  // namespace
