// Natively a checked address goes to the desktop's opener, xdg-open, as a single
// argument and never through a shell. The browser build opens a new tab instead
// (engine/backend/web).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "engine/device/WebOpener.h"

extern char** environ;

namespace engine {

bool WebOpener::launchDefault(const std::string& address) {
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
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            logWarning("web opener: xdg-open exited with status " + std::to_string(WEXITSTATUS(status)));
    }).detach();
    return true;
}

}  // namespace engine
