#include "engine/device/Application.h"

#include <atomic>

#include "engine/base/Log.h"

namespace engine {
namespace {
std::atomic<bool> g_quitRequested{false};
}

void Application::quit() {
    if (!g_quitRequested.exchange(true)) logInfo("application: quit requested");
}

bool Application::quitRequested() { return g_quitRequested.load(); }

void Application::clearQuitRequest() { g_quitRequested.store(false); }

}  // namespace engine
