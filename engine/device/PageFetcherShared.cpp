// What the native fetcher (libcurl on a worker thread) and the browser's (the page's
// fetch) share: results are delivered on the main thread's queue, and only while the
// fetcher that asked is alive.
#include "engine/device/PageFetcher.h"

namespace engine {

void PageFetcher::deliver(Done done, PageResult result) {
    if (!done) return;
    queue_.post([alive = alive_, done = std::move(done), result = std::move(result)] {
        if (alive->load()) done(result);
    });
}

}  // namespace engine
