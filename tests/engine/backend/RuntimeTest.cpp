/*
 * Checks the order of work within a runtime's frame, and that a runtime keeps its global state
 * apart from what was there before it. Storage, random numbers, keys, the quit request and the
 * current scene are reached through static calls, so the second test changes them with runtimes
 * alive and then looks at what is left once they are gone.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/audio/RecordingMixer.h"
#include "engine/backend/Runtime.h"
#include "engine/base/Random.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Keys.h"
#include "engine/device/Application.h"
#include "engine/base/MainThreadQueue.h"

namespace {

// Work posted from another thread runs on the next frame, before the frame steps see it.
class SeesPosted : public engine::Component {
public:
    // Points at the test's own variable and is read without a check, so it must be set before the
    // first frame.
    bool* flag = nullptr;
    bool sawBeforeFirstStep = false;
    bool first = true;
    void onUpdate(float) override {
        // Only the first step tells anything: posted work that ran after it would still be seen by
        // a later one.
        if (first) sawBeforeFirstStep = *flag;
        first = false;
    }
};

TEST(RuntimeTest, AFrameRunsPostedWorkFirstAndQuitIsReadAfterIt) {
    engine::Runtime rt;
    bool done = false;
    auto* probe = rt.scene().createObject("Probe")->addComponent<SeesPosted>();
    probe->flag = &done;
    // Joined at once, so the post is complete before the next check; a flag still unset then shows
    // that posting alone runs nothing.
    std::thread([&] { engine::MainThreadQueue::main().post([&] { done = true; }); }).join();
    EXPECT_FALSE(done) << "nothing runs off the main thread";
    rt.frame(engine::Runtime::kFixedStep);
    EXPECT_TRUE(done);
    EXPECT_TRUE(probe->sawBeforeFirstStep);

    EXPECT_FALSE(rt.quitRequested());
    engine::Application::quit();
    EXPECT_TRUE(rt.quitRequested());
    engine::Application::clearQuitRequest();
}

// A runtime holds the store, mixer, generator, keys, quit request and scene while it lives;
// dropped, in any order, it leaves what was in force before it untouched.
TEST(RuntimeTest, ARuntimeIsMadeAndDroppedWhole) {
    engine::Storage::useMemory();
    engine::Storage::get().setInt("Before", 1);
    auto mixer = std::make_shared<engine::RecordingMixer>();
    engine::setMixer(mixer);
    engine::Random::seed(5);
    const int firstDraw = engine::Random::range(0, 1 << 30);
    // Seeded again so the generator stands just before firstDraw. The same draw at the end proves
    // that nothing moved it in between.
    engine::Random::seed(5);

    auto first = std::make_unique<engine::Runtime>();
    EXPECT_FALSE(engine::Storage::get().hasKey("Before")) << "a fresh store of its own";
    engine::Storage::get().setInt("During", 2);
    EXPECT_EQ(&engine::mixer(), mixer.get()) << "the mixer in force when it was made";
    engine::Random::seed(99);
    engine::Random::range(0, 100);
    engine::Application::quit();
    EXPECT_TRUE(first->quitRequested());
    EXPECT_EQ(engine::Keys::current(), &first->keys());
    EXPECT_EQ(engine::Scene::currentOrNull(), &first->scene());

    // Made while the first is alive, so the two overlap and the older one goes first. The newer
    // must stay in force through that.
    auto second = std::make_unique<engine::Runtime>();
    EXPECT_FALSE(second->quitRequested()) << "each run has its own quit request";
    first.reset();  // out of turn
    EXPECT_EQ(engine::Keys::current(), &second->keys());
    EXPECT_EQ(engine::Scene::currentOrNull(), &second->scene());
    second.reset();

    EXPECT_EQ(engine::Storage::get().getInt("Before"), 1);
    EXPECT_FALSE(engine::Storage::get().hasKey("During"));
    EXPECT_FALSE(engine::Application::quitRequested());
    EXPECT_EQ(engine::Keys::current(), nullptr);
    EXPECT_EQ(engine::Scene::currentOrNull(), nullptr);
    EXPECT_EQ(engine::Random::range(0, 1 << 30), firstDraw) << "the runtime's draws came from its own generator";
    engine::setMixer(nullptr);
    engine::Storage::useMemory();
}

}  // namespace
