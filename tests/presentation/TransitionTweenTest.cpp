/*
 * Drives the tween components through a real Scene, stepped in quarter-second frames, and checks
 * what they write, when they end and whom they tell. Typed tests run one body over six tween
 * types: a Variant specialisation supplies the range and turns the written value back into a
 * progress from 0 to 1, and the fixture builds a tween and counts its completions. Plain tests
 * then cover parameter sets, delays, failing listeners, the choice of fade target, world rotation,
 * the easing formulas and loading from scene text. A tween is configured before its first step,
 * because a component left on runOnStart begins by itself in that frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/content/SceneLoader.h"
#include "engine/base/Log.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "presentation/CharacterMove.h"
#include "presentation/TransitionAlpha.h"
#include "presentation/TransitionColor.h"
#include "presentation/TransitionMove.h"
#include "presentation/TransitionRotate.h"
#include "presentation/TransitionScale.h"

using engine::Color;
using engine::Scene;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// A scene-wired completion listener.
class TweenListenerProbe : public engine::Component {
    TR_COMPONENT(TweenListenerProbe)
public:
    int hits = 0;
    // Counts the calls that arrive through a wired listener, so a test can tell which object's
    // probe was reached.
    void Hit() { ++hits; }
    // Throws on purpose, to show how far an exception from a listener travels through a tween's
    // last frame.
    void Fail() { throw std::runtime_error("listener broke"); }
    bool wantsUpdate() const override { return false; }
};

}  // namespace

// The strings here are the names that wire() looks up with findOp and that the scene text gives
// under "call". Renaming one breaks both kinds of lookup.
TR_REFLECT(TweenListenerProbe, engine::Component) {
    t.op("Hit", &TweenListenerProbe::Hit);
    t.op("Fail", &TweenListenerProbe::Fail);
}

namespace {

// Four steps add up to exactly 1.0f, so the tests can compare elapsed times and end values with
// EXPECT_EQ. A step such as 0.1f would leave rounding errors and could move a leg's end to the
// next frame.
constexpr float kStep = 0.25f;  // exact in binary: leg ends fall on frames

// Rounds to whole frames: 0.5 s gives 2 steps and 0.75 s gives 3. A time of 0 gives no step at
// all, so a test that needs a frame without passing time must call step(0) itself.
void run(Scene& s, float seconds) {
    int frames = int(std::lround(seconds / kStep));
    for (int i = 0; i < frames; ++i) s.step(kStep);
}

// Builds by hand the kind of call a scene file would wire: the target, its op found by name, and
// an empty third field.
engine::WiredCall wire(engine::Component& target, const char* op) {
    return {engine::Ref<engine::Component>(&target), target.typeInfo().findOp(op), {}};
}

// Each variant: how to put one on an object, a range whose progress reads 0..1, and its value.
template <class T>
struct Variant;

// Progress is read from x alone, so x = 2 means 0.25. The value carries y as well, so the exact
// end checks also cover the axis that runs downwards to -4.
template <>
struct Variant<TransitionMove> {
    static void setRange(TransitionMove& t) {
        t.from = {0, 0};
        t.to = {8, -4};
    }
    static Vec2 value(TransitionMove& t) { return t.object().rect().anchoredPosition; }
    static float progress(TransitionMove& t) { return value(t).x / 8; }
};
// The range starts at -2, so progress must add 2 before dividing by 8: x = 0 reads as 0.25. A
// tween that ignored its start value would fail here.
template <>
struct Variant<CharacterMove> {
    static void setRange(CharacterMove& t) {
        t.from = {-2, 1};
        t.to = {6, 1};
    }
    static Vec2 value(CharacterMove& t) { return t.object().rect().anchoredPosition; }
    static float progress(CharacterMove& t) { return (value(t).x + 2) / 8; }
};
// Scale runs from 1 to 3, so progress is (x - 1) / 2 and a scale of 1.5 reads as 0.25. The z part
// is 1 at both ends and has to stay there.
template <>
struct Variant<TransitionScale> {
    static void setRange(TransitionScale& t) {
        t.from = {1, 1, 1};
        t.to = {3, 3, 1};
    }
    static Vec3 value(TransitionScale& t) { return t.object().rect().localScale; }
    static float progress(TransitionScale& t) { return (value(t).x - 1) / 2; }
};
// Alpha already runs from 0 to 1 and is its own progress. It is read from the Image that make()
// adds, and would be a null dereference without one.
template <>
struct Variant<TransitionAlpha> {
    static void setRange(TransitionAlpha& t) {
        t.from = 0;
        t.to = 1;
    }
    static float value(TransitionAlpha& t) { return t.object().getComponent<engine::Image>()->color.a; }
    static float progress(TransitionAlpha& t) { return value(t); }
};
// Red covers the full 0 to 1 and serves as progress. Green and blue end at 0.5 and 0.25, so an
// exact comparison at the end catches channels that were mixed up.
template <>
struct Variant<TransitionColor> {
    static void setRange(TransitionColor& t) {
        t.from = {0, 0, 0, 0};
        t.to = {1, 0.5f, 0.25f, 1};
    }
    static Color value(TransitionColor& t) { return t.object().getComponent<engine::Image>()->color; }
    static float progress(TransitionColor& t) { return value(t).r; }
};
// Reads the local angle, which equals the world angle here because make() creates its objects
// without a parent. Under a rotated parent the two differ, as the rotation test further down
// shows.
template <>
struct Variant<TransitionRotate> {
    static void setRange(TransitionRotate& t) {
        t.from = 0;
        t.to = 90;
    }
    static float value(TransitionRotate& t) { return t.object().rect().localEulerAngles.z; }
    static float progress(TransitionRotate& t) { return value(t) / 90; }
};

// Fixture for the typed tests. They lean on the component defaults for whatever make() leaves
// unset: a duration of 1 s, linear easing, no delay and a single leg.
template <class T>
struct TransitionVariants : ::testing::Test {
    Scene scene;
    engine::LogCapture log;
    // Shared by every tween made in one test, so a test with two tweens expects the sum of both.
    int completions = 0;

    // Placed by hand: no automatic start, stays after its leg.
    T* make(bool runOnStart = false, bool oneTime = false) {
        // Each call makes a separate object, so a forward and a reverse tween in the same scene do
        // not write to the same Image or rect.
        SceneObject* o = scene.createObject("Tweened");
        // The fade and the colour tween need a visual to drive. The move, scale and rotate
        // variants work on the rect and take no notice of it.
        o->addComponent<engine::Image>()->color = {0.2f, 0.4f, 0.6f, 1};
        T* t = o->template addComponent<T>();
        t->runOnStart = runOnStart;
        t->oneTime = oneTime;
        Variant<T>::setRange(*t);
        // This is a runtime listener, which is dropped after a single leg but stays through
        // PingPong and Loop legs. A test that restarts a finished single leg cannot count the
        // second one with it.
        t->completeAction.addListener([this] { ++completions; });
        return t;
    }
    static float progress(T& t) { return Variant<T>::progress(t); }
    static auto value(T& t) { return Variant<T>::value(t); }
};

using AllVariants =
    ::testing::Types<TransitionMove, CharacterMove, TransitionScale, TransitionAlpha, TransitionColor, TransitionRotate>;
TYPED_TEST_SUITE(TransitionVariants, AllVariants);

TYPED_TEST(TransitionVariants, OnceLegsEndExactlyOnTheirEndValue) {
    auto* fwd = this->make();
    // Four frames make 1.0 s, 0.1 s past the end. The exact comparison below holds only if the
    // last frame writes the end value itself instead of extrapolating to 1.0 / 0.9.
    fwd->duration = 0.9f;  // the last frame overshoots the leg
    fwd->start(true, -1);
    run(this->scene, 0.5f);
    EXPECT_NEAR(this->progress(*fwd), 0.5f / 0.9f, 1e-5);
    EXPECT_TRUE(fwd->isRunning());
    run(this->scene, 0.5f);
    EXPECT_EQ(this->value(*fwd), fwd->to);
    EXPECT_FALSE(fwd->isRunning());
    EXPECT_EQ(this->completions, 1);
    run(this->scene, 1.0f);
    EXPECT_EQ(this->value(*fwd), fwd->to);
    EXPECT_EQ(this->completions, 1) << "raised once";

    auto* rev = this->make();
    // A reverse leg counts its elapsed time down from the duration to 0, while the value still
    // follows elapsed / duration. After one frame elapsed is 0.75, and so is the progress.
    rev->start(false, -1);
    EXPECT_EQ(rev->elapsed(), 1.0f) << "a reverse leg starts at the duration";
    EXPECT_EQ(rev->direction(), -1);
    run(this->scene, 0.25f);
    EXPECT_NEAR(this->progress(*rev), 0.75f, 1e-5);
    run(this->scene, 0.75f);
    EXPECT_EQ(this->value(*rev), rev->from);
    EXPECT_FALSE(rev->isRunning());
    EXPECT_EQ(this->completions, 2);
}

TYPED_TEST(TransitionVariants, OneTimeRemovesTheComponentAfterItsFirstLegWhateverItsType) {
    auto* t = this->make(false, true);
    // PingPong would normally go on without end, so the removal below shows that oneTime wins over
    // the type.
    t->type = TweenType::PingPong;
    // The object is remembered because t must not be dereferenced once the tween has been removed.
    // The object itself stays in the scene.
    SceneObject* o = &t->object();
    t->start(true, -1);
    run(this->scene, 0.75f);
    EXPECT_EQ(o->getComponent<TypeParam>(), t);
    run(this->scene, 0.25f);
    EXPECT_EQ(o->getComponent<TypeParam>(), nullptr);
    EXPECT_EQ(this->completions, 1);
}

TYPED_TEST(TransitionVariants, PingPongTurnsAtEveryEndForever) {
    auto* t = this->make();
    t->type = TweenType::PingPong;
    t->start(true, -1);
    // Odd turns run towards `to` and even turns back to `from`. A quarter second into turn 1
    // progress is 0.25, and into turn 2 it is 0.75. At the end of a turn the direction has already
    // flipped for the next one.
    for (int turn = 1; turn <= 4; ++turn) {
        run(this->scene, 0.25f);
        EXPECT_NEAR(this->progress(*t), turn % 2 ? 0.25f : 0.75f, 1e-5) << "turn " << turn;
        run(this->scene, 0.75f);
        EXPECT_EQ(this->value(*t), turn % 2 ? t->to : t->from) << "turn " << turn;
        EXPECT_EQ(t->direction(), turn % 2 ? -1 : 1);
        EXPECT_EQ(this->completions, turn);
        EXPECT_TRUE(t->isRunning());
    }
}

TYPED_TEST(TransitionVariants, LoopJumpsBackToTheLegsStartInEitherDirection) {
    auto* fwd = this->make();
    fwd->type = TweenType::Loop;
    fwd->start(true, -1);
    auto* rev = this->make();
    rev->type = TweenType::Loop;
    rev->start(false, -1);
    for (int turn = 1; turn <= 3; ++turn) {
        run(this->scene, 1.0f);
        // The frame that ends a leg also puts the value back to the leg's start, so after a whole
        // second the end value is not what is seen. A reverse loop starts at `to`, with elapsed
        // back at 1.
        EXPECT_EQ(this->value(*fwd), fwd->from) << "turn " << turn;
        EXPECT_EQ(fwd->elapsed(), 0.0f);
        EXPECT_EQ(this->value(*rev), rev->to) << "turn " << turn;
        EXPECT_EQ(rev->elapsed(), 1.0f);
        // Both loops finish a leg in the same frame, which makes two completions per turn.
        EXPECT_EQ(this->completions, 2 * turn);
    }
    run(this->scene, 0.25f);
    EXPECT_NEAR(this->progress(*fwd), 0.25f, 1e-5);
    EXPECT_NEAR(this->progress(*rev), 0.75f, 1e-5);
}

TYPED_TEST(TransitionVariants, ZeroDurationEndsOnTheFirstFrame) {
    auto* fwd = this->make();
    // A ratio of elapsed time to a duration of 0 could give NaN, which equals nothing. The exact
    // comparisons below would catch that in either direction.
    fwd->duration = 0;
    fwd->start(true, -1);
    auto* rev = this->make();
    rev->duration = 0;
    rev->start(false, -1);
    this->scene.step(kStep);
    EXPECT_EQ(this->value(*fwd), fwd->to);
    EXPECT_EQ(this->value(*rev), rev->from);
    EXPECT_FALSE(fwd->isRunning());
    EXPECT_FALSE(rev->isRunning());
    EXPECT_EQ(this->completions, 2);
}

TYPED_TEST(TransitionVariants, DisablingFreezesAndEnablingResumesAtTheSameTime) {
    auto* t = this->make();
    t->start(true, -1);
    run(this->scene, 0.5f);
    auto held = this->value(*t);
    // Disabling must stop the clock of the leg, not only the writing. The 2 s that pass here are
    // longer than the whole leg, so any time counted in secret would finish it on resuming.
    t->setEnabled(false);
    run(this->scene, 2.0f);
    EXPECT_EQ(t->elapsed(), 0.5f);
    EXPECT_EQ(this->value(*t), held);
    EXPECT_TRUE(t->isRunning()) << "keeps its state";
    t->setEnabled(true);
    run(this->scene, 0.25f);
    EXPECT_NEAR(this->progress(*t), 0.75f, 1e-5);
    run(this->scene, 0.25f);
    EXPECT_EQ(this->value(*t), t->to);
    EXPECT_EQ(this->completions, 1);
}

TYPED_TEST(TransitionVariants, RunOnStartPlaysWhenFirstEnabled) {
    auto* t = this->make(true, false);
    // It has to be disabled before the first step, since the automatic start happens in the
    // component's first enabled frame. The 2 s spent disabled are not made up for later.
    t->setEnabled(false);  // as a scene would leave it
    run(this->scene, 2.0f);
    EXPECT_FALSE(t->isRunning());
    EXPECT_EQ(this->completions, 0);
    t->setEnabled(true);
    run(this->scene, 0.25f);  // the first run and the first step share a frame
    EXPECT_TRUE(t->isRunning());
    EXPECT_NEAR(this->progress(*t), 0.25f, 1e-5) << "from `from`, on the component's own duration";
    run(this->scene, 0.75f);
    EXPECT_EQ(this->value(*t), t->to);
}

// ---- the turn delay of the fade and the turn ----

template <class T>
struct TurnDelayVariants : TransitionVariants<T> {};
using TurnDelayTypes = ::testing::Types<TransitionAlpha, TransitionRotate>;
// The turn delay is checked on these two types only. The derived fixture gives them a suite of
// their own while reusing make(), value() and progress().
TYPED_TEST_SUITE(TurnDelayVariants, TurnDelayTypes);

// Timeline for either kind: both tweens wait 0.5 s, run until 1.5 s and complete. `turns` goes
// straight on, so at 1.75 s it is 0.25 s into its second leg. `waits` rests until 2.0 s and
// reaches the same point at 2.25 s.
TYPED_TEST(TurnDelayVariants, UseDelayInLoopWaitsAtEveryTurn) {
    for (TweenType kind : {TweenType::PingPong, TweenType::Loop}) {
        auto* waits = this->make();
        waits->type = kind;
        waits->delay = 0.5f;
        waits->useDelayInLoop = true;
        auto* turns = this->make();
        turns->type = kind;
        turns->delay = 0.5f;
        turns->start(true, -1);
        waits->start(true, -1);
        run(this->scene, 0.25f);
        EXPECT_FALSE(waits->isRunning()) << "the first leg waits its delay too";
        run(this->scene, 0.25f);
        EXPECT_TRUE(waits->isRunning());
        run(this->scene, 1.0f);
        ASSERT_EQ(this->completions, 2);
        EXPECT_FALSE(waits->isRunning()) << "waiting at the turn";
        auto atTurn = this->value(*waits);
        run(this->scene, 0.25f);
        EXPECT_NEAR(this->progress(*turns), kind == TweenType::PingPong ? 0.75f : 0.25f, 1e-5)
            << "without useDelayInLoop it turned at once";
        run(this->scene, 0.25f);
        // The frame in which the delay runs out only sets the tween running. The value first moves
        // in the frame after it.
        EXPECT_EQ(this->value(*waits), atTurn) << "held for the 0.5 s delay";
        EXPECT_TRUE(waits->isRunning()) << "the delayed start has come";
        run(this->scene, 0.25f);
        EXPECT_NEAR(this->progress(*waits), kind == TweenType::PingPong ? 0.75f : 0.25f, 1e-5);
        // Both tweens repeat without end and share the scene with the next kind. Left enabled,
        // they would add to the count of 2 that the second pass expects.
        waits->setEnabled(false);
        turns->setEnabled(false);
        this->completions = 0;
    }
}

// ---- parameters, delays and restarts ----

struct TransitionMoveTest : ::testing::Test {
    Scene scene;
    engine::LogCapture log;
    // Owned by the scene. It is set in SetUp and has to be used before the component is removed,
    // which oneTime = false prevents at the end of a leg.
    TransitionMove* move = nullptr;
    int completions = 0;
    void SetUp() override {
        move = scene.createObject("Mover")->addComponent<TransitionMove>();
        move->runOnStart = false;
        move->oneTime = false;
        move->from = {0, 0};
        // With 100 units over the default 1 s, x reads as the percentage of the leg that is done.
        move->to = {100, 0};
        move->completeAction.addListener([this] { ++completions; });
    }
    float x() const { return move->object().rect().anchoredPosition.x; }
};

TEST_F(TransitionMoveTest, ParameterSetsInForce) {
    move->duration = 2;
    move->delay = 0;
    move->easing = EaseType::Linear;
    move->transitionParams = {{0.5f, 0, EaseType::EaseInQuad}, {1.0f, 0, EaseType::EaseOutQuad}};

    // The index selects an entry of transitionParams. With two entries, 5 is past the end and
    // falls back to the component's own values, reported as index -1. After 1 s of 2 s, linear, x
    // is 50.
    move->start(true, 5);
    EXPECT_EQ(move->paramsIndex(), -1) << "past the end: the component's own values";
    EXPECT_EQ(move->paramsInForce().duration, 2.0f);
    EXPECT_EQ(move->paramsInForce().easing, EaseType::Linear);
    run(scene, 1.0f);
    EXPECT_NEAR(x(), 50, 1e-4);

    move->start(true, 1);
    EXPECT_EQ(move->paramsIndex(), 1);
    // Ease-out at half time gives 1 - 0.5 * 0.5 = 0.75 of the way, hence 75. Linear easing would
    // give 50 and ease-in 25.
    run(scene, 0.5f);
    EXPECT_NEAR(x(), 75, 1e-4) << "ease-out over 1 s";
    // Elapsed is 0.5 s here. With the entry cut to 0.5 s, the next frame is past the end and the
    // leg finishes, which shows that the running leg reads the entry afresh and holds no copy.
    move->transitionParams[1].duration = 0.5f;  // the entry is shared with the running leg
    run(scene, 0.25f);
    EXPECT_EQ(x(), 100.0f);
    EXPECT_FALSE(move->isRunning());

    move->start(false, 0);
    EXPECT_EQ(move->elapsed(), 0.5f) << "a reverse leg starts at the entry's duration";

    run(scene, 0.25f);
    float t = move->elapsed();
    // -1 is the lowest index accepted. The range check has to come before any state is touched:
    // the reverse leg started on entry 0 keeps its elapsed time, direction and index.
    EXPECT_THROW(move->start(true, -2), std::out_of_range);
    EXPECT_EQ(move->elapsed(), t) << "refused before anything changed";
    EXPECT_EQ(move->direction(), -1);
    EXPECT_EQ(move->paramsIndex(), 0);
}

TEST_F(TransitionMoveTest, DelaysAndARestartWhileOneIsPending) {
    // A delayed start lands after 0.5 s, and the leg does not move in that frame, so x is still 0.
    // Half a second later x is 50.
    move->delay = 0.5f;
    move->playForward();
    run(scene, 0.25f);
    EXPECT_FALSE(move->isRunning()) << "waiting";
    EXPECT_TRUE(move->isCallPending("delayStart"));
    run(scene, 0.25f);
    EXPECT_TRUE(move->isRunning());
    EXPECT_EQ(x(), 0.0f);
    run(scene, 0.5f);
    EXPECT_NEAR(x(), 50, 1e-4);

    // The restart also schedules a new delayStart for 0.5 s later. Were that call to restart the
    // leg when it lands, x would be near 25 at the check for 75.
    move->playForward();  // running, delay positive: the leg restarts at once
    EXPECT_EQ(move->elapsed(), 0.0f);
    run(scene, 0.25f);
    EXPECT_NEAR(x(), 25, 1e-4);
    run(scene, 0.5f);  // the delayed call lands and changes nothing
    EXPECT_NEAR(x(), 75, 1e-4);
    EXPECT_FALSE(move->isCallPending("delayStart"));
    run(scene, 0.25f);
    EXPECT_EQ(x(), 100.0f);
    // The first leg was abandoned halfway and must not count as a completion.
    EXPECT_EQ(completions, 1);

    move->delay = -1;
    move->playReverse();
    EXPECT_TRUE(move->isRunning()) << "a negative delay starts at once";
    EXPECT_EQ(move->paramsInForce().delay, 0.0f);
}

TEST_F(TransitionMoveTest, TimeScaleZeroHoldsStepsAndDelays) {
    move->delay = 0.5f;
    move->playForward();
    // Frames still run, but each passes zero scaled time. The 3 s would otherwise cover both the
    // delay and the leg, so a delay measured in unscaled time would show up here.
    scene.clock().setTimeScale(0);
    run(scene, 3.0f);
    EXPECT_FALSE(move->isRunning());
    scene.clock().setTimeScale(1);
    run(scene, 1.0f);
    EXPECT_NEAR(x(), 50, 1e-4) << "the 0.5 s delay, then half a second of the leg";
}

// ---- completion listeners ----

TEST(TransitionCompletion, RuntimeListenersGoAfterASingleLegWiredOnesStay) {
    Scene scene;
    auto* probe = scene.createObject("Listener")->addComponent<TweenListenerProbe>();
    auto* t = scene.createObject("Scaled")->addComponent<TransitionScale>();
    t->runOnStart = false;
    t->oneTime = false;
    t->completeAction.wired.push_back(wire(*probe, "Hit"));
    int runtime = 0;
    // Added once and not renewed before the reverse leg. The wired listener therefore hears both
    // legs and this one only the first, after which the runtime count is 0.
    t->completeAction.addListener([&] { ++runtime; });
    t->playForward();
    run(scene, 1.0f);
    t->playReverse();
    run(scene, 1.0f);
    EXPECT_EQ(probe->hits, 2);
    EXPECT_EQ(runtime, 1);
    EXPECT_EQ(t->completeAction.runtimeListenerCount(), 0u);
}

TEST(TransitionCompletion, AFailingListenerAtTheEndOfASingleLeg) {
    // The move tweens carry on to their removal; the others end the frame's step there.
    struct Case {
        const char* name;
        bool removed;
        const char* logged;
    };
    for (const Case& c : {Case{"TransitionMove", true, "completion listener failed: listener broke"},
                          Case{"TransitionAlpha", false, "TransitionAlpha.onUpdate on Tweened failed: listener broke"}}) {
        Scene scene;
        engine::LogCapture log;
        auto* probe = scene.createObject("Listener")->addComponent<TweenListenerProbe>();
        SceneObject* o = scene.createObject("Tweened");
        o->addComponent<engine::Image>();
        // Components are created by registered name, so one loop body serves both types. A tween
        // added this way keeps its defaults: it starts by itself, runs 1 s and is one time, so a
        // removal falls due at the end.
        auto* tween = static_cast<BaseTween*>(o->addComponent(*engine::TypeRegistry::get().find(c.name)));
        auto keep = tween->shared_from_this();  // to read its event once removed
        // The event is reached through the concrete type, as only a BaseTween pointer is at hand.
        // The assertion stops the case if neither cast matches.
        engine::Event* done = nullptr;
        if (auto* m = dynamic_cast<TransitionMove*>(tween)) done = &m->completeAction;
        if (auto* a = dynamic_cast<TransitionAlpha*>(tween)) done = &a->completeAction;
        ASSERT_NE(done, nullptr);
        done->wired.push_back(wire(*probe, "Fail"));
        // Does nothing when called. It is there to be counted: a normal end of a single leg would
        // drop it, so a count of 1 shows that the throw came before the clean-up.
        done->addListener([] {});
        run(scene, 1.0f);
        EXPECT_TRUE(log.contains(c.logged)) << c.name;
        // Compares two truths: whether the tween is gone, and whether this case expects it to be.
        // The failing move is still removed, the failing fade stays on its object.
        EXPECT_EQ(o->getComponent<BaseTween>() == nullptr, c.removed) << c.name;
        EXPECT_EQ(done->runtimeListenerCount(), 1u) << c.name << ": the clean-up was skipped";
    }
}

// ---- what the fade and the colour tween drive ----

TEST(TransitionAlphaTarget, FadesOnlyTheAlphaOfTheFirstVisual) {
    Scene scene;
    SceneObject* o = scene.createObject("Label");
    auto* image = o->addComponent<engine::Image>();
    image->color = {0.2f, 0.4f, 0.6f, 1};
    auto* text = o->addComponent<engine::Text>();
    text->color = {0.9f, 0.8f, 0.7f, 1};
    auto* fade = o->addComponent<TransitionAlpha>();  // 1 -> 0 over 1 s, from its first run
    run(scene, 0.5f);
    EXPECT_NEAR(image->color.a, 0.5f, 1e-5);
    // Green is checked halfway through as well, because a fade that eased the whole colour could
    // still look right at one of its ends.
    EXPECT_NEAR(image->color.g, 0.4f, 1e-6);
    run(scene, 0.5f);
    EXPECT_EQ(image->color, (Color{0.2f, 0.4f, 0.6f, 0}));
    EXPECT_EQ(text->color, (Color{0.9f, 0.8f, 0.7f, 1})) << "the text is not the target";
    EXPECT_EQ(o->getComponent<TransitionAlpha>(), nullptr) << "one time by default";
    (void)fade;
}

TEST(TransitionAlphaTarget, ResolutionOrderAndTheGroupFallback) {
    Scene scene;
    SceneObject* sprite = scene.createObject("Sprite");
    auto* sr = sprite->addComponent<engine::SpriteRenderer>();
    sprite->addComponent<engine::Text>()->color = {1, 1, 1, 1};
    auto* a1 = sprite->addComponent<TransitionAlpha>();
    a1->runOnStart = false;
    // setTarget replaces all four channels, unlike the fade itself, which changes alpha alone.
    a1->setTarget({0.5f, 0.5f, 0.5f, 0.25f});
    EXPECT_EQ(sr->color, (Color{0.5f, 0.5f, 0.5f, 0.25f})) << "the sprite before the text";

    SceneObject* group = scene.createObject("Group");
    auto* cg = group->addComponent<engine::CanvasGroup>();
    cg->alpha = 0.8f;
    auto* a2 = group->addComponent<TransitionAlpha>();
    a2->runOnStart = false;
    // A canvas group has an alpha but no colour, so red, green and blue read as 0.
    EXPECT_EQ(a2->target(), (Color{0, 0, 0, 0.8f}));
    a2->resetAlphaToEnd();
    EXPECT_EQ(cg->alpha, 0.0f);

    // Once the image is gone the text is next.
    SceneObject* both = scene.createObject("Both");
    auto* img = both->addComponent<engine::Image>();
    auto* txt = both->addComponent<engine::Text>();
    auto* a3 = both->addComponent<TransitionAlpha>();
    a3->runOnStart = false;
    // The step after destroy comes before the fade looks for its target. With the image gone, the
    // search must go on to the text instead of holding on to a dead component.
    scene.destroy(img);
    scene.step(kStep);
    a3->resetAlphaToEnd();
    EXPECT_EQ(txt->color.a, 0.0f);

    engine::LogCapture log;
    SceneObject* bare = scene.createObject("Bare");
    // Left on runOnStart, unlike the colour tween below, so that its own update fails in the next
    // frame. Called directly, target() throws to the caller. Inside onUpdate the scene catches the
    // error and logs it.
    auto* a4 = bare->addComponent<TransitionAlpha>();
    auto* c4 = bare->addComponent<TransitionColor>();
    c4->runOnStart = false;
    EXPECT_THROW(c4->target(), std::runtime_error);
    EXPECT_THROW(a4->target(), std::runtime_error);
    run(scene, 0.25f);
    EXPECT_TRUE(
        log.contains("TransitionAlpha.onUpdate on Bare failed: TransitionAlpha on Bare: no image, sprite, text or canvas group"));
}

TEST(TransitionColorTarget, EasesAllFourChannels) {
    Scene scene;
    SceneObject* o = scene.createObject("Tinted");
    auto* image = o->addComponent<engine::Image>();
    auto* tint = o->addComponent<TransitionColor>();
    tint->from = {0, 1, 0, 1};
    tint->to = {1, 0, 0.5f, 0};
    tint->easing = EaseType::EaseInQuad;
    // Ease-in at half time gives 0.5 * 0.5 = 0.25. Red rises to 0.25, green and alpha fall from 1
    // to 0.75, and blue covers a quarter of its 0.5, which is 0.125.
    run(scene, 0.5f);  // a quarter of the way with ease-in at half time
    EXPECT_NEAR(image->color.r, 0.25f, 1e-5);
    EXPECT_NEAR(image->color.g, 0.75f, 1e-5);
    EXPECT_NEAR(image->color.b, 0.125f, 1e-5);
    EXPECT_NEAR(image->color.a, 0.75f, 1e-5);
    run(scene, 0.5f);
    EXPECT_EQ(image->color, (Color{1, 0, 0.5f, 0}));
}

// ---- the curves ----

TEST(TransitionRotateTarget, WritesTheWorldRotationUnderRotatedParents) {
    Scene scene;
    SceneObject* outer = scene.createObject("Outer");
    outer->rect().localEulerAngles = {0, 0, 10};
    SceneObject* inner = scene.createObject("Inner", outer);
    inner->rect().localEulerAngles = {0, 0, 20};
    SceneObject* dial = scene.createObject("Dial", inner);
    // The dial's own 5 degrees are overwritten by the first step. Only the 10 + 20 degrees of its
    // parents matter to the local angle that is written.
    dial->rect().localEulerAngles = {0, 0, 5};
    auto* turn = dial->addComponent<TransitionRotate>();
    turn->from = 0;
    turn->to = 90;
    turn->duration = 1;
    turn->oneTime = false;

    struct Case {
        float after;
        float world;
    };
    // Times are counted from the previous case, so the checks fall at 0, 0.5 and 1 s. At 0.5 s the
    // world angle is 45 and the local one 45 - 30 = 15.
    const Case cases[] = {{0.0f, 0}, {0.5f, 45}, {0.5f, 90}};  // the first frame runs the first step
    for (const Case& c : cases) {
        run(scene, c.after);
        // run() takes no step for 0 s, and without one the tween would never have written its
        // first value.
        if (c.after == 0) scene.step(0);
        EXPECT_NEAR(dial->rect().worldRotationZ(), c.world, 1e-4) << "after " << c.after << " s";
        EXPECT_NEAR(dial->rect().localEulerAngles.z, c.world - 30, 1e-4) << "the parents' 30 degrees are taken off";
    }
    turn->resetAlphaToBegin();
    EXPECT_NEAR(dial->rect().worldRotationZ(), 0, 1e-4);
    EXPECT_NEAR(dial->rect().localEulerAngles.z, -30, 1e-4);
}

TEST(TransitionEasing, QuadraticCurves) {
    struct Case {
        EaseType type;
        float expected;
    };
    for (const Case& c : {Case{EaseType::EaseOutQuad, 7.5f}, Case{EaseType::EaseInQuad, 2.5f}, Case{EaseType::Linear, 5.0f}}) {
        // Time 1 of 2 is the halfway point. Ease-out gives 1 - 0.25 = 0.75 of the range, ease-in
        // 0.25 and linear 0.5.
        EXPECT_FLOAT_EQ(Easing::changeValue(0, 10, 1, 2, c.type), c.expected);
        // The second axis runs from 10 down to 0, so it mirrors the first. In the three-part check
        // below, z has equal ends and must not move under any of the curves.
        EXPECT_EQ(Easing::changeVector2({0, 10}, {10, 0}, 1, 2, c.type), (Vec2{c.expected, 10 - c.expected}));
        EXPECT_EQ(Easing::changeVector3({0, 0, 4}, {10, 20, 4}, 1, 2, c.type), (Vec3{c.expected, 2 * c.expected, 4}));
    }
    EXPECT_FLOAT_EQ(Easing::changeValue(0, 10, 4, 2, EaseType::Linear), 20) << "not clamped";
    // At twice the duration the ease-out factor is 2 * (2 - 2) = 0, so the value is back at its
    // start. Callers must stop at the duration themselves.
    EXPECT_FLOAT_EQ(Easing::changeValue(0, 10, 4, 2, EaseType::EaseOutQuad), 0) << "the parabola comes back down";
    // The result is 0, not the start value 3, so the start had to differ from 0 for this to show.
    EXPECT_FLOAT_EQ(Easing::changeValue(3, 10, 1, 2, EaseType(7)), 0) << "an unknown curve";
    EXPECT_EQ(Easing::changeVector2({3, 3}, {10, 10}, 1, 2, EaseType(7)), (Vec2{0, 0}));
    // The raw curve takes time, start, change and duration, not an end value: 2 + 10 * 0.75 = 9.5.
    // Reading the 10 as an end value would give 8.
    EXPECT_FLOAT_EQ(Easing::EaseOutQuad(1, 2, 10, 2), 9.5f);
}

// ---- from a scene file ----

TEST(TransitionSceneFile, FieldsAndWiringLoadAndCopy) {
    Scene scene;
    // The walk is named under "component" because its "type" key is already taken by the tween
    // type. The other entries have no such clash and use "type" for the component itself.
    SceneObject* root = engine::SceneLoader::loadTemplateText(scene, R"({
        "name": "Card",
        "components": [
          { "type": "TweenListenerProbe" },
          { "component": "CharacterMove", "from": [0, 0], "to": [40, 0], "duration": 2, "type": "PingPong",
            "easing": "EaseOutQuad", "runOnStart": false, "oneTime": false,
            "completeAction": [ { "target": "@/", "call": "Hit" } ],
            "transitionParams": [ { "duration": 0.5, "delay": 0.25, "easing": "EaseInQuad" } ] },
          { "type": "TransitionAlpha", "from": 1, "to": 0.5, "useDelayInLoop": true, "runOnStart": false },
          { "type": "TransitionColor", "from": "#ff000080", "to": "#00ff00", "runOnStart": false } ] })",
                                                              "card.json");
    ASSERT_NE(root, nullptr);
    SceneObject* card = scene.instantiate(*root);
    auto* walk = card->getComponent<CharacterMove>();
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(card->getComponent<TransitionMove>(), nullptr) << "a walk is not a plain move";
    EXPECT_EQ(walk->type, TweenType::PingPong);
    EXPECT_EQ(walk->easing, EaseType::EaseOutQuad);
    ASSERT_EQ(walk->transitionParams.size(), 1u);
    EXPECT_EQ(walk->transitionParams[0].delay, 0.25f);
    EXPECT_EQ(walk->transitionParams[0].easing, EaseType::EaseInQuad);
    EXPECT_TRUE(card->getComponent<TransitionAlpha>()->useDelayInLoop);
    // An eight-digit colour carries alpha in its last pair: 80 in hexadecimal is 128, so alpha is
    // 128 / 255.
    EXPECT_EQ(card->getComponent<TransitionColor>()->from, (Color{1, 0, 0, 128 / 255.f}));

    walk->playForward();
    // Exactly one leg of the component's own 2 s. The entry in transitionParams, with its 0.5 s
    // duration and 0.25 s delay, is not in force for playForward.
    run(scene, 2.0f);
    EXPECT_EQ(card->getComponent<TweenListenerProbe>()->hits, 1) << "the copy's wiring points at the copy";
    EXPECT_EQ(root->getComponent<TweenListenerProbe>()->hits, 0);

    // An unknown key inside a parameter entry is an error, so a misspelt field cannot silently
    // leave a default in place.
    EXPECT_THROW(engine::SceneLoader::loadTemplateText(scene, R"({ "name": "Bad", "components": [
        { "type": "TransitionScale", "transitionParams": [ { "length": 1 } ] } ] })",
                                                       "bad.json"),
                 engine::SceneLoadError);
    // The base type is registered, so find() returns an entry for it, but the entry has no factory
    // and cannot be created by name.
    EXPECT_EQ(engine::TypeRegistry::get().find("BaseTween")->create, nullptr) << "only the variants are made";
}

}  // namespace
