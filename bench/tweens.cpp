// One frame of 1,000 running transition tweens (all six kinds, ping-ponging, with a
// wired completion listener). Reports time per frame and heap allocations per frame:
// the step should allocate nothing, turns included.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "app/Description.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "presentation/CharacterMove.h"
#include "presentation/TransitionAlpha.h"
#include "presentation/TransitionColor.h"
#include "presentation/TransitionMove.h"
#include "presentation/TransitionRotate.h"
#include "presentation/TransitionScale.h"

// Laid out as the game is: its description in force.
[[maybe_unused]] static const bool g_described = (engine::AppDescription::use(app::description()), true);

namespace {

// One instance listens to all the tweens, so its count is the total of their completions. It
// declines frame updates, which keeps its own work out of the measured step.
class TurnCounter : public engine::Component {
    TR_COMPONENT(TurnCounter)
public:
    long long turns = 0;
    void Turned() { ++turns; }
    bool wantsUpdate() const override { return false; }
};

// T needs the shared tween fields set below. The typed pointer is returned so that the caller can
// set the target, whose type differs by kind, before the first step.
template <class T>
T* addTween(engine::SceneObject* o, TurnCounter* counter, float duration) {
    T* t = o->addComponent<T>();
    t->type = TweenType::PingPong;
    t->oneTime = false;
    t->duration = duration;
    // Picks one of three easings from the duration in tenths: 0.5 s gives 5 % 3 = 2.
    t->easing = EaseType(int(duration * 10) % 3);
    // The listener is looked up by name, so the string must match the one registered with
    // TR_REFLECT.
    t->completeAction.wired.push_back({engine::Ref<engine::Component>(counter), counter->typeInfo().findOp("Turned"), {}});
    return t;
}

}  // namespace

TR_REFLECT(TurnCounter, engine::Component) { t.op("Turned", &TurnCounter::Turned); }

static void BM_TransitionTweensFrame(benchmark::State& state) {
    engine::Scene scene;
    auto* counter = scene.createObject("Counter")->addComponent<TurnCounter>();
    constexpr int kTweens = 1000;
    for (int i = 0; i < kTweens; ++i) {
        auto* o = scene.createObject("Tweened");
        o->addComponent<engine::Image>();
        // Sixteen durations from 0.5 to 2.0 s spread the turns over many frames. As 6 and 16 are
        // both even, each kind meets only eight of them: the even cases get 0.5, 0.7 and so on to
        // 1.9.
        float duration = 0.5f + float(i % 16) * 0.1f;
        switch (i % 6) {
            case 0: addTween<TransitionMove>(o, counter, duration)->to = {200, 100}; break;
            case 1: addTween<CharacterMove>(o, counter, duration)->to = {-300, 0}; break;
            case 2: addTween<TransitionScale>(o, counter, duration)->to = {2, 2, 1}; break;
            // No target is set here, so this kind keeps its default.
            case 3: addTween<TransitionAlpha>(o, counter, duration); break;
            case 4: addTween<TransitionColor>(o, counter, duration)->to = {1, 0, 0, 1}; break;
            case 5: addTween<TransitionRotate>(o, counter, duration)->to = 90; break;
        }
    }
    // Warm up: first runs and the frame lists settle.
    for (int i = 0; i < 120; ++i) scene.step(1 / 60.f);

    long long before = bench::allocations();
    // Turns made during the warm-up are already counted, so they are subtracted later.
    long long turnsBefore = counter->turns;
    long long frames = 0;
    for (auto _ : state) {
        scene.step(1 / 60.f);
        ++frames;
    }
    // Read before the counters are filled in, since adding those map entries allocates too.
    long long allocs = bench::allocations() - before;
    double perFrame = frames ? double(allocs) / double(frames) : 0;
    state.counters["tweens"] = kTweens;
    state.counters["turns_per_frame"] = frames ? double(counter->turns - turnsBefore) / double(frames) : 0;
    state.counters["allocs_per_frame"] = perFrame;
    // The library may call this function several times while it settles the iteration count, so
    // the line can appear more than once.
    std::printf("%d transition tweens: %lld frames, %.3f heap allocations per frame\n", kTweens, frames, perFrame);
}
BENCHMARK(BM_TransitionTweensFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

BENCHMARK_MAIN();
