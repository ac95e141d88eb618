// A whole level played by the autoplayer at fast speed, in process, as a multiple of real
// time: the simulated seconds of the level over the seconds it took. Goal: at least 1000x.
// Each round starts the game afresh on a new save, from the main menu.
// And the whole game, `teller-rush --headless --autoplay all --speed fast` as a process of
// its own, start and save included: the simulated seconds over the wall-clock seconds the
// process took. Goal: at least 2500x.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Boot.h"
#include "app/Description.h"
#include "app/autoplay/Autoplay.h"
#include "engine/base/Log.h"

namespace {

void BM_AutoplayFirstBankLevel(benchmark::State& state) {
    engine::AppDescription::use(app::description());
    char dir[] = "/tmp/tr-bench-autoplay-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("cannot make a temporary data folder");
        return;
    }
    app::autoplay::Options options;
    options.levels = {20};
    options.speed = app::autoplay::Speed::Fast;
    double simulated = 0, real = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(std::filesystem::path(dir) / "save.db");
        engine::BootOptions boot;
        boot.headless = true;
        boot.seed = 7;
        boot.dataDir = dir;
        std::string error;
        auto runtime = app::boot(boot, &error);
        if (!runtime) {
            state.SkipWithError(("the game does not start: " + error).c_str());
            break;
        }
        std::ostringstream lines;
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        app::autoplay::run(options, *runtime, lines);
        real += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += double(runtime->frameCount()) * engine::Runtime::kFixedStep;
        state.PauseTiming();
        runtime.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
    if (real > 0) state.counters["x_real_time"] = simulated / real;
    state.counters["simulated_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AutoplayFirstBankLevel)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AutoplayAllAsAProcess(benchmark::State& state) {
    const std::filesystem::path game = std::filesystem::path(TR_BINARY_DIR) / "teller-rush";
    char dir[] = "/tmp/tr-bench-autoplay-all-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("cannot make a temporary data folder");
        return;
    }
    const std::filesystem::path data = dir, dump = data / "dump.txt";
    double simulated = 0, real = 0;
    for (auto _ : state) {
        std::filesystem::remove(data / "save.db");
        const std::string command = "'" + game.string() + "' --headless --autoplay all --speed fast --seed 7 --data-dir '" +
                                    data.string() + "' --dump '" + dump.string() + "' > /dev/null 2>&1";
        auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        real += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::ifstream in(dump);
        std::string word;
        long frames = 0;
        if (status != 0 || !(in >> word >> frames) || word != "frames") {
            state.SkipWithError("the autoplayer did not win every level (or wrote no dump)");
            break;
        }
        simulated += double(frames) * engine::Runtime::kFixedStep;
    }
    std::filesystem::remove_all(data);
    if (real > 0) state.counters["x_real_time"] = simulated / real;
    state.counters["simulated_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AutoplayAllAsAProcess)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    engine::setLogThreshold(engine::LogLevel::Error);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
