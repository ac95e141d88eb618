/*
 * Runs the calls wired in scene data first, then the listeners added from C++. Loading has two
 * stages: the shape of each entry is checked at once, while targets, operations and arguments are
 * resolved in deferred functions, when every object of the load exists. Copying an event carries
 * over its wired calls, with references remapped, but not its runtime listeners.
 */
#include "engine/scene/Event.h"

#include "engine/base/Log.h"

namespace engine {

int Event::addListener(std::function<void()> fn) {
    // Removing listeners does not rewind the counter, so a stale id cannot remove a listener added
    // later.
    int id = nextId_++;
    runtime_.push_back({id, std::move(fn)});
    return id;
}

// An id that is not in the list removes nothing.
void Event::removeListener(int id) {
    std::erase_if(runtime_, [id](const Listener& l) { return l.id == id; });
}

void Event::removeRuntimeListeners() { runtime_.clear(); }

void Event::invoke() const {
    for (const auto& w : wired) {
        Component* c = w.target.get();
        // Calls whose target is gone, or that have no operation, are skipped silently.
        if (!c || !w.op) continue;
        // Each call is guarded separately, so one that fails is logged and the next still runs.
        guarded(c, w.op->name, [&] { w.op->invoke(*c, w.arg); });
    }
    if (runtime_.empty()) return;
    auto listeners = runtime_;  // a listener may add or remove listeners
    // Working from the copy means a listener removed during this loop still gets its turn, and one
    // added waits for the next invoke.
    for (const auto& l : listeners) {
        try {
            l.fn();
        } catch (const std::exception& e) {
            logError(std::string("event listener failed: ") + e.what());
        }
    }
}

// Same order as invoke, but nothing is caught: the first fault reaches the caller and the
// remaining calls and listeners do not run.
void Event::invokeOrThrow() const {
    for (const auto& w : wired) {
        Component* c = w.target.get();
        if (c && w.op) w.op->invoke(*c, w.arg);
    }
    if (runtime_.empty()) return;
    auto listeners = runtime_;
    for (const auto& l : listeners) l.fn();
}

void FieldTraits<Event>::load(const nlohmann::json& j, Event& v, LoadContext& ctx) {
    if (!j.is_array()) ctx.fail("expected a list of calls, got " + describeJson(j));
    v.wired.clear();
    // Sized in full before the loop, because each deferred function keeps a pointer to its element
    // and growing the vector later would move them.
    v.wired.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        FieldScope scope(ctx, "[" + std::to_string(i) + "]");
        const auto& e = j[i];
        if (!e.is_object()) ctx.fail("expected {\"target\", \"call\"}, got " + describeJson(e));
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "target" && it.key() != "call" && it.key() != "arg" && it.key() != "component")
                ctx.fail("unknown key \"" + it.key() + "\"");
        if (!e.contains("target") || !e["target"].is_string()) ctx.fail("a call needs a \"target\" reference");
        if (!e.contains("call") || !e["call"].is_string()) ctx.fail("a call needs the name of an operation in \"call\"");
        std::string target = e["target"].get<std::string>();
        std::string call = e["call"].get<std::string>();
        std::string component = e.contains("component") && e["component"].is_string() ? e["component"].get<std::string>() : "";
        // A missing "arg" becomes a JSON null, so below it is treated the same as one written as
        // null.
        nlohmann::json arg = e.contains("arg") ? e["arg"] : nlohmann::json();
        WiredCall* slot = &v.wired[i];
        // Strings and the argument are captured by value, as the locals are gone when this runs.
        // The slot is a raw pointer, so the event must stay in place, and its list unresized,
        // until then.
        ctx.defer([slot, target, call, component, arg](LoadContext& c) {
            SceneObject* o = c.resolve(target, false).front();
            Component* found = nullptr;
            // The first component offering the operation wins, in the object's own order.
            // "component" narrows the search to an exact type name, so naming a base type does not
            // match a derived component.
            for (const auto& comp : o->components()) {
                if (!component.empty() && comp->typeInfo().name != component) continue;
                if (comp->typeInfo().findOp(call)) {
                    found = comp.get();
                    break;
                }
            }
            if (!found)
                c.fail("no operation \"" + call + "\" on " + (component.empty() ? "any component" : component) + " of \"" +
                       target + "\"");
            const OpInfo* op = found->typeInfo().findOp(call);
            OpArg a;
            a.kind = op->arg;
            switch (op->arg) {
                case ArgKind::None:
                    if (!arg.is_null()) c.fail("\"" + call + "\" takes no argument");
                    break;
                case ArgKind::Int:
                    // Booleans are accepted for whole numbers: true becomes 1 and false becomes 0.
                    if (arg.is_boolean()) a.i = arg.get<bool>() ? 1 : 0;
                    else if (arg.is_number_integer()) a.i = arg.get<int>();
                    else c.fail("\"" + call + "\" takes a whole number, got " + describeJson(arg));
                    break;
                case ArgKind::Float:
                    if (!arg.is_number()) c.fail("\"" + call + "\" takes a number, got " + describeJson(arg));
                    a.f = arg.get<float>();
                    break;
                case ArgKind::String:
                    if (!arg.is_string()) c.fail("\"" + call + "\" takes a text, got " + describeJson(arg));
                    a.s = arg.get<std::string>();
                    break;
                case ArgKind::Enum:
                    // Caught here so that a missing argument gets a message naming the call.
                    if (arg.is_null()) c.fail("\"" + call + "\" takes a named value");
                    a.i = loadEnumIndex(arg, op->enumNames, c);
                    break;
                case ArgKind::Object:
                    // A null or absent argument is allowed here and leaves the object reference
                    // empty.
                    if (arg.is_null()) break;
                    if (!arg.is_string()) c.fail("\"" + call + "\" takes an object reference, got " + describeJson(arg));
                    a.object = Ref<SceneObject>(c.resolve(arg.get<std::string>(), false).front());
                    break;
            }
            // Written only after every check has passed; since fail throws, a rejected call never
            // leaves a half-filled slot.
            slot->target = Ref<Component>(found);
            slot->op = op;
            slot->arg = a;
        });
    }
}

void FieldTraits<Event>::copy(Event& d, const Event& s, CopyContext& ctx) {
    d.wired = s.wired;
    for (auto& w : d.wired) {
        // The plain assignment above still refers to the original's objects, so both references go
        // through the copy context. The operation pointer needs no remapping, as it belongs to the
        // type's table and not to an instance.
        w.target = remapRef(w.target, ctx);
        w.arg.object = remapRef(w.arg.object, ctx);
    }
}

}  // namespace engine
