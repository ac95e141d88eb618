/*
 * Checks an address, drops quick repeats of it, then hands it to the installed launcher or, with
 * none, to launchDefault. The launcher, the clock and the time of each address's last opening
 * share one mutex, and replacing the launcher or the clock clears those times.
 */
#include "engine/device/WebOpener.h"

#include <map>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/device/WebAddress.h"

namespace engine {
namespace {

std::mutex g_launcherMutex;
WebOpener::Launcher g_launcher;
WebOpener::Clock g_clock;
std::map<std::string, std::chrono::steady_clock::time_point> g_lastOpened;

}  // namespace

bool WebOpener::open(const std::string& address) {
    if (std::string problem = webAddressProblem(address); !problem.empty()) {
        logWarning("web opener: refused to open an address: " + problem);
        return false;
    }
    Launcher launcher;
    {
        std::lock_guard lock(g_launcherMutex);
        // The clock is called with the mutex held, so it must not call back into WebOpener.
        const auto now = g_clock ? g_clock() : std::chrono::steady_clock::now();
        auto [last, first] = g_lastOpened.emplace(address, now);
        if (!first) {
            // A dropped repeat leaves the stored time alone. After an opening at 0 ms, a tap at
            // 600 ms is dropped and one at 1100 ms launches, as it is measured from 0.
            if (now - last->second < kSecondsBetween) return true;
            last->second = now;
        }
        launcher = g_launcher;
    }
    return launcher ? launcher(address) : launchDefault(address);
}

WebOpener::Launcher WebOpener::setLauncher(Launcher launcher) {
    std::lock_guard lock(g_launcherMutex);
    Launcher previous = std::move(g_launcher);
    g_launcher = std::move(launcher);
    g_lastOpened.clear();
    return previous;
}

void WebOpener::setClock(Clock clock) {
    std::lock_guard lock(g_launcherMutex);
    g_clock = std::move(clock);
    g_lastOpened.clear();
}

RecordingWebOpener::RecordingWebOpener() {
    previous_ = WebOpener::setLauncher([this](const std::string& address) {
        opened_.push_back(address);
        return true;
    });
}

// Nested recorders must end in reverse order, or an older launcher is put back over a newer one.
RecordingWebOpener::~RecordingWebOpener() { WebOpener::setLauncher(std::move(previous_)); }

}  // namespace engine
