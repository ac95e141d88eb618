/*
 * Holds one process-wide description in a function-local static, built on first use; use()
 * replaces it whole.
 */
#include "engine/base/AppDescription.h"

namespace engine {
namespace {
AppDescription& inForce() {
    static AppDescription d;
    return d;
}
}  // namespace

const AppDescription& AppDescription::current() { return inForce(); }

void AppDescription::use(AppDescription description) { inForce() = std::move(description); }

}  // namespace engine
