#pragma once
// Work handed to the game's main thread from other threads (the page fetcher's
// worker, the advertising networks' callbacks). Everything the game touches runs
// on the main thread and takes no locks, so anything that starts elsewhere is
// posted here and runs when the main loop drains the queue.
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    MainThreadQueue() = default;
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // The queue the engine's main loop drains. Services deliver here unless told otherwise.
    static MainThreadQueue& main();

    // Safe from any thread. The task runs on the thread that next calls drain().
    void post(std::function<void()> task);

    // Runs, in posting order, every task posted before this call; tasks posted while
    // draining wait for the next call. The engine's main loop calls this once per
    // frame on the main thread, before the frame's steps. A task that throws is
    // logged and the remaining tasks still run. Returns how many tasks ran.
    size_t drain();

    size_t pending() const;

    // Called on the posting thread after every post, so that a main loop asleep until
    // input wakes for the task. Empty: nothing is called.
    void setWakeUp(std::function<void()> wakeUp);

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
    std::function<void()> wakeUp_;
};

}  // namespace engine
