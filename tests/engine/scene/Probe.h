/*
 * Declares a component whose hooks, operations and sequences leave traces that a test can read
 * back. Lifecycle hooks append to the journal shared by all probes, so the order across several
 * objects shows up in one list, while operations and sequences change members of the single probe.
 * Some members throw on purpose, to exercise an update, an operation or a sequence that faults.
 */
#pragma once
// Test components that record what the scene did to them.
#include <string>
#include <vector>

#include "engine/scene/Event.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Scene.h"

namespace probe {

enum class Pace { Slow, Steady, Fast };

}  // namespace probe

TR_ENUM_NAMES(probe::Pace, "Slow", "Steady", "Fast");

namespace probe {

std::vector<std::string>& journal();

// Records every lifecycle call as "name:hook".
class Probe : public engine::Component {
    TR_COMPONENT(Probe)
public:
    std::string label = "?";
    int value = 0;
    float speed = 0;
    engine::Ref<engine::SceneObject> other;
    engine::Ref<Probe> peer;
    std::vector<engine::Ref<engine::SceneObject>> items;
    engine::Event onDone;

    int pings = 0;
    Pace pace = Pace::Slow;
    int lastArg = 0;
    std::string lastText;
    int ticks = 0;
    int periodic = 0;
    bool throwInUpdate = false;

    void onCreate() override { journal().push_back(label + ":create"); }
    void onEnable() override { journal().push_back(label + ":enable"); }
    void onStart() override { journal().push_back(label + ":start"); }
    void onUpdate(float) override {
        // Counted before the throw, so a failing update still shows up in ticks.
        ++ticks;
        if (throwInUpdate) throw std::runtime_error("boom");
    }
    void onDisable() override { journal().push_back(label + ":disable"); }
    void onDestroy() override { journal().push_back(label + ":destroy"); }

    void Ping() { ++pings; }
    void PingWith(int v) {
        lastArg = v;
        ++pings;
    }
    void Say(const std::string& s) { lastText = s; }
    void SetPace(Pace p) {
        pace = p;
        // Shares the counter with Ping and PingWith, so pings totals all three.
        ++pings;
    }
    void Explode() { throw std::runtime_error("handler fault"); }

    engine::Sequence Every() {
        for (;;) {
            co_await engine::wait(1.0f);
            // The wait comes first, so periodic stays 0 until the first second has passed.
            ++periodic;
        }
    }
    engine::Sequence StopsItself() {
        ++periodic;
        co_await engine::wait(0.5f);
        // Stopping takes effect at the next suspension, not here, so periodic ends at 2.
        stopSequences("StopsItself");
        ++periodic;  // runs to the next wait
        co_await engine::wait(0.5f);
        ++periodic;  // never reached
    }
    engine::Sequence UntilValue() {
        // The condition reads value through this, so a later change to the member can end the
        // wait.
        co_await engine::until([this] { return value >= 3; });
        lastText = "reached";
    }
    engine::Sequence Faulty() {
        co_await engine::wait(0.1f);
        throw std::runtime_error("sequence fault");
    }
};

}  // namespace probe
