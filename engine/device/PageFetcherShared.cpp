// What the native fetcher (libcurl on a worker thread) and the browser's (the page's
// fetch) share: results are delivered on the main thread's queue, and only while the
// fetcher that asked is alive.
#include "engine/device/PageFetcher.h"

#include <cctype>

namespace engine {

bool isSecureAddress(const std::string& address) {
    static constexpr char kScheme[] = "https:";
    if (address.size() < sizeof kScheme - 1) return false;
    for (size_t i = 0; i + 1 < sizeof kScheme; ++i)
        if (std::tolower(static_cast<unsigned char>(address[i])) != kScheme[i]) return false;
    return true;
}

void PageFetcher::deliver(Done done, PageResult result) {
    if (!done) return;
    queue_.post([alive = alive_, done = std::move(done), result = std::move(result)] {
        if (alive->load()) done(result);
    });
}

}  // namespace engine
