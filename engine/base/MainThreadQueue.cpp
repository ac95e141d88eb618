#include "engine/base/MainThreadQueue.h"

#include <exception>
#include <string>

#include "engine/base/Log.h"

namespace engine {

MainThreadQueue& MainThreadQueue::main() {
    // Never destroyed: the threads of process-wide services (the ad and consent stand-ins
    // live until the very end) may still post while the program's statics are torn down.
    static MainThreadQueue* const queue = new MainThreadQueue;
    return *queue;
}

void MainThreadQueue::post(std::function<void()> task) {
    if (!task) return;
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    if (wakeUp_) wakeUp_();
}

void MainThreadQueue::setWakeUp(std::function<void()> wakeUp) {
    std::lock_guard lock(mutex_);
    wakeUp_ = std::move(wakeUp);
}

size_t MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(tasks_);
    }
    for (auto& task : batch) {
        try {
            task();
        } catch (const std::exception& e) {
            logError(std::string("main-thread task failed: ") + e.what());
        } catch (...) {
            logError("main-thread task failed with an unknown exception");
        }
    }
    return batch.size();
}

size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

}  // namespace engine
