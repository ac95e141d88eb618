#include "engine/device/WebOpener.h"

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"
#include "engine/device/WebAddress.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace engine {
namespace {

std::mutex g_launcherMutex;
WebOpener::Launcher g_launcher;

#ifdef __EMSCRIPTEN__
// The page has no programs to start: the browser back end installs a launcher that
// opens a new tab, and without one nothing is opened.
bool spawnBrowser(const std::string&) {
    logWarning("web opener: no way to open an address in this build");
    return false;
}
#else
bool spawnBrowser(const std::string& address) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener must not read the game's input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::string program = "xdg-open";
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        logWarning(std::string("web opener: cannot start xdg-open: ") + std::strerror(rc));
        return false;
    }
    // Reap the opener off the main thread so no zombie is left behind.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            logWarning("web opener: xdg-open exited with status " + std::to_string(WEXITSTATUS(status)));
    }).detach();
    return true;
}
#endif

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
    return launcher ? launcher(address) : spawnBrowser(address);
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
