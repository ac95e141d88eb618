/*
 * Runs delayed tasks on one thread from a map ordered by due time. A call to after() inserts under
 * the mutex and wakes the thread, which sleeps until the earliest entry is due, takes it out and
 * runs it. Destruction raises the stop flag, clears the map and joins, so it waits for a task
 * already running.
 */
#include "engine/device/TimedWorker.h"

#include <exception>

#include "engine/base/Log.h"

namespace engine {
using engine::logError;

TimedWorker::TimedWorker(std::string name) : name_(std::move(name)), thread_([this] { run(); }) {}

TimedWorker::~TimedWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        tasks_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void TimedWorker::after(double delaySeconds, std::function<void()> task) {
    if (!task) return;
    auto due = Clock::now() +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delaySeconds > 0 ? delaySeconds : 0));
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        // The sequence number breaks ties: two tasks with the same due time get keys such as (due,
        // 4) and (due, 5) and run in that order.
        tasks_.emplace(std::make_pair(due, sequence_++), std::move(task));
    }
    // The new task may be due before the one the worker is sleeping towards, so the worker must
    // look again.
    wake_.notify_all();
}

void TimedWorker::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (tasks_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto first = tasks_.begin();
        if (first->first.first > Clock::now()) {
            // A copy: the wait reads its deadline again on waking, when the task may be gone.
            const Clock::time_point due = first->first.first;
            wake_.wait_until(lock, due);
            continue;
        }
        std::function<void()> task = std::move(first->second);
        tasks_.erase(first);
        // Unlocked so that the task can call after() without deadlocking.
        lock.unlock();
        try {
            task();
        } catch (const std::exception& e) {
            logError(name_ + ": background task failed: " + e.what());
        } catch (...) {
            logError(name_ + ": background task failed with an unknown exception");
        }
        lock.lock();
    }
}

}  // namespace engine
