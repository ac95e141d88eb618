#pragma once
// An event with listeners wired in the scene (a button's click, a tween's completion)
// and listeners added while the game runs.
//   "onClick": [ { "target": "@/", "call": "PlayButtonClicked" },
//                { "target": "tag:MenuManager", "call": "PushMenu", "arg": "LevelTarget" } ]
// An enumeration argument is written by name (its number is taken too).
// "component": "TypeName" picks the component when several on the target have the operation.
#include <functional>
#include <vector>

#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/Component.h"
#include "engine/scene/RefFields.h"

namespace engine {

struct WiredCall {
    Ref<Component> target;
    const OpInfo* op = nullptr;
    OpArg arg;
};

class Event {
public:
    std::vector<WiredCall> wired;

    int addListener(std::function<void()> fn);
    void removeListener(int id);
    // Drops the listeners added at run time; the wired ones stay.
    void removeRuntimeListeners();
    size_t runtimeListenerCount() const { return runtime_.size(); }
    bool empty() const { return wired.empty() && runtime_.empty(); }

    // Calls every listener, wired first; a fault in one is logged and the others still run.
    void invoke() const;
    // Calls the listeners in order and lets the first fault out to the caller.
    void invokeOrThrow() const;

    // Runtime listeners belong to the live event, not to its copies.
    Event() = default;
    Event(const Event& o) : wired(o.wired) {}
    Event& operator=(const Event& o) {
        wired = o.wired;
        return *this;
    }

private:
    struct Listener {
        int id;
        std::function<void()> fn;
    };
    std::vector<Listener> runtime_;
    int nextId_ = 1;
};

template <>
struct FieldTraits<Event> {
    static void load(const nlohmann::json& j, Event& v, LoadContext& ctx);
    static void copy(Event& d, const Event& s, CopyContext& ctx);
};

}  // namespace engine
