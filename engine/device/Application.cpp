/*
 * Keeps the quit request as an atomic flag in the ApplicationState in force.
 */
#include "engine/device/Application.h"

#include "engine/base/InForce.h"
#include "engine/base/Log.h"

namespace engine {
namespace {
std::atomic<bool>& requested() { return InForce<ApplicationState>::get().quitRequested; }
}  // namespace

void Application::quit() {
    // exchange returns the old value, so repeated calls log once until the request is cleared.
    if (!requested().exchange(true)) logInfo("application: quit requested");
}

bool Application::quitRequested() { return requested().load(); }

void Application::clearQuitRequest() { requested().store(false); }

}  // namespace engine
