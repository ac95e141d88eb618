/*
 * Posts tasks to a queue from the test's own thread or a second one and checks when, where and in
 * what order drain() runs them. Posting only stores a task and calls the wake-up, if one is set;
 * the task itself runs inside drain(), on the thread that called it.
 */
#include "engine/base/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/base/Log.h"

namespace {

TEST(MainThreadQueue, WorkPostedFromOtherThreadsRunsOnlyAtDrainOnTheDrainingThread) {
    engine::MainThreadQueue queue;
    std::vector<int> ran;
    std::vector<std::thread::id> threads;
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i)
            queue.post([&, i] {
                ran.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
    });
    // Joining first makes the pending count exactly 3 and shows that the tasks outlive the thread
    // that posted them.
    poster.join();

    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(queue.pending(), 3u);
    EXPECT_EQ(queue.drain(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(queue.drain(), 0u);
}

TEST(MainThreadQueue, WorkPostedWhileDrainingWaitsForTheNextDrain) {
    engine::MainThreadQueue queue;
    int inner = 0;
    // The outer task posts to the queue being drained. If drain() ran until the queue was empty, a
    // task that reposts itself would keep it from returning.
    queue.post([&] { queue.post([&] { ++inner; }); });

    queue.drain();
    EXPECT_EQ(inner, 0);
    queue.drain();
    EXPECT_EQ(inner, 1);
}

TEST(MainThreadQueue, ATaskThatThrowsIsLoggedAndTheRestStillRun) {
    engine::MainThreadQueue queue;
    engine::LogCapture log;
    int after = 0;
    queue.post([] { throw std::runtime_error("broken reward"); });
    queue.post([] { throw 7; });
    queue.post([&] { ++after; });

    // The count covers tasks taken, including the two that threw.
    EXPECT_EQ(queue.drain(), 3u);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.contains("broken reward"));
    EXPECT_TRUE(log.contains("unknown exception"));
}

}  // namespace

TEST(MainThreadQueue, EveryPostWakesTheLoopFromThePostingThread) {
    engine::MainThreadQueue queue;
    std::atomic<int> wakes{0};
    std::thread::id wokenOn;
    queue.setWakeUp([&] {
        wokenOn = std::this_thread::get_id();
        ++wakes;
    });
    std::thread::id poster;
    std::thread([&] {
        poster = std::this_thread::get_id();
        queue.post([] {});
        queue.post([] {});
    }).join();
    // The join above orders the poster's writes to the plain thread ids before these reads.
    EXPECT_EQ(wakes, 2);
    EXPECT_EQ(wokenOn, poster);
    queue.setWakeUp(nullptr);
    queue.post([] {});
    EXPECT_EQ(wakes, 2) << "no wake-up once it is taken away";
    EXPECT_EQ(queue.drain(), 3u);
}
