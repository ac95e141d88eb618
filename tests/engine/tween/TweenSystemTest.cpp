/*
 * Runs tweens on scene objects in fixed frames and checks scale, rotation and position against
 * values worked out by hand. A fixture holds one scene with its tween system; a test starts
 * tweens, lets whole frames pass, then reads the object's rect. Completions come back through a
 * probe component that counts them, reached either by operation name or by method pointer.
 * Expected values depend on how much time has passed since the test began, so inserting a run
 * shifts the later checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/base/Log.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenSystem.h"

using engine::Ease;
using engine::LoopType;
using engine::Scene;
using engine::SceneObject;
using engine::TweenCompletion;
using engine::TweenOptions;
using engine::TweenSystem;
using engine::Vec3;

namespace {

// Counts its completions; may chain another wait on its own object.
class TweenEndProbe : public engine::Component {
    TR_COMPONENT(TweenEndProbe)
public:
    int ends = 0;
    // While set, Ended starts another half-second wait, so the chain goes on until the frames
    // stop.
    bool chain = false;
    void Ended() {
        ++ends;
        // The target is the scale the object already has, so nothing visibly moves and the tween
        // serves as a pure half-second wait.
        if (chain)
            TweenSystem::of(scene()).scaleTo(object(), rect().localScale, 0.5f,
                                             TweenOptions().whenDone(TweenCompletion::call(*this, &TweenEndProbe::Ended)));
    }
    // Listed in the table but needs an int, which a tween's end cannot supply; that mismatch has
    // to show up in the log.
    void Takes(int) {}
    // Left out of the table below, so a completion given its pointer finds no entry. Listing it
    // would break the logging test.
    void Unlisted() {}
    bool wantsUpdate() const override { return false; }
};

}  // namespace

// Completions find operations through this table, by string or by matching the method pointer, so
// the names here must agree with the strings the tests pass.
TR_REFLECT(TweenEndProbe, engine::Component) {
    t.op("Ended", &TweenEndProbe::Ended);
    t.op("Takes", &TweenEndProbe::Takes);
}

namespace {

constexpr float kStep = 1 / 32.f;  // exact in binary, so leg ends fall on frames

struct TweenSystemTest : ::testing::Test {
    // Declared first because obj and tweens are initialised from it, and members are built in
    // declaration order.
    Scene scene;
    engine::LogCapture log;
    SceneObject* obj = scene.createObject("Obj");
    TweenSystem& tweens = TweenSystem::of(scene);
    // Rounds to whole frames: 0.25 s is 8 frames and 1 s is 32. A time that is no multiple of the
    // step is rounded, so 0.1 s would give 3 frames, not 3.2.
    void run(float seconds) {
        int frames = int(std::lround(seconds / kStep));
        for (int i = 0; i < frames; ++i) scene.step(kStep);
    }
};

TEST(TweenEase, CurvesMeetTheirEndsAndKnownPoints) {
    // Casts the index straight to Ease, which needs the enum values to run from 0 without gaps and
    // in the order of the name table.
    for (size_t i = 0; i < engine::EnumNames<Ease>::names.size(); ++i) {
        Ease e = Ease(i);
        EXPECT_NEAR(engine::applyEase(e, 0), 0, 1e-6) << engine::EnumNames<Ease>::names[i];
        EXPECT_NEAR(engine::applyEase(e, 1), 1, 1e-6) << engine::EnumNames<Ease>::names[i];
    }
    struct Point {
        Ease ease;
        float p, expected;
    };
    // Each value follows from its curve's formula. InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125,
    // and InOutCubic there is 4 * 0.25^3 = 0.0625. InBounce mirrors OutBounce: at 0.5 it is 1 -
    // 0.765625 = 0.234375.
    const Point points[] = {
        {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},   {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutBounce, 1 / 2.75f, 1},  {Ease::InBounce, 0.5f, 0.234375f},  {Ease::InOutBounce, 0.5f, 0.5f},
    };
    for (const auto& pt : points)
        EXPECT_NEAR(engine::applyEase(pt.ease, pt.p), pt.expected, 1e-5) << engine::EnumNames<Ease>::names[size_t(pt.ease)];
    // The bounce touches down between its hops.
    EXPECT_NEAR(engine::applyEase(Ease::InBounce, 1 - 2 / 2.75f), 0, 1e-5);
    // OutBounce touches 1 at 1/2.75 and again at 2/2.75, before its time is up; the line above is
    // the mirror image, touching 0.
    EXPECT_NEAR(engine::applyEase(Ease::OutBounce, 2 / 2.75f), 1, 1e-5);
}

TEST_F(TweenSystemTest, ScaleToEndsExactlyAndCallsItsCompletionByName) {
    auto* probe = obj->addComponent<TweenEndProbe>();
    obj->rect().localScale = {1, 1, 1};
    // The completion names the object rather than a component, so "Ended" has to be found among
    // the components on it.
    tweens.scaleTo(*obj, {2, 3, 1}, 1.0f, TweenOptions().withEase(Ease::InQuad).whenDone(TweenCompletion::call(*obj, "Ended")));
    run(0.5f);
    EXPECT_NEAR(obj->rect().localScale.x, 1.25f, 1e-5) << "a quarter of the way with in-quad at half time";
    EXPECT_EQ(probe->ends, 0);
    run(0.5f);
    // Compared exactly, unlike the halfway value: the last frame must leave the target itself,
    // with no rounding left over from the interpolation.
    EXPECT_EQ(obj->rect().localScale, (Vec3{2, 3, 1}));
    EXPECT_EQ(probe->ends, 1);
    EXPECT_EQ(tweens.count(*obj), 0u);
    run(1.0f);
    EXPECT_EQ(probe->ends, 1) << "a tween ends once";
}

// Covers two kinds of bad completion. One aimed at a known component is reported as soon as it is
// built, so its message is checked before any frame runs. One aimed at an object by name is
// checked after the tweens have ended.
TEST_F(TweenSystemTest, CompletionProblemsAreLoggedNotFatal) {
    auto* probe = obj->addComponent<TweenEndProbe>();
    tweens.scaleTo(*obj, {2, 2, 2}, 0.25f, TweenOptions().whenDone(TweenCompletion::call(*obj, "NoSuchOp")));
    tweens.scaleTo(*obj, {2, 2, 2}, 0.25f, TweenOptions().whenDone(TweenCompletion::call(*probe, "Missing")));
    EXPECT_TRUE(log.contains("no operation \"Missing\""));
    tweens.scaleTo(*obj, {2, 2, 2}, 0.25f, TweenOptions().whenDone(TweenCompletion::call(*probe, &TweenEndProbe::Unlisted)));
    EXPECT_TRUE(log.contains("TweenEndProbe: the operation to call when a tween ends is not in its table"));
    tweens.scaleTo(*obj, {2, 2, 2}, 0.25f, TweenOptions().whenDone(TweenCompletion::call(*obj, "Takes")));
    run(0.5f);
    EXPECT_TRUE(log.contains("no component there offers \"NoSuchOp\""));
    EXPECT_TRUE(log.contains("Takes takes an argument"));
    // A completion that cannot be called must not keep its tween from reaching the target.
    EXPECT_EQ(obj->rect().localScale, (Vec3{2, 2, 2}));
}

TEST_F(TweenSystemTest, RotateByLoopsFromTheStartAndPingPongsBack) {
    SceneObject* spinner = scene.createObject("Spinner");
    spinner->rect().localEulerAngles = {0, 0, 10};
    // Amounts are in full turns, not degrees: -1 is -360 degrees, and the -0.1 below is -36.
    tweens.rotateBy(*spinner, {0, 0, -1}, 1.0f, TweenOptions().withLoop(LoopType::Loop));
    obj->rect().localEulerAngles = {0, 0, 0};
    tweens.rotateBy(*obj, {0, 0, -0.1f}, 1.0f, TweenOptions().withLoop(LoopType::PingPong));

    run(0.5f);
    // Half of -360 added to the start of 10 gives -170. The angle is read back as written, so
    // wrapping it to 190 would fail here.
    EXPECT_NEAR(spinner->rect().localEulerAngles.z, 10 - 180, 1e-3);
    EXPECT_NEAR(obj->rect().localEulerAngles.z, -18, 1e-3);
    run(0.5f);
    EXPECT_NEAR(spinner->rect().localEulerAngles.z, 10, 1e-3) << "a loop starts over";
    EXPECT_NEAR(obj->rect().localEulerAngles.z, -36, 1e-3);
    run(0.25f);
    EXPECT_NEAR(spinner->rect().localEulerAngles.z, 10 - 90, 1e-3);
    // A quarter of the way back from -36 is 9 degrees, hence -27. The full trip out and back takes
    // 2 s.
    EXPECT_NEAR(obj->rect().localEulerAngles.z, -27, 1e-3) << "ping-pong comes back";
    run(0.75f);
    EXPECT_NEAR(obj->rect().localEulerAngles.z, 0, 1e-3);
    run(0.25f);
    EXPECT_NEAR(obj->rect().localEulerAngles.z, -9, 1e-3) << "and goes out again";
    EXPECT_EQ(tweens.count(), 2u) << "looping tweens go on until stopped";
}

TEST_F(TweenSystemTest, ShakeAndPunchStayInRangeAndComposeWithOtherMovement) {
    SceneObject* shaken = scene.createObject("Shaken");
    shaken->rect().anchoredPosition = {100, 50};
    tweens.shakePosition(*shaken, {2, 4, 0}, 1.0f, TweenOptions().withEase(Ease::InCubic));
    obj->rect().anchoredPosition = {0, 0};
    tweens.punchPosition(*obj, {10, 0, 0}, 1.0f);

    float maxPunch = 0, minPunch = 0;
    bool moved = false;
    // 28 frames are 0.875 s, so both one-second tweens are still running when the loop ends.
    for (int i = 0; i < 28; ++i) {
        scene.step(kStep);
        engine::Vec2 d = shaken->rect().anchoredPosition - engine::Vec2{100, 50};
        // The shake's amount bounds each axis on its own; the small margin absorbs float error
        // from subtracting the resting position.
        EXPECT_LE(std::fabs(d.x), 2.0f + 1e-4f);
        EXPECT_LE(std::fabs(d.y), 4.0f + 1e-4f);
        moved = moved || d.x != 0 || d.y != 0;
        maxPunch = std::max(maxPunch, obj->rect().anchoredPosition.x);
        minPunch = std::min(minPunch, obj->rect().anchoredPosition.x);
    }
    EXPECT_TRUE(moved);
    // Frames sample the swing and may step over its exact peak, hence the wide tolerance.
    EXPECT_NEAR(maxPunch, 10, 0.1f) << "the punch reaches its amount";
    EXPECT_LT(minPunch, 0) << "and swings back past its start";
    // Someone else moves the shaken object meanwhile: the move survives the shake.
    shaken->rect().anchoredPosition.x += 30;
    // Eight more frames make 36, or 1.125 s, which is past the end of both tweens.
    run(0.25f);
    // 100 plus the 30 added from outside. A shake that put back a remembered start instead of
    // taking off its own offset would leave 100 here.
    EXPECT_NEAR(shaken->rect().anchoredPosition.x, 130, 1e-4);
    EXPECT_NEAR(shaken->rect().anchoredPosition.y, 50, 1e-4);
    EXPECT_NEAR(obj->rect().anchoredPosition.x, 0, 1e-5);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenSystemTest, PauseResumeAndStopReachChildren) {
    SceneObject* child = scene.createObject("Child", obj);
    SceneObject* other = scene.createObject("Other");
    uint64_t a = tweens.scaleTo(*obj, {2, 2, 2}, 1.0f);
    // Loops, so it would not end by itself; the final count of 0 depends on the stop reaching this
    // child.
    uint64_t b = tweens.shakePosition(*child, {5, 5, 0}, 1.0f, TweenOptions().withLoop(LoopType::Loop));
    tweens.scaleTo(*other, {2, 2, 2}, 1.0f);
    run(0.25f);
    Vec3 held = obj->rect().localScale;

    tweens.pause(*obj);
    EXPECT_TRUE(tweens.isPaused(a));
    EXPECT_TRUE(tweens.isPaused(b));
    run(0.25f);
    EXPECT_EQ(obj->rect().localScale, held);
    // This one was never paused and has had 0.5 s of its 1 s, so it is halfway from 1 to 2.
    EXPECT_NEAR(other->rect().localScale.x, 1.5f, 1e-5) << "others go on";

    tweens.resume(*obj);
    run(0.25f);
    // 0.25 s before the pause and 0.25 s after it make half the way; the paused quarter second
    // does not count.
    EXPECT_NEAR(obj->rect().localScale.x, 1.5f, 1e-5) << "resumes where it stood";

    tweens.stop(*obj);
    EXPECT_FALSE(tweens.isRunning(a));
    EXPECT_FALSE(tweens.isRunning(b));
    EXPECT_NEAR(child->rect().anchoredPosition.x, 0, 1e-4) << "a stopped shake takes its offset back";
    EXPECT_NEAR(child->rect().anchoredPosition.y, 0, 1e-4);
    run(0.5f);
    EXPECT_NEAR(obj->rect().localScale.x, 1.5f, 1e-5);
    EXPECT_EQ(tweens.count(), 0u) << "the other one has ended too";
}

TEST_F(TweenSystemTest, FollowsScaledTimeAndItsObjectsLife) {
    SceneObject* hidden = scene.createObject("Hidden");
    SceneObject* doomed = scene.createObject("Doomed");
    tweens.scaleTo(*obj, {3, 3, 3}, 1.0f);
    tweens.scaleTo(*hidden, {3, 3, 3}, 1.0f);
    tweens.scaleTo(*doomed, {3, 3, 3}, 1.0f, TweenOptions().whenDone(TweenCompletion::call(*doomed, "Ended")));
    // Done before the first frame, so neither this object's tween nor the doomed one's has
    // advanced at all.
    hidden->setActive(false);
    scene.destroy(doomed);

    scene.clock().setTimeScale(0);
    // 32 frames go by with no scaled time, yet the destroyed object's tween must still be dropped.
    // The two left are obj's and the inactive object's.
    run(1.0f);
    EXPECT_EQ(obj->rect().localScale, (Vec3{1, 1, 1})) << "paused game, paused tweens";
    EXPECT_EQ(tweens.count(), 2u) << "the destroyed object's tween is gone";

    scene.clock().setTimeScale(1);
    run(0.5f);
    EXPECT_NEAR(obj->rect().localScale.x, 2, 1e-5);
    EXPECT_EQ(hidden->rect().localScale, (Vec3{1, 1, 1})) << "stands still while inactive";
    hidden->setActive(true);
    run(0.5f);
    EXPECT_EQ(obj->rect().localScale, (Vec3{3, 3, 3}));
    // It has had only the half second since it was switched on, so it is halfway from 1 to 3 while
    // obj has finished.
    EXPECT_NEAR(hidden->rect().localScale.x, 2, 1e-5);
}

TEST_F(TweenSystemTest, CompletionMayStartTheNextTweenAndZeroTimeEndsAtOnce) {
    auto* probe = obj->addComponent<TweenEndProbe>();
    probe->chain = true;
    tweens.scaleTo(*obj, {1, 1, 1}, 0.5f, TweenOptions().whenDone(TweenCompletion::call(*probe, "Ended")));
    // More tweens than the first reservation, so the list grows while a completion runs.
    for (int i = 0; i < 100; ++i) tweens.scaleTo(*scene.createObject("Extra"), {2, 2, 2}, 0.5f);
    run(2.0f);
    // Ends fall on frames 16, 32, 48 and 64 of 64. If a chained tween lost one frame at its start,
    // they would fall on 16, 33, 50 and 67, and only three would count.
    EXPECT_EQ(probe->ends, 4) << "each wait chains the next";
    // The wait chained by the fourth end is still running.
    EXPECT_EQ(tweens.count(*obj), 1u);

    SceneObject* quick = scene.createObject("Quick");
    tweens.scaleTo(*quick, {4, 4, 4}, 0);
    scene.step(kStep);
    EXPECT_EQ(quick->rect().localScale, (Vec3{4, 4, 4}));
    EXPECT_EQ(tweens.count(*quick), 0u);
}

TEST(TweenSystemLife, EndsWithItsScene) {
    {
        Scene first;
        TweenSystem& t = TweenSystem::of(first);
        EXPECT_EQ(TweenSystem::find(first), &t);
        EXPECT_EQ(&TweenSystem::of(first), &t) << "one facility per scene";
        // Still has nearly all its 5 s to go when the scene is destroyed, so the system is torn
        // down with a live tween.
        t.scaleTo(*first.createObject("A"), {2, 2, 2}, 5.0f);
    }
    Scene second;
    // Asked before of(), which would create the system. The new scene may sit at the first one's
    // address, so an entry that outlived its scene could turn up here.
    EXPECT_EQ(TweenSystem::find(second), nullptr);
    TweenSystem& t = TweenSystem::of(second);
    EXPECT_EQ(t.count(), 0u);
}

}  // namespace
