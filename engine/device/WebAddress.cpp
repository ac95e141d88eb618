/*
 * Tests an address in steps, first its characters, then the scheme, then the host, and returns the
 * first reason to refuse it, or an empty string when no test fails.
 */
#include "engine/device/WebAddress.h"

#include <cctype>

namespace engine {
namespace {

// Only s is folded, so prefix must be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

std::string webAddressProblem(std::string_view address) {
    if (address.empty()) return "the address is empty";
    // A leading dash would be read as an option by the program that opens it.
    if (address.front() == '-') return "the address starts with '-'";
    for (char c : address) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return "the address contains a control character";
    }
    size_t rest;
    if (startsWithNoCase(address, "https://")) rest = 8;
    else if (startsWithNoCase(address, "http://")) rest = 7;
    else return "only http and https addresses are allowed";
    std::string_view host = address.substr(rest);
    // With none of these characters present, find_first_of gives npos and substr keeps the whole
    // remainder.
    host = host.substr(0, host.find_first_of("/?#"));
    if (auto at = host.rfind('@'); at != std::string_view::npos) host = host.substr(at + 1);
    if (host.empty() || host.front() == ':') return "the address has no host";
    return {};
}

}  // namespace engine
