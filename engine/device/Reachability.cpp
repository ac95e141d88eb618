/*
 * Answers whether a network looks usable by asking three sources in turn: an override held in an
 * atomic, a configured callback, then the system's interface list. The first source with an
 * opinion ends the search. The callback is guarded by a mutex, so it can be replaced on one thread
 * while another asks.
 */
#include "engine/device/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <mutex>

namespace engine {
namespace {
// -1 no override, 0 unreachable, 1 reachable
std::atomic<int> g_override{-1};

struct Configured {
    std::mutex mutex;
    std::function<std::optional<bool>()> source;
};
// Built on first use, so a call made while other files' statics are still being constructed finds
// a ready mutex.
Configured& configured() {
    static Configured c;
    return c;
}

std::optional<bool> configuredAnswer() {
    std::function<std::optional<bool>()> source;
    {
        // Only the copy is made under the lock. The source runs after it is released, so it may
        // itself call setConfigured without deadlocking.
        std::lock_guard lock(configured().mutex);
        source = configured().source;
    }
    return source ? source() : std::nullopt;
}

// The cast holds only for an AF_INET6 address, so the caller must test the family first.
bool isLinkLocal(const sockaddr* address) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    return IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr);
}
}  // namespace

bool Reachability::isReachable() {
    int forced = g_override.load();
    if (forced >= 0) return forced == 1;
    if (auto setting = configuredAnswer()) return *setting;
    return anyInterfaceUp();
}

// The browser front end answers from the page instead (engine/backend/web).
__attribute__((weak)) bool Reachability::anyInterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
        // getifaddrs can list an interface without an address, and the family is read through this
        // pointer below.
        if (!i->ifa_addr) continue;
        unsigned flags = i->ifa_flags;
        if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK)) continue;
        int family = i->ifa_addr->sa_family;
        // Every interface that is up gets an IPv6 link-local address, network or not.
        if (family == AF_INET || (family == AF_INET6 && !isLinkLocal(i->ifa_addr))) found = true;
    }
    freeifaddrs(list);
    return found;
}

void Reachability::setOverride(std::optional<bool> reachable) { g_override.store(reachable ? (*reachable ? 1 : 0) : -1); }

void Reachability::setConfigured(std::function<std::optional<bool>()> source) {
    std::lock_guard lock(configured().mutex);
    configured().source = std::move(source);
}

}  // namespace engine
