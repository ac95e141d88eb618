#include <gtest/gtest.h>

#include <thread>

#include "engine/backend/Runtime.h"
#include "engine/device/Application.h"
#include "engine/base/MainThreadQueue.h"

namespace {

// Work posted from another thread runs on the next frame, before the frame steps see it.
class SeesPosted : public engine::Component {
public:
    bool* flag = nullptr;
    bool sawBeforeFirstStep = false;
    bool first = true;
    void onUpdate(float) override {
        if (first) sawBeforeFirstStep = *flag;
        first = false;
    }
};

TEST(RuntimeTest, AFrameRunsPostedWorkFirstAndQuitIsReadAfterIt) {
    engine::Runtime rt;
    bool done = false;
    auto* probe = rt.scene().createObject("Probe")->addComponent<SeesPosted>();
    probe->flag = &done;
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

}  // namespace
