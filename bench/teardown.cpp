// Taking a large scene down: 20k, 80k and 510k objects, each with a component.
//   Teardown       the scene goes away right after a load, every first run still pending
//   TeardownTimers the same after a frame, with 1,000 delayed calls pending on the last objects
//   ClearForLoad   a scene load clears the previous content (objects directly under the root)
//   DestroyFrame   every child of one container is destroyed in one frame
// Only the teardown itself is timed; "ns_per_object" should stay flat as the scene grows.
// A case whose per-object cost grows by more than half as much as the scene over the
// smallest size (at least 3 times) ends with an error and the program fails: a cost
// that grows with the square of the scene gives 4 times at 80k and 25 times at 510k.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "engine/scene/Reflect.h"
#include "engine/scene/Scene.h"

namespace {

class Part : public engine::Component {
    TR_COMPONENT(Part)
public:
    int destroyed = 0;
    void onDestroy() override { ++destroyed; }
    bool wantsUpdate() const override { return false; }
};

// Half of the objects frame-step, as in a playing screen.
class Mover : public engine::Component {
    TR_COMPONENT(Mover)
public:
    void onUpdate(float dt) override { rect().anchoredPosition.x += dt; }
    void Fire() {}
};

void fill(engine::Scene& scene, engine::SceneObject* parent, long long count) {
    for (long long i = 0; i < count; ++i) {
        auto* o = scene.createObject("Object" + std::to_string(i), parent);
        if (i % 2) o->addComponent<Mover>();
        else o->addComponent<Part>();
    }
}

using Clock = std::chrono::steady_clock;

bool g_grewTooFast = false;

// Times one teardown; the per-object figure is the mean over the iterations.
class Timing {
public:
    Timing(benchmark::State& state, std::string name) : state_(state), name_(std::move(name)) {}
    ~Timing() {
        const long long n = state_.range(0);
        state_.counters["objects"] = double(n);
        if (!runs_) return;
        const double perObject = total_ * 1e9 / double(runs_) / double(n);
        state_.counters["ns_per_object"] = perObject;
        // Sizes run smallest first.
        auto& [smallestSize, smallestCost] = smallest()[name_];
        if (smallestSize == 0) {
            smallestSize = n;
            smallestCost = perObject;
        } else if (perObject > std::max(3.0, double(n) / double(smallestSize) / 2) * smallestCost) {
            state_.SkipWithError("teardown grows faster than the scene");
            g_grewTooFast = true;
        }
    }
    template <class F>
    void time(F&& teardown) {
        auto t0 = Clock::now();
        teardown();
        double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state_.SetIterationTime(s);
        total_ += s;
        ++runs_;
    }

private:
    static std::map<std::string, std::pair<long long, double>>& smallest() {
        static std::map<std::string, std::pair<long long, double>> m;
        return m;
    }
    benchmark::State& state_;
    std::string name_;
    double total_ = 0;
    int runs_ = 0;
};

}  // namespace

TR_REFLECT(Part, engine::Component) {}
TR_REFLECT(Mover, engine::Component) { t.op("Fire", &Mover::Fire); }

// The whole scene goes; with timers, after a frame and with delayed calls on its last objects.
static void tearDownScene(benchmark::State& state, const char* name, size_t timers) {
    const long long n = state.range(0);
    Timing timing(state, name);
    for (auto _ : state) {
        auto scene = std::make_unique<engine::Scene>();
        fill(*scene, nullptr, n);
        if (timers) {
            scene->step(1 / 60.f);
            auto movers = scene->findObjectsOfType<Mover>();
            for (size_t i = movers.size() - timers; i < movers.size(); ++i) movers[i]->callLater("Fire", 100);
        }
        timing.time([&] { scene.reset(); });
    }
}

static void BM_Teardown(benchmark::State& state) { tearDownScene(state, "Teardown", 0); }
static void BM_TeardownTimers(benchmark::State& state) { tearDownScene(state, "TeardownTimers", 1000); }

static void BM_ClearForLoad(benchmark::State& state) {
    const long long n = state.range(0);
    Timing timing(state, "ClearForLoad");
    for (auto _ : state) {
        engine::Scene scene;
        fill(scene, nullptr, n);
        scene.step(1 / 60.f);
        timing.time([&] { scene.clearForLoad(); });
        if (scene.objectCount() != 0) state.SkipWithError("objects left after the load");
    }
}

static void BM_DestroyFrame(benchmark::State& state) {
    const long long n = state.range(0);
    Timing timing(state, "DestroyFrame");
    for (auto _ : state) {
        engine::Scene scene;
        engine::SceneObject* box = scene.createObject("Box");
        fill(scene, box, n);
        scene.step(1 / 60.f);
        timing.time([&] {
            for (const auto& child : box->children()) scene.destroy(child.get());
            scene.step(1 / 60.f);
        });
        if (box->childCount() != 0) state.SkipWithError("children left after the frame");
    }
}

// Each size is built anew for every run; three runs keep the 510k case short.
#define TEARDOWN_SIZES(bm) \
    BENCHMARK(bm)->Arg(20000)->Arg(80000)->Arg(510000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond)
TEARDOWN_SIZES(BM_Teardown);
TEARDOWN_SIZES(BM_TeardownTimers);
TEARDOWN_SIZES(BM_ClearForLoad);
TEARDOWN_SIZES(BM_DestroyFrame);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_grewTooFast ? 1 : 0;
}
