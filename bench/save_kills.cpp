// The game's groups of saved keys under SIGKILL, for longer than the test runs
// it: a child saves level ends and purchases on a real save file and is killed
// at random moments; after every kill each group must read wholly as one save.
//   bench_save_kills                      (300 kills, save file under the build folder)
//   TR_SAVE_KILLS=1000 TR_BENCH_DIR=/some/dir bench_save_kills
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "tests/core/SaveKillLoop.h"

namespace {

namespace fs = std::filesystem;

int wantedKills() {
    const char* wanted = std::getenv("TR_SAVE_KILLS");
    int n = wanted ? std::atoi(wanted) : 0;
    return n > 0 ? n : 300;
}

void SaveKills(benchmark::State& state) {
    const char* base = std::getenv("TR_BENCH_DIR");
    std::string pattern = (fs::path(base && *base ? base : TR_BINARY_DIR) / "bench-kills-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no folder for the save file");
        return;
    }
    const fs::path dir = pattern;
    save_kills::Figures f;
    for (auto _ : state) f = save_kills::run(dir, wantedKills(), 20261224);
    std::error_code ec;
    fs::remove_all(dir, ec);

    state.counters["kills"] = f.kills;
    state.counters["half_written"] = f.halfWritten;
    state.counters["lost"] = f.lost;
    std::printf("kills: %d, groups found half-written: %d, finished saves lost: %d\n", f.kills, f.halfWritten, f.lost);
    if (!f.trouble.empty()) state.SkipWithError(f.trouble.c_str());
    else if (f.halfWritten || f.lost) state.SkipWithError("a group was half-written or a finished save lost");
}
BENCHMARK(SaveKills)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
