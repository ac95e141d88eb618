/*
 * Keeps one open flag for the program under a mutex; it is no count, so a single open() undoes
 * several close() calls.
 */
#include "engine/base/StartGate.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace engine::startGate {
namespace {

struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = true;
};

Gate& gate() {
    static Gate g;
    return g;
}

}  // namespace

void close() {
    std::lock_guard lock(gate().mutex);
    gate().open = false;
}

void open() {
    {
        std::lock_guard lock(gate().mutex);
        gate().open = true;
    }
    gate().opened.notify_all();
}

bool isOpen() {
    std::lock_guard lock(gate().mutex);
    return gate().open;
}

bool waitOpen(double maxSeconds) {
    std::unique_lock lock(gate().mutex);
    // The flag is tested before any sleep and after each wake, so a spurious wake does not end the
    // wait.
    return gate().opened.wait_for(lock, std::chrono::duration<double>(maxSeconds), [] { return gate().open; });
}

}  // namespace engine::startGate
