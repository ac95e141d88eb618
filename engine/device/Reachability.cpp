#include "engine/device/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>

#include "engine/device/DeploymentSettings.h"

namespace engine {
namespace {
// -1 no override, 0 unreachable, 1 reachable
std::atomic<int> g_override{-1};

bool isLinkLocal(const sockaddr* address) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    return IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr);
}
}  // namespace

bool Reachability::isReachable() {
    int forced = g_override.load();
    if (forced >= 0) return forced == 1;
    if (auto setting = DeploymentSettings::current().network.reachable) return *setting;
    return anyInterfaceUp();
}

bool Reachability::anyInterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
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

}  // namespace engine
