// The bank counter at its busiest, as the game ships it: a payout with a dozen notes in
// the air, the next customer walking, the customer timer running under the HUD. Reports
// update time and heap allocations per frame once running, and the time to draw that
// screen at 1280×720 in the software and the accelerated renderer.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "AcceleratedTarget.h"
#include "AllocationCounter.h"
#include "app/Description.h"
#include "bank/BankCounter.h"
#include "props/Clone.h"
#include "core/GameManager.h"
#include "core/GameSession.h"
#include "core/MenuManager.h"
#include "engine/backend/sdl/OffscreenCanvas.h"
#include "engine/backend/sdl/SceneRenderer.h"
#include "engine/backend/sdl/SdlLibraries.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneLoader.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Graphic.h"
#include "presentation/CharacterMove.h"
#include "presentation/TransitionMove.h"
#include "screens/HUD.h"

// Builds one bank-counter scene in steady motion and measures it three ways. Every benchmark calls
// the same builder, which returns a scene already warmed up, or null with a reason that becomes
// the skip message. The update benchmark steps the scene inside its timed loop; the two draw
// benchmarks leave it unstepped, so each pass draws the same moment. The counter and HUD are
// reached through their Instance() calls, so those are read only once the builder has succeeded.
[[maybe_unused]] static const bool g_described = (engine::AppDescription::use(app::description()), true);

namespace {

constexpr int kNotesFlying = 12;

// The shipped scene with a six-customer bank level at the counter, mid-payout.
std::unique_ptr<engine::Scene> busyCounter(std::string* error) {
    // Memory storage is chosen before the scene loads, so loading and every later step run on it.
    engine::Storage::useMemory();
    auto scene = std::make_unique<engine::Scene>();
    scene->scheduler().reserve(256, 256);
    engine::SceneLoader::loadScene(*scene, engine::Resources::path("scene/main.json"));
    for (int i = 0; i < 10; ++i) scene->step(1 / 60.f);
    GameManager& gm = GameManager::require();
    // Category, level and the six customers are in place before the counter is pushed, so the
    // screen opens on this level.
    gm.currentCategory = 2;
    gm.currentLevel = 59;
    GameSession::of(*scene).customers = {50, 51, 52, 53, 54, 55};
    MenuManager& menus = MenuManager::require();
    menus.PopMenuToState(GameState::MainMenu);
    menus.PushMenu(GameState::BankCounter);
    menus.PushMenu(GameState::HUD);
    // 240 steps of 1/60 s make four seconds of game time.
    for (int i = 0; i < 60 * 4; ++i) scene->step(1 / 60.f);  // the first customer walks up
    BankCounter* counter = BankCounter::Instance();
    HUD* hud = HUD::Instance();
    // Returning null destroys the half-prepared scene; callers test the pointer and pass the text
    // on.
    if (!counter || !hud) {
        *error = "no counter or HUD";
        return nullptr;
    }
    hud->customerTime = 100000;  // the bar drains but never empties
    counter->activityNumber = 4;
    counter->customerCash = 1000000;
    counter->DetailsEntered();
    engine::SceneObject* note = counter->bankCash->find("Note10");
    // One copy is launched per step, so the twelve start over 12/60 = 0.2 s and are spread along
    // their path instead of moving as one.
    for (int i = 0; i < kNotesFlying; ++i) {
        note->getComponent<Clone>()->ToCustomer();
        scene->step(1 / 60.f);
    }
    // The copies fly to and fro, never landing; the next customer walks to and fro.
    for (const auto& c : counter->clones)
        if (auto* move = c->getComponent<TransitionMove>()) {
            move->type = TweenType::PingPong;
            // With the wired actions cleared, reaching an end no longer sets off what the game had
            // attached to it, so the number of copies can hold steady.
            move->completeAction.wired.clear();
        }
    engine::SceneObject* next = counter->customers[1].get();
    next->setActive(true);
    // The first CharacterMove is the one driven. Its type and actions are changed before
    // playForward, so the walk begins already looping.
    CharacterMove* walk = next->getComponents<CharacterMove>()[0];
    walk->type = TweenType::PingPong;
    walk->completeAction.wired.clear();
    walk->playForward();
    counter->customerAnimators[1]->setBool("isWalk", true);
    // Two more seconds of steps, so first-time work is over before anything is measured.
    for (int i = 0; i < 120; ++i) scene->step(1 / 60.f);
    return scene;
}

// The movement counters show that the timed frames were busy: a zero for the note or the walker
// would mean the time belongs to a still screen.
void BM_CounterFrame(benchmark::State& state) {
    std::string error;
    auto scene = busyCounter(&error);
    if (!scene) {
        state.SkipWithError(error.c_str());
        return;
    }
    HUD* hud = HUD::Instance();
    const float fillBefore = hud->fill();
    BankCounter* counter = BankCounter::Instance();
    engine::SceneObject* note = counter->clones.front().get();
    engine::SceneObject* walker = counter->customers[1].get();
    long long allocs = 0, frames = 0;
    double noteMoved = 0, walked = 0;
    engine::Vec2 lastNote = note->rect().anchoredPosition, lastWalker = walker->rect().anchoredPosition;
    for (auto _ : state) {
        // The count is read right around the step, so only the step's own allocations are added.
        long long before = bench::allocations();
        scene->step(1 / 60.f);
        allocs += bench::allocations() - before;
        ++frames;
        const engine::Vec2 n = note->rect().anchoredPosition, w = walker->rect().anchoredPosition;
        // Absolute differences, because both go to and fro: 4 units up and 4 back add up to 8,
        // where signed ones would cancel to 0.
        noteMoved += std::abs(n.y - lastNote.y);
        walked += std::abs(w.x - lastWalker.x);
        lastNote = n;
        lastWalker = w;
    }
    state.counters["note_moved_per_frame"] = frames ? noteMoved / double(frames) : 0;
    state.counters["walked_per_frame"] = frames ? walked / double(frames) : 0;
    state.counters["notes_flying"] = double(BankCounter::Instance()->clones.size());
    // How far the bar fell over the whole run: from 0.98 to 0.95 gives 0.03.
    state.counters["timer_drained"] = double(fillBefore - hud->fill());
    state.counters["objects"] = double(scene->objectCount());
    state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0;
}
BENCHMARK(BM_CounterFrame)->Unit(benchmark::kMicrosecond);

void BM_CounterDrawSoftware(benchmark::State& state) {
    std::string error;
    auto canvas = engine::sdl::OffscreenCanvas::create(1280, 720, &error);
    // The scene is built only if the canvas exists, so the error text is that of the first thing
    // to fail.
    auto scene = canvas ? busyCounter(&error) : nullptr;
    if (!scene) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 3; ++i) canvas->draw(*scene);
    for (auto _ : state) canvas->draw(*scene);
    state.counters["draw_calls"] = canvas->renderer().drawCalls();
}
BENCHMARK(BM_CounterDrawSoftware)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_CounterDrawAccelerated(benchmark::State& state) {
    bench::AcceleratedTarget gpu;
    std::string error;
    auto scene = gpu ? busyCounter(&error) : nullptr;
    if (!scene) {
        // A target that did not come up has its own error text; otherwise the builder's applies.
        state.SkipWithError(gpu ? error.c_str() : gpu.error.c_str());
        return;
    }
    // Declared after the target, so it is destroyed before the SDL renderer it draws with.
    engine::sdl::SceneRenderer renderer(gpu.renderer);
    gpu.timeFrames(state, [&] { renderer.draw(*scene); });
}
BENCHMARK(BM_CounterDrawAccelerated)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
