/*
 * Keeps one process-wide callback in a function-local static, built on first use; setting replaces
 * it, and an empty one yields nothing.
 */
#include "engine/backend/Automation.h"

namespace engine {
namespace {
std::function<std::string()>& provider() {
    static std::function<std::string()> p;
    return p;
}
}  // namespace

void setStateProvider(std::function<std::string()> p) { provider() = std::move(p); }

std::optional<std::string> currentStateName() {
    if (!provider()) return std::nullopt;
    return provider()();
}

}  // namespace engine
