#include "engine/device/TimedWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(TimedWorker, GoingAwayWhileWaitingForALaterTaskDropsItCleanly) {
    // Under the address sanitizer this catches a wait that reads its deadline from the
    // dropped task; without one it shows the task never runs.
    std::atomic<int> ran{0};
    for (int i = 0; i < 20; ++i) {
        engine::TimedWorker worker("test");
        worker.after(60.0, [&] { ++ran; });
        std::this_thread::sleep_for(1ms);  // the thread is waiting on the task's time now
    }
    EXPECT_EQ(ran.load(), 0);

    engine::TimedWorker worker("test");
    std::atomic<bool> soon{false};
    worker.after(0.0, [&] { soon = true; });
    for (int i = 0; i < 500 && !soon; ++i) std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(soon);
}

}  // namespace
