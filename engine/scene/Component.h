#pragma once
// A behaviour on a scene object. The scene calls, in this order:
//   onCreate (once, when the object is first active in the hierarchy)
//   onEnable (each time it becomes enabled and active)
//   onStart (once, before its first frame step)
//   onUpdate (every frame while enabled and active)
//   onDisable, onDestroy.
// Across objects (parent and children, siblings, an object destroyed before its first
// frame, the rounds a frame allows): Lifecycle.h.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/reflect/TypeInfo.h"

namespace engine {

class SceneObject;
class Scene;
class RectTransform;
struct SceneAccess;

// Declares the type's reflection table; pair it with TR_REFLECT in the .cpp.
#define TR_COMPONENT(T)                                                                       \
public:                                                                                       \
    static const ::engine::TypeInfo& staticType();                                            \
    const ::engine::TypeInfo& typeInfo() const override { return staticType(); }              \
    bool definesFrameStep() const override {                                                  \
        return !std::is_same_v<decltype(&T::onUpdate), void (::engine::Component::*)(float)>; \
    }                                                                                         \
                                                                                              \
private:

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    static const TypeInfo& staticType();
    // Named apart from `type`, a common field name in the game's components.
    virtual const TypeInfo& typeInfo() const { return staticType(); }

    SceneObject& object() const { return *object_; }
    RectTransform& rect() const;
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }

    // Lifecycle hooks.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onUpdate(float /*deltaTime*/) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Frame stepping costs nothing for components that say they don't need it.
    virtual bool wantsUpdate() const { return true; }
    // Whether the type (or a base below Component) has an onUpdate of its own; types
    // declared with TR_COMPONENT answer for themselves, others are taken to have one.
    virtual bool definesFrameStep() const { return true; }
    // False while the frame step only answers input (keys, pointer) or has nothing to
    // do: a window may then sleep until input arrives instead of stepping every frame.
    virtual bool busy() const { return true; }

    // Calls the named operation of this component after `seconds` of scaled time.
    // An unknown name is logged and nothing is scheduled.
    void callLater(std::string_view operation, float seconds);
    void cancelDelayedCalls();
    bool isCallPending(std::string_view operation) const;

    // Starts the named sequence: it runs at once up to its first wait.
    void startSequence(std::string_view name);
    // Ends every running sequence of that name on this component (its own included).
    void stopSequences(std::string_view name);
    void stopAllSequences();
    bool isSequenceRunning(std::string_view name) const;
    // Any delayed call of this component pending, or any of its sequences running.
    bool hasPendingWork() const;

    // The same, named by member from C++ (`callLater(&BankCounter::SelectCustomer, 1.0f)`,
    // `startSequence(&Gameplay::OpenDoors)`): a misspelt member does not compile. The member
    // must be in the type's table, where scenes find it by name; one that is not is logged.
    template <class C, class R>
    void callLater(R (C::*operation)(), float seconds) {
        callLater(tableOp(MemberRef::of(operation), "call later"), seconds);
    }
    template <class C, class R>
    bool isCallPending(R (C::*operation)()) const {
        const OpInfo* op = tableOp(MemberRef::of(operation), "look for");
        return op && isCallPending(std::string_view(op->name));
    }
    template <class C>
    void startSequence(Sequence (C::*sequence)()) {
        startSequence(tableSequence(MemberRef::of(sequence), "start"));
    }
    template <class C>
    void stopSequences(Sequence (C::*sequence)()) {
        if (const SequenceInfo* s = tableSequence(MemberRef::of(sequence), "stop")) stopSequences(std::string_view(s->name));
    }
    template <class C>
    bool isSequenceRunning(Sequence (C::*sequence)()) const {
        const SequenceInfo* s = tableSequence(MemberRef::of(sequence), "look for");
        return s && isSequenceRunning(std::string_view(s->name));
    }

    // Calls an operation by name now; a fault is logged and contained.
    bool invoke(std::string_view operation, const OpArg& arg = {});

    template <class T>
    T* getComponent() const;

private:
    // The table entry made from a member; logs and answers nullptr when there is none.
    const OpInfo* tableOp(const MemberRef& member, const char* use) const;
    const SequenceInfo* tableSequence(const MemberRef& member, const char* use) const;
    void callLater(const OpInfo* op, float seconds);
    void startSequence(const SequenceInfo* info);

    friend class SceneObject;
    friend class Scene;
    friend struct SceneAccess;
    friend void reportFault(const Component*, std::string_view, const char*);
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;  // enabled and active in the scene: onEnable ran, onDisable not yet
    bool pendingStart_ = false;
    size_t startSlot_ = 0;  // while pendingStart_: its index in the scene's list of first runs
    bool destroyed_ = false;
    bool pendingDestroy_ = false;
    int updateIndex_ = -1;
};

// Runs fn; a fault is logged with the component type and operation name and goes no further.
template <class F>
bool guarded(const Component* c, std::string_view operation, F&& fn);

void reportFault(const Component* c, std::string_view operation, const char* what);

template <class F>
bool guarded(const Component* c, std::string_view operation, F&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        reportFault(c, operation, e.what());
    } catch (...) {
        reportFault(c, operation, "unknown fault");
    }
    return false;
}

}  // namespace engine
