#include "engine/device/WebOpener.h"

#include <mutex>

#include "engine/base/Log.h"
#include "engine/device/WebAddress.h"

namespace engine {
namespace {

std::mutex g_launcherMutex;
WebOpener::Launcher g_launcher;

}  // namespace

bool WebOpener::open(const std::string& address) {
    if (std::string problem = webAddressProblem(address); !problem.empty()) {
        logWarning("web opener: refused to open an address: " + problem);
        return false;
    }
    Launcher launcher;
    {
        std::lock_guard lock(g_launcherMutex);
        launcher = g_launcher;
    }
    return launcher ? launcher(address) : launchDefault(address);
}

WebOpener::Launcher WebOpener::setLauncher(Launcher launcher) {
    std::lock_guard lock(g_launcherMutex);
    Launcher previous = std::move(g_launcher);
    g_launcher = std::move(launcher);
    return previous;
}

RecordingWebOpener::RecordingWebOpener() {
    previous_ = WebOpener::setLauncher([this](const std::string& address) {
        opened_.push_back(address);
        return true;
    });
}

RecordingWebOpener::~RecordingWebOpener() { WebOpener::setLauncher(std::move(previous_)); }

}  // namespace engine
