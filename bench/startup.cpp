// Start-up: `teller-rush --headless --frames 1` with the shipped scene, from starting
// the process to its exit after the first frame (the exit's tear-down is counted too,
// so the figure is a little above the time to the first frame). Target: median under 50 ms.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// 0 on a clean exit, else the exit status (or 128 + the signal).
int runOnce(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&io, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&io);
    if (rc != 0) return 127;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return 127;
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    const std::string program = std::string(TR_BINARY_DIR) + "/teller-rush";
    if (access(program.c_str(), X_OK) != 0) {
        state.SkipWithError(("no " + program + ": build the teller-rush target first").c_str());
        return;
    }
    // Its own save folder, so the player's progress is never touched.
    char dir[] = "/tmp/tr-bench-startup-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("cannot make a temporary data folder");
        return;
    }
    const std::vector<std::string> args = {program, "--headless", "--frames", "1", "--data-dir", dir};
    for (auto _ : state) {
        int rc = runOnce(args);
        if (rc != 0) {
            state.SkipWithError(("teller-rush --headless --frames 1 ended with status " + std::to_string(rc) +
                                 ": the shipped scene does not start (run it by hand to see why)")
                                    .c_str());
            break;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace

BENCHMARK(BM_StartupToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(11)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
