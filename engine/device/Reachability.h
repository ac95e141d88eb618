#pragma once
// Whether the device can reach a network, asked before fetching the consent text.
// It only says whether an outside interface is up; a fetch can still fail.
#include <functional>
#include <optional>

namespace engine {

class Reachability {
public:
    // In order: a test override, the configured answer when it gives one, then the
    // device's interfaces.
    static bool isReachable();

    // Native answer: some interface other than loopback is up and running with an
    // IPv4 or a routable IPv6 address.
    static bool anyInterfaceUp();

    // Forces the answer (tests, stand-ins); std::nullopt returns to the normal rules.
    static void setOverride(std::optional<bool> reachable);

    // Where the game's own answer comes from (its deployment settings), asked on every
    // call; nullopt from it, or no source, leaves the question to the device.
    static void setConfigured(std::function<std::optional<bool>()> source);
};

}  // namespace engine
