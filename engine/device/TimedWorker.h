#pragma once
// Runs tasks once their time has come: natively on one background thread of its own, in
// the browser as page timeouts on the page's one thread (the web back end). The local
// ad and consent stand-ins answer through it, so their reports arrive later and, natively,
// on another thread, as an outside service's would.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace engine {

class TimedWorker {
public:
    explicit TimedWorker(std::string name);
    // Drops the tasks not yet due and joins the thread.
    ~TimedWorker();
    TimedWorker(const TimedWorker&) = delete;
    TimedWorker& operator=(const TimedWorker&) = delete;

    // Runs `task` on the worker thread after `delaySeconds` (negative counts as 0).
    // Tasks due at the same moment run in the order they were scheduled.
    void after(double delaySeconds, std::function<void()> task);

    std::thread::id threadId() const { return thread_.get_id(); }

private:
    void run();

    using Clock = std::chrono::steady_clock;
    std::string name_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<std::pair<Clock::time_point, uint64_t>, std::function<void()>> tasks_;
    uint64_t sequence_ = 0;
    bool stopping_ = false;
    std::thread thread_;  // last, so it starts after everything above exists
};

}  // namespace engine
