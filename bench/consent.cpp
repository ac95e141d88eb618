// The consent screen with a long page: one frame of the shipped scene drawn offscreen by
// the software renderer with the main menu alone, with the consent screen showing its
// built-in text, and with a 128 kB page on it (as the screen shows a fetched page, and
// straight into its text, which the renderer cuts to the panel itself). The frame with a
// long page should cost what the main menu's does. Before the frames: the first frame
// after each text arrives (where the text is laid out) and the peak memory after it,
// which should stay within 10 MB of the built-in text's.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "app/Description.h"
#include "engine/backend/Runtime.h"
#include "engine/backend/sdl/OffscreenCanvas.h"
#include "engine/base/Log.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneLoader.h"
#include "engine/device/Reachability.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Graphic.h"
#include "services/Consent.h"

[[maybe_unused]] static const bool g_described = (engine::AppDescription::use(app::description()), true);

namespace {

enum Shown { MainMenuOnly, BuiltInText, PageThroughTheScreen, PageStraightIntoTheText };

std::string longPage() {
    std::string page;
    while (page.size() < 128 * 1024) page += "We track how you play so that the game gets better for every player. ";
    return page;
}

double peakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

struct ConsentScene {
    std::unique_ptr<engine::sdl::OffscreenCanvas> canvas;
    std::unique_ptr<engine::Runtime> runtime;
    Consent* consent = nullptr;

    explicit ConsentScene(std::string* error) {
        canvas = engine::sdl::OffscreenCanvas::create(1280, 720, error);
        if (!canvas) return;
        engine::Storage::useMemory();
        engine::Reachability::setOverride(false);  // the built-in text, at once
        Consent::firstRunOnly = true;
        runtime = std::make_unique<engine::Runtime>();
        engine::SceneLoader::loadScene(runtime->scene(), engine::Resources::path("scene/main.json"));
        runtime->frame(engine::Runtime::kFixedStep);
        consent = runtime->scene().findObjectOfType<Consent>();
        if (!consent) *error = "the shipped scene has no consent screen";
    }
    ~ConsentScene() { engine::Reachability::setOverride(std::nullopt); }

    void show(Shown what) {
        engine::Text& message = *consent->mText;
        consent->object().setActive(what != MainMenuOnly);
        if (what == BuiltInText) message.text = Consent::boundedText(Consent::kBuiltInText);
        if (what == PageThroughTheScreen) message.text = Consent::boundedText(longPage());
        if (what == PageStraightIntoTheText) message.text = longPage();
    }
    double frameMs() {
        auto t0 = std::chrono::steady_clock::now();
        runtime->frame(engine::Runtime::kFixedStep);
        canvas->draw(runtime->scene());
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
};

void firstFramesAndMemory() {
    engine::setLogThreshold(engine::LogLevel::Error);
    std::string error;
    ConsentScene scene(&error);
    if (!error.empty()) {
        std::printf("consent screen: skipped (%s)\n", error.c_str());
        return;
    }
    scene.show(BuiltInText);
    double builtInMs = scene.frameMs();
    double builtInMb = peakMb();
    scene.show(PageThroughTheScreen);
    double pageMs = scene.frameMs();
    double pageMb = peakMb();
    scene.show(PageStraightIntoTheText);
    double rawMs = scene.frameMs();
    double rawMb = peakMb();
    std::printf(
        "consent screen, first frame after the text arrives: built-in text %.1f ms, 128 kB page %.1f ms, "
        "the same page straight into the text %.1f ms\n",
        builtInMs, pageMs, rawMs);
    std::printf(
        "  peak RSS: built-in text %.1f MB, with the 128 kB page %.1f MB (+%.1f, target <= +10), "
        "straight into the text %.1f MB (+%.1f)\n",
        builtInMb, pageMb, pageMb - builtInMb, rawMb, rawMb - builtInMb);
    engine::setLogThreshold(engine::LogLevel::Info);
}

void BM_ConsentFrame(benchmark::State& state) {
    engine::setLogThreshold(engine::LogLevel::Error);
    std::string error;
    ConsentScene scene(&error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto what = static_cast<Shown>(state.range(0));
    scene.show(what);
    scene.frameMs();
    for (auto _ : state) benchmark::DoNotOptimize(scene.frameMs());
    static const char* kLabels[] = {"main menu", "consent, built-in text", "consent, 128 kB page",
                                    "consent, 128 kB page straight into the text"};
    state.SetLabel(kLabels[state.range(0)]);
    engine::setLogThreshold(engine::LogLevel::Info);
}
BENCHMARK(BM_ConsentFrame)
    ->Arg(MainMenuOnly)
    ->Arg(BuiltInText)
    ->Arg(PageThroughTheScreen)
    ->Arg(PageStraightIntoTheText)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) {
    firstFramesAndMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
