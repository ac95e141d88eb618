// One frame of a bank level's hall as the game ships it: the hall, its HUD, six
// customers walking back and forth at once and the doors opening and closing.
// Reports update time per frame and heap allocations per frame once running.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "ShippedLevel.h"

#include "bank/Gameplay.h"
#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "engine/base/Log.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneLoader.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Storage.h"
#include "presentation/CharacterMove.h"

static void BM_HallFrame(benchmark::State& state) {
    // A six-customer level of the bank family, its hall and HUD up.
    engine::Scene scene;
    bench::startShippedLevel(scene, 2, 59, {GameState::Gameplay, GameState::HUD}, 10);
    Gameplay* hall = Gameplay::Instance();
    if (!hall) {
        state.SkipWithError("no hall");
        return;
    }
    for (size_t i = 0; i < hall->customers.size(); ++i) {
        engine::SceneObject* figure = hall->customers[i].get();
        figure->setActive(true);
        CharacterMove* walk = figure->getComponents<CharacterMove>()[0];
        walk->type = TweenType::PingPong;
        walk->completeAction.wired.clear();  // walking to and fro, never stopping to point
        walk->playForward();
        hall->customerAnimators[i]->setBool("isWalk", true);
    }
    auto doors = [&] {
        if (!hall->isSequenceRunning("OpenDoors") && !hall->isSequenceRunning("CloseDoors")) hall->startSequence("OpenDoors");
    };
    doors();
    for (int i = 0; i < 120; ++i) scene.step(1 / 60.f);

    long long allocs = 0, frames = 0, restarts = 0;
    double travelled = 0;
    float lastX = hall->customers[0]->rect().anchoredPosition.x;
    for (auto _ : state) {
        if (!hall->isSequenceRunning("OpenDoors") && !hall->isSequenceRunning("CloseDoors")) {
            // A new door sequence is a new routine: once per customer in play, not per frame.
            state.PauseTiming();
            doors();
            ++restarts;
            state.ResumeTiming();
            continue;
        }
        long long before = bench::allocations();
        scene.step(1 / 60.f);
        allocs += bench::allocations() - before;
        ++frames;
        const float x = hall->customers[0]->rect().anchoredPosition.x;
        travelled += x > lastX ? x - lastX : lastX - x;
        lastX = x;
    }
    state.counters["objects"] = double(scene.objectCount());
    state.counters["stepping"] = double(scene.updatingComponents());
    state.counters["figures_walking"] = double(hall->customers.size());
    state.counters["walked_per_frame"] = frames ? travelled / double(frames) : 0;
    state.counters["door_restarts"] = double(restarts);
    state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0;
}
BENCHMARK(BM_HallFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
