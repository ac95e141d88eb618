#pragma once
// Which web addresses the game hands to a browser or fetches. Addresses come from
// the deployment settings, which a packager edits, so they are checked every time.
#include <string>
#include <string_view>

namespace engine {

// Empty when `address` is an http or https address with a host that is safe to pass
// as a single program argument; otherwise a short reason (it never repeats the address).
std::string webAddressProblem(std::string_view address);

inline bool isWebAddress(std::string_view address) { return webAddressProblem(address).empty(); }

}  // namespace engine
