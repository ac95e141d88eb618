// One frame of a large scene: 5,000 objects, 2,000 frame-stepping components,
// 500 pending delayed calls and 500 running sequences. Reports time per frame and
// heap allocations per frame (the steady state should allocate nothing).
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/Description.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Scene.h"

// Laid out as the game is: its description in force.
[[maybe_unused]] static const bool g_described = (engine::AppDescription::use(app::description()), true);

namespace {

class Spinner : public engine::Component {
    TR_COMPONENT(Spinner)
public:
    float angle = 0;
    int fired = 0;
    void onUpdate(float dt) override {
        angle += dt * 90.0f;
        rect().localEulerAngles.z = angle;
    }
    void Fire() {
        ++fired;
        callLater("Fire", 30.0f);  // stays pending for the whole run, rescheduled as it fires
    }
    engine::Sequence Pulse() {
        for (;;) {
            co_await engine::wait(0.25f);
            rect().localScale.x = rect().localScale.x > 1 ? 1.0f : 1.05f;
        }
    }
};

class Idle : public engine::Component {
    TR_COMPONENT(Idle)
public:
    bool wantsUpdate() const override { return false; }
};

}  // namespace

TR_REFLECT(Spinner, engine::Component) {
    t.op("Fire", &Spinner::Fire);
    t.sequence("Pulse", &Spinner::Pulse);
}
TR_REFLECT(Idle, engine::Component) {}

static void BM_SceneFrame(benchmark::State& state) {
    engine::Scene scene;
    scene.scheduler().reserve(1024, 1024);
    std::vector<Spinner*> spinners;
    engine::SceneObject* group = nullptr;
    for (int i = 0; i < 5000; ++i) {
        if (i % 50 == 0) group = scene.createObject("Group" + std::to_string(i / 50));
        auto* o = scene.createObject("Object" + std::to_string(i), group);
        if (i % 5 < 2) spinners.push_back(o->addComponent<Spinner>());
        else o->addComponent<Idle>();
    }
    for (int i = 0; i < 500; ++i) {
        spinners[size_t(i)]->callLater("Fire", 30.0f + float(i) * 0.01f);
        spinners[size_t(i) + 500]->startSequence("Pulse");
    }
    // Warm up: first runs, vector growth.
    for (int i = 0; i < 120; ++i) scene.step(1 / 60.f);

    long long before = bench::allocations();
    long long frames = 0;
    for (auto _ : state) {
        scene.step(1 / 60.f);
        ++frames;
    }
    long long allocs = bench::allocations() - before;
    state.counters["objects"] = double(scene.objectCount());
    state.counters["stepping"] = double(scene.updatingComponents());
    state.counters["pending_calls"] = double(scene.scheduler().pendingCalls());
    state.counters["sequences"] = double(scene.scheduler().runningSequences());
    state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0;
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

BENCHMARK_MAIN();
