/*
 * Drives scenes by hand in fixed steps and checks what scaled time does to delayed calls and
 * sequences, how frame hooks behave when changed while running, and which scene is current. No
 * real time passes: a test schedules something on a Probe, steps the scene, then reads the Probe's
 * counters or the captured log. The timed checks stop a little before and a little after the due
 * moment, so float rounding in the summed steps does not decide the result.
 */
#include <gtest/gtest.h>

#include "engine/scene/Probe.h"
#include "engine/base/Log.h"
#include "engine/scene/Instance.h"

using engine::Scene;
using probe::Probe;

namespace {

// The scene comes first because the Probe's initializer creates an object in it; the members must
// keep this order.
struct TimeTest : ::testing::Test {
    Scene scene;
    engine::LogCapture log;
    Probe* p = scene.createObject("P")->addComponent<Probe>();
    void run(float seconds, float step = 1 / 60.f) {
        // Rounds to the nearest frame: 0.98 s is 58.8 frames and runs 59, 0.05 s runs 3. Plain
        // truncation could drop a frame whenever the division lands just under a whole number.
        int frames = int(seconds / step + 0.5f);
        for (int i = 0; i < frames; ++i) scene.step(step);
    }
};

TEST_F(TimeTest, DelayedCallFiresOnceAtScaledTime) {
    p->callLater("Ping", 1.0f);
    run(0.98f);
    EXPECT_EQ(p->pings, 0);
    run(0.05f);
    EXPECT_EQ(p->pings, 1);
    run(2.0f);
    EXPECT_EQ(p->pings, 1) << "fires once";

    scene.clock().setTimeScale(0.5f);
    p->callLater("Ping", 1.0f);
    // 1.5 real seconds are 0.75 scaled ones, too few; the next 0.6 bring it to 1.05 and the call
    // fires.
    run(1.5f);
    EXPECT_EQ(p->pings, 1) << "1 scaled second is 2 real seconds at half speed";
    run(0.6f);
    EXPECT_EQ(p->pings, 2);
}

TEST_F(TimeTest, CancelUnknownNameAndOwnerDestroyed) {
    p->callLater("Ping", 0.5f);
    p->callLater("Ping", 0.7f);
    EXPECT_TRUE(p->isCallPending("Ping"));
    // One cancel drops both waiting calls of the same name; the run goes past both due times to
    // show it.
    p->cancelDelayedCalls();
    run(1.0f);
    EXPECT_EQ(p->pings, 0);

    // A call that cannot be made is refused when it is scheduled, so the log line is there before
    // any step.
    p->callLater("NoSuchThing", 0.1f);
    EXPECT_TRUE(log.contains("Probe: no operation \"NoSuchThing\" to call later"));
    p->callLater("PingWith", 0.1f);
    EXPECT_TRUE(log.contains("takes a whole number"));

    auto* other = scene.createObject("Q")->addComponent<Probe>();
    other->callLater("Ping", 0.1f);
    scene.destroy(&other->object());
    // Only 0.01 s passes and the call was due at 0.1, so a count of 0 means it was dropped, not
    // fired. The two refused calls above would show up in this count as well.
    scene.step(0.01f);
    EXPECT_EQ(scene.scheduler().pendingCalls(), 0u) << "calls end with their owner";
    run(0.5f);
}

// Inherits Probe's table, adds an operation of its own, gives the base's name "Explode" to
// another member and leaves one member out.
class Heir : public Probe {
    TR_COMPONENT(Heir)
public:
    int knocks = 0;
    void Knock() { ++knocks; }
    // Counts in knocks just as Knock does, so a refused call that ran after all would be noticed.
    void Unlisted() { ++knocks; }
};

}  // namespace

TR_REFLECT(Heir, Probe) {
    t.op("Knock", &Heir::Knock);
    // In this table the name leads to Knock, so scheduling Probe's own Explode on an Heir by name
    // would run the wrong member. The test below expects that call to be refused.
    t.op("Explode", &Heir::Knock);
}

namespace {

TEST_F(TimeTest, CallsAndSequencesNamedByMemberAreTheOnesNamedInTheTable) {
    p->callLater(&Probe::Ping, 1.0f);
    EXPECT_TRUE(p->isCallPending("Ping")) << "a call by member is the call a scene would name";
    EXPECT_TRUE(p->isCallPending(&Probe::Ping));
    EXPECT_FALSE(p->isCallPending(&Probe::Explode));
    run(1.02f);
    EXPECT_EQ(p->pings, 1);
    EXPECT_FALSE(p->isCallPending(&Probe::Ping));

    p->startSequence("Every");
    EXPECT_TRUE(p->isSequenceRunning(&Probe::Every));
    p->stopSequences(&Probe::Every);
    EXPECT_FALSE(p->isSequenceRunning("Every")) << "stopping by member ends the one started by name";
    p->startSequence(&Probe::StopsItself);
    // StopsItself counts once before its first wait, while Every had counted nothing when it was
    // stopped.
    EXPECT_EQ(p->periodic, 1);
    EXPECT_TRUE(p->isSequenceRunning("StopsItself"));

    auto* heir = scene.createObject("H")->addComponent<Heir>();
    heir->callLater(&Probe::Ping, 0.5f);
    heir->callLater(&Heir::Knock, 0.5f);
    run(0.52f);
    EXPECT_EQ(heir->pings, 1) << "the base's table answers for its members";
    EXPECT_EQ(heir->knocks, 1);

    heir->callLater(&Heir::Unlisted, 0.1f);
    EXPECT_TRUE(log.contains("Heir: the operation to call later is not in its table"));
    heir->callLater(&Probe::Explode, 0.1f);
    EXPECT_TRUE(log.contains("listed as \"Explode\", a name its table gives to another one"));
    heir->startSequence(&Probe::Every);
    EXPECT_TRUE(heir->isSequenceRunning("Every"));
    EXPECT_EQ(scene.scheduler().pendingCalls(), 0u) << "neither refused call was scheduled";
    // Runs past the 0.1 s of both refused calls; knocks stays at the 1 from before.
    run(0.2f);
    EXPECT_EQ(heir->knocks, 1);
}

TEST_F(TimeTest, TimeScaleZeroFreezesCallsWaitsAndFrameTime) {
    p->callLater("Ping", 1.0f);
    p->startSequence("Every");
    run(0.5f);
    scene.clock().setTimeScale(0);
    // Compared exactly below: frozen time must not move even by a rounding error.
    double frozenAt = scene.clock().time();
    run(10.0f);
    EXPECT_EQ(scene.clock().time(), frozenAt);
    EXPECT_EQ(scene.clock().deltaTime(), 0.0f);
    EXPECT_EQ(p->pings, 0);
    EXPECT_EQ(p->periodic, 0);
    scene.clock().setTimeScale(1);
    // 30 frames before the freeze and 29 here make 59, about 0.983 s, just short of due. The 2
    // frames that follow make 61, about 1.017 s.
    run(0.49f);
    EXPECT_EQ(p->pings, 0);
    run(0.03f);
    EXPECT_EQ(p->pings, 1) << "resumes exactly where it stood";
    EXPECT_EQ(p->periodic, 1);
}

// If each wait were counted from the frame that ended the one before, the part of a frame lost
// each time would add up and leave the count short after 100 rounds.
TEST_F(TimeTest, PeriodicSequenceDoesNotDrift) {
    p->startSequence("Every");
    run(100.0f);
    EXPECT_GE(p->periodic, 99);
    EXPECT_LE(p->periodic, 100);
    // At 100 s exactly the 100th step is due: one more frame at most.
    scene.step(1 / 60.f);
    EXPECT_EQ(p->periodic, 100);
}

TEST_F(TimeTest, SequencesStopByNameFromInsideAndWithTheirOwner) {
    p->startSequence("Every");
    p->startSequence("StopsItself");
    EXPECT_EQ(p->periodic, 1) << "a sequence runs at once up to its first wait";
    run(0.6f);
    EXPECT_EQ(p->periodic, 2) << "stopping itself, it runs on to its next wait";
    // By 1.6 s Every has added its one count at 1 s, and StopsItself has added nothing since 0.6
    // s.
    run(1.0f);
    EXPECT_EQ(p->periodic, 3) << "only Every goes on";
    EXPECT_FALSE(p->isSequenceRunning("StopsItself"));
    p->stopSequences("Every");
    run(2.0f);
    EXPECT_EQ(p->periodic, 3);

    p->startSequence("Every");
    p->object().setActive(false);
    EXPECT_FALSE(p->isSequenceRunning("Every")) << "deactivating ends sequences";
    p->object().setActive(true);
    p->callLater("Ping", 0.5f);
    p->object().setActive(false);
    run(1.0f);
    EXPECT_EQ(p->pings, 1) << "delayed calls keep their time on an inactive object";

    p->object().setActive(true);
    p->startSequence("Every");
    scene.destroy(&p->object());
    // Destroying takes full effect in a step, after which no sequence of the object may be left.
    scene.step(0.01f);
    EXPECT_EQ(scene.scheduler().runningSequences(), 0u);
}

TEST_F(TimeTest, UntilAndFaultySequences) {
    p->startSequence("UntilValue");
    // This wait hangs on a value, not on time, so half a second changes nothing; the first step
    // after the change ends it.
    run(0.5f);
    EXPECT_TRUE(p->lastText.empty());
    p->value = 3;
    scene.step(0.01f);
    EXPECT_EQ(p->lastText, "reached");

    p->startSequence("Faulty");
    // The fault ends that sequence and is logged with its class, name and object; it does not come
    // out of the step, which would end the test here.
    run(0.2f);
    EXPECT_TRUE(log.contains("Probe.Faulty on P failed: sequence fault"));
    EXPECT_FALSE(p->isSequenceRunning("Faulty"));
    p->startSequence("Nope");
    EXPECT_TRUE(log.contains("no sequence \"Nope\""));
}

TEST_F(TimeTest, InstanceCacheLooksUpAgainAfterDestroy) {
    engine::InstanceCache<Probe> cache;
    EXPECT_EQ(cache.get(), p);
    // The object is only removed in the next step, but the cache must stop handing it out at once.
    scene.destroy(&p->object());
    EXPECT_EQ(cache.get(), nullptr) << "on its way out, it is no longer the live one";
    scene.step(0.01f);
    EXPECT_EQ(cache.get(), nullptr);
    auto* q = scene.createObject("Q")->addComponent<Probe>();
    // The same cache finds the new instance without being reset.
    EXPECT_EQ(cache.get(), q);
}

}  // namespace

namespace {

TEST(FrameHooks, AHookMayAddAndRemoveHooksWhileRunning) {
    Scene scene;
    std::vector<std::string> ran;
    int second = 0;
    int first = 0;
    first = scene.addHook(engine::FramePhase::AfterUpdate, [&](float) {
        ran.push_back("first");
        // Zero means not added yet, so the additions happen in the first frame only.
        if (!second) {
            // Enough additions to move a vector's storage.
            for (int i = 0; i < 64; ++i) scene.addHook(engine::FramePhase::EndOfFrame, [](float) {});
            second = scene.addHook(engine::FramePhase::AfterUpdate, [&](float) { ran.push_back("second"); });
        }
        // The hook removes itself while its own function is running, so the scene must not destroy
        // that function before it returns. The id is set by then, as hooks run only within step.
        scene.removeHook(first);
    });
    scene.step(0.1f);
    EXPECT_EQ(ran, (std::vector<std::string>{"first"})) << "an added hook starts next frame";
    scene.step(0.1f);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"})) << "a hook removed while running is gone";
}

// Scenes may end out of turn (one runtime dropped while a later one lives): the current
// scene and Time always follow the newest scene still alive, and none once all are gone.
TEST(CurrentScene, FollowsTheNewestLiveSceneWhicheverEndsFirst) {
    auto first = std::make_unique<Scene>();
    auto second = std::make_unique<Scene>();
    // Different scales show through Time which scene it is reading.
    first->clock().setTimeScale(0.25f);
    second->clock().setTimeScale(0.5f);
    EXPECT_EQ(Scene::currentOrNull(), second.get());
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);

    second.reset();
    EXPECT_EQ(Scene::currentOrNull(), first.get());
    EXPECT_EQ(engine::Time::timeScale(), 0.25f);

    auto third = std::make_unique<Scene>();
    // Ends the older scene while the newer one lives, the opposite order from the step above.
    first.reset();
    EXPECT_EQ(Scene::currentOrNull(), third.get()) << "the older scene ending leaves the newer current";
    third.reset();
    EXPECT_EQ(Scene::currentOrNull(), nullptr) << "no scene, not one that has ended";
    // With no scene left, Time has to throw instead of answering from one that is gone.
    EXPECT_THROW(engine::Time::deltaTime(), std::logic_error);
}

}  // namespace
