// Drawing costs: process start to the game's first frame drawn offscreen by the software
// renderer (target under 100 ms), the same through `teller-rush --headless --screenshot`
// with its peak memory (target under 64 MB), and one frame of a busy 1280×720 screen
// (150 sprites, 30 texts) in the software and the accelerated renderer, with heap
// allocations per frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "AcceleratedTarget.h"
#include "AllocationCounter.h"
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "app/Description.h"
#include "engine/backend/Runtime.h"
#include "engine/backend/sdl/OffscreenCanvas.h"
#include "engine/backend/sdl/SceneRenderer.h"
#include "engine/backend/sdl/SdlLibraries.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneLoader.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Graphic.h"

// Laid out as the game is: its description in force.
[[maybe_unused]] static const bool g_described = (engine::AppDescription::use(app::description()), true);

namespace {
// Set during static initialisation, before main runs, so times taken from it include the rest of
// that stage. It comes after g_described in this file, so registering the description is not
// counted.
const auto g_processStart = std::chrono::steady_clock::now();

using engine::Vec2;

// A busy screen: a backdrop, 150 sprites of the UI kit in a grid (every tenth turned,
// a few fading), 30 texts, some with outlines.
void buildBusyScreen(engine::Scene& scene) {
    // Ten names, matching the i % 10 that picks one below.
    const char* art[] = {"ui/coin",       "ui/candy", "ui/ice_cream",         "ui/star_gold",
                         "ui/star_empty", "ui/lock",  "ui/button_round_blue", "ui/button_round_green",
                         "ui/pause",      "ui/home"};
    auto* bg = scene.createObject("Background");
    bg->rect().sizeDelta = {1280, 720};
    bg->addComponent<engine::Image>()->color = {0.55f, 0.59f, 0.67f, 1};
    for (int i = 0; i < 150; ++i) {
        auto* o = scene.createObject("Sprite" + std::to_string(i));
        // Fifteen columns 85 apart and ten rows 62 apart. Sprite 37 is in column 7, row 2: x =
        // -600 + 595 = -5, y = 300 - 124 = 176. At 64 units square, neighbours in a row stay apart
        // while rows overlap by 2.
        o->rect().anchoredPosition = {-600.0f + float(i % 15) * 85, 300.0f - float(i / 15) * 62};
        o->rect().sizeDelta = {64, 64};
        // The same remainder picks the picture, so the fifteen turned sprites are all coins.
        if (i % 10 == 0) o->rect().localEulerAngles.z = 15;
        auto* img = o->addComponent<engine::Image>();
        img->sprite = art[i % 10];
        // Multiples of 7 from 0 to 147: 22 translucent sprites, spread over different pictures.
        if (i % 7 == 0) img->color.a = 0.6f;
    }
    for (int i = 0; i < 30; ++i) {
        auto* o = scene.createObject("Text" + std::to_string(i));
        // Three columns and ten rows. Text 14 is in column 2, row 4: x = -450 + 900 = 450, y = 320
        // - 264 = 56.
        o->rect().anchoredPosition = {-450.0f + float(i % 3) * 450, 320.0f - float(i / 3) * 66};
        o->rect().sizeDelta = {400, 50};
        auto* t = o->addComponent<engine::Text>();
        // The number makes each of the 30 strings different, so no two texts can share one
        // laid-out string.
        t->text = "Customer " + std::to_string(i + 1) + ": 120 coins";
        t->fontSize = 26;
        // Remainder 0 is the left column, so ten texts are white with an outline and the other
        // twenty are dark without one.
        if (i % 3 == 0) {
            t->outlineWidth = 3;
            t->color = {1, 1, 1, 1};
        } else {
            t->color = {0.17f, 0.13f, 0.25f, 1};
        }
    }
}

// The scene is built once and never stepped, so the time is that of drawing alone.
void BM_FrameSoftware(benchmark::State& state) {
    std::string error;
    auto canvas = engine::sdl::OffscreenCanvas::create(1280, 720, &error);
    if (!canvas) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::Scene scene;
    buildBusyScreen(scene);
    for (int i = 0; i < 3; ++i) canvas->draw(scene);  // rasters and glyphs made once
    // Read after the three warm-up draws, which keeps first-use allocations out of the average.
    long long before = bench::allocations(), frames = 0;
    for (auto _ : state) {
        canvas->draw(scene);
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? double(bench::allocations() - before) / double(frames) : 0;
    state.counters["draw_calls"] = canvas->renderer().drawCalls();
}
BENCHMARK(BM_FrameSoftware)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The window's renderer (bench/AcceleratedTarget.h).
void BM_FrameAccelerated(benchmark::State& state) {
    bench::AcceleratedTarget gpu;
    if (!gpu) {
        state.SkipWithError(gpu.error.c_str());
        return;
    }
    engine::sdl::SceneRenderer renderer(gpu.renderer);
    engine::Scene scene;
    buildBusyScreen(scene);
    // The timing loop is inside timeFrames; the lambda supplies one frame's drawing.
    gpu.timeFrames(state, [&] { renderer.draw(scene); });
}
BENCHMARK(BM_FrameAccelerated)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Keeps fractions of a millisecond, from a clock that never runs backwards.
double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// This process: from its start to the shipped scene loaded, stepped once and drawn,
// as `teller-rush --headless` does it, all caches cold.
void firstFrameInProcess() {
    std::string error;
    auto canvas = engine::sdl::OffscreenCanvas::create(1280, 720, &error);
    if (!canvas) {
        std::printf("first frame in process: skipped (%s)\n", error.c_str());
        return;
    }
    engine::setLogThreshold(engine::LogLevel::Error);
    engine::Storage::useMemory();
    double loaded = 0;
    {
        // The inner block destroys the runtime while the canvas still exists and before the log
        // threshold is put back.
        engine::Runtime runtime;
        try {
            engine::SceneLoader::loadScene(runtime.scene(), engine::Resources::path("scene/main.json"));
        } catch (const std::exception& e) {
            std::printf("first frame in process: the shipped scene does not load: %s\n", e.what());
            return;
        }
        // Both figures count from the same start, so their difference is the cost of the first
        // step and draw: 80 ms in all with 60 ms at load leaves 20 ms.
        loaded = msSince(g_processStart);
        runtime.frame(engine::Runtime::kFixedStep);
        canvas->draw(runtime.scene());
        std::printf(
            "first frame in process (shipped scene, software, offscreen): %.1f ms from process start, "
            "the scene loaded at %.1f ms (target < 100)\n",
            msSince(g_processStart), loaded);
    }
    engine::setLogThreshold(engine::LogLevel::Info);
}

// ok stays false until all runs have succeeded, so figures from an early return can be told from
// real ones.
struct RunFigures {
    double medianMs = 0;
    double peakMb = 0;
    bool ok = false;
};

// The game itself, start to exit, seven times: the median time and the peak resident memory.
RunFigures runGame(const std::filesystem::path& exe, const std::vector<std::string>& extra, const std::string& needFile) {
    // The process id keeps two benchmarks running at once apart. All seven runs share this folder,
    // so whatever the first leaves there is present for the next.
    std::string data = (std::filesystem::temp_directory_path() / ("bench_render_data_" + std::to_string(getpid()))).string();
    std::vector<std::string> args = {exe.string(), "--headless", "--frames", "1", "--data-dir", data};
    args.insert(args.end(), extra.begin(), extra.end());
    // These pointers lead into the strings of args, which must not change from here on. execv
    // needs the null at the end.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<double> times;
    long peakKb = 0;
    RunFigures out;
    for (int i = 0; i < 7; ++i) {
        // Taken before the fork, so each time covers fork, exec, the run itself and collecting the
        // child.
        auto t0 = std::chrono::steady_clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            // execv returns only on failure. _exit then ends the child without running exit
            // handlers or flushing output buffers copied from the parent, and 127 reaches the
            // parent as a failed run.
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        // wait4 gives the resource use of this one child along with its status.
        if (pid < 0 || wait4(pid, &status, 0, &usage) < 0) return out;
        // An empty needFile turns the file check off. A child ended by a signal has no exit code
        // and is printed as -1.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || (!needFile.empty() && !std::filesystem::exists(needFile))) {
            std::printf("%s exited with status %d\n", exe.c_str(), WIFEXITED(status) ? WEXITSTATUS(status) : -1);
            return out;
        }
        times.push_back(msSince(t0));
        // The highest of the seven peaks is kept, not their median. Linux reports kilobytes, so
        // 51200 becomes 50 MB below.
        peakKb = std::max(peakKb, long(usage.ru_maxrss));
    }
    // With an error code passed in, a failed removal does not throw and the figures still count.
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    std::sort(times.begin(), times.end());
    // Index 3 of seven sorted times: 40, 41, 41, 42, 43, 44, 90 gives 42, so one slow cold run
    // does not shift the result.
    out.medianMs = times[times.size() / 2];
    out.peakMb = double(peakKb) / 1024.0;
    out.ok = true;
    return out;
}

void headlessScreenshotRuns() {
    std::filesystem::path exe = std::filesystem::path(TR_BINARY_DIR) / "teller-rush";
    if (!std::filesystem::exists(exe)) {
        std::printf("headless screenshot: skipped (%s not built)\n", exe.c_str());
        return;
    }
    std::string shot = (std::filesystem::temp_directory_path() / ("bench_render_" + std::to_string(getpid()) + ".png")).string();
    // The plain runs are the baseline: a median of 45 ms here and 60 ms with the screenshot puts
    // drawing and writing at 15 ms.
    RunFigures plain = runGame(exe, {}, "");
    RunFigures with = runGame(exe, {"--screenshot", shot}, shot);
    std::error_code ec;
    std::filesystem::remove(shot, ec);
    // Both sets are needed, since the second line subtracts one median from the other.
    if (!plain.ok || !with.ok) return;
    std::printf("teller-rush --headless --frames 1: median %.1f ms start to exit, peak RSS %.1f MB\n", plain.medianMs,
                plain.peakMb);
    std::printf(
        "  ... --screenshot FILE: median %.1f ms start to exit (drawing and writing the PNG: %.1f ms), "
        "peak RSS %.1f MB (target < 64)\n",
        with.medianMs, with.medianMs - plain.medianMs, with.peakMb);
}

}  // namespace

int main(int argc, char** argv) {
    // Must come first: its clock has been running since static initialisation, so any work placed
    // before it would be added to its figures and could warm the caches.
    firstFrameInProcess();
    headlessScreenshotRuns();
    // The library reads its flags only now, so a benchmark filter has no effect on the two reports
    // above.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
