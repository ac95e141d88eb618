/*
 * Ties a component to its reflection table and to its scene's scheduler. A request by name or by
 * member is first turned into a table entry; if that fails, it is logged and goes no further.
 * Delayed calls and sequences then reach the scheduler under the entry's name, with this component
 * as their owner. Cancelling and querying do nothing, or answer false, without an object or scene,
 * but callLater needs both to be present.
 */
#include "engine/scene/Component.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {

const TypeInfo& Component::staticType() {
    // The table is made on the first call and never freed, so the registry and derived tables can
    // keep pointers to it.
    static TypeInfo* info = [] {
        auto* t = new TypeInfo;
        t->name = "Component";
        // Loading and copying write enabled_ directly instead of going through setEnabled, so the
        // scene gets no change notice while a tree is being built.
        t->fields.push_back(FieldInfo{
            "enabled",
            [](Component& c, const nlohmann::json& j, LoadContext& ctx) { FieldTraits<bool>::load(j, c.enabled_, ctx); },
            [](Component& d, const Component& s, CopyContext&) { d.enabled_ = s.enabled_; }});
        TypeRegistry::get().add(t);
        return t;
    }();
    return *info;
}

RectTransform& Component::rect() const { return object_->rect(); }

Scene& Component::scene() const { return *object_->scene(); }

// A component not yet attached to an object counts as inactive.
bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

// The scene is told only about real changes, and after the flag is set, so code it runs in
// response already sees the new value.
void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (object_ && object_->scene()) object_->scene()->componentEnabledChanged(*this);
}

// Accepts a null component, shown as "?", and leaves out the path when there is no object. With no
// component, operation "open" and fault "x", the log reads "?.open failed: x".
void reportFault(const Component* c, std::string_view operation, const char* what) {
    std::string who = c ? c->typeInfo().name : std::string("?");
    std::string where = c && c->object_ ? " on " + c->object_->path() : std::string();
    logError(who + "." + std::string(operation) + where + " failed: " + what);
}

// Delayed calls and sequences go by name, so the member's entry must also be the one its
// name finds: a derived table that gives the name to another operation would run that one.
template <class Info>
static const Info* entryFor(const TypeInfo& type, const Info* found, const Info* named, const char* what, const char* use) {
    if (!found) {
        logError(type.name + ": the " + what + " to " + use + " is not in its table");
        return nullptr;
    }
    // Compares entries by address. If a base lists "Open" for one member and a derived table lists
    // "Open" for another, looking up the base member finds the base entry but the name finds the
    // derived one, so the request is refused.
    if (named != found) {
        logError(type.name + ": the " + what + " to " + use + " is listed as \"" + found->name +
                 "\", a name its table gives to another one");
        return nullptr;
    }
    return found;
}

const OpInfo* Component::tableOp(const MemberRef& member, const char* use) const {
    const OpInfo* op = typeInfo().findOp(member);
    // Both lookups start from the object's actual type, since a table further down may have taken
    // the name. The name is looked up only when the member was found.
    return entryFor(typeInfo(), op, op ? typeInfo().findOp(op->name) : nullptr, "operation", use);
}

const SequenceInfo* Component::tableSequence(const MemberRef& member, const char* use) const {
    const SequenceInfo* s = typeInfo().findSequence(member);
    return entryFor(typeInfo(), s, s ? typeInfo().findSequence(s->name) : nullptr, "sequence", use);
}

void Component::callLater(std::string_view operation, float seconds) {
    const OpInfo* op = typeInfo().findOp(operation);
    if (!op) {
        logError(typeInfo().name + ": no operation \"" + std::string(operation) + "\" to call later");
        return;
    }
    callLater(op, seconds);
}

void Component::callLater(const OpInfo* op, float seconds) {
    // A null entry comes from tableOp, which has already logged the reason.
    if (!op) return;
    // A delayed call has nowhere to carry an argument, so only operations without one are
    // accepted.
    if (op->arg != ArgKind::None) {
        logError(typeInfo().name + "." + op->name + " takes " + argKindName(op->arg) + " and cannot be called later");
        return;
    }
    scene().scheduler().callLater(this, op->name, seconds);
}

void Component::cancelDelayedCalls() {
    // The check comes first because scene() dereferences both the object and its scene pointer.
    if (object_ && object_->scene()) scene().scheduler().cancelCalls(this);
}

bool Component::isCallPending(std::string_view operation) const {
    return object_ && object_->scene() && object_->scene()->scheduler().isCallPending(this, operation);
}

void Component::startSequence(std::string_view name) {
    const SequenceInfo* info = typeInfo().findSequence(name);
    if (!info) {
        logError(typeInfo().name + ": no sequence \"" + std::string(name) + "\" to start");
        return;
    }
    startSequence(info);
}

void Component::startSequence(const SequenceInfo* info) {
    if (!info) return;
    // Checked before the entry's start function is called, so a refused sequence has no effect.
    if (!isActiveAndEnabled()) {
        logError(typeInfo().name + ": sequence \"" + info->name + "\" not started on an inactive object");
        return;
    }
    Sequence sequence;
    // Creating the sequence may throw. The fault is then logged under the sequence's name and
    // nothing is handed to the scheduler.
    if (!guarded(this, info->name, [&] { sequence = info->start(*this); })) return;
    scene().scheduler().startSequence(this, info->name, std::move(sequence));
}

void Component::stopSequences(std::string_view name) {
    if (object_ && object_->scene()) scene().scheduler().stopSequences(this, name);
}

void Component::stopAllSequences() {
    if (object_ && object_->scene()) scene().scheduler().stopAllSequences(this);
}

bool Component::isSequenceRunning(std::string_view name) const {
    return object_ && object_->scene() && object_->scene()->scheduler().isSequenceRunning(this, name);
}

bool Component::hasPendingWork() const { return object_ && object_->scene() && object_->scene()->scheduler().hasWork(this); }

// True means the operation ran to its end; an unknown name or a thrown fault gives false.
bool Component::invoke(std::string_view operation, const OpArg& arg) {
    const OpInfo* op = typeInfo().findOp(operation);
    if (!op) {
        logError(typeInfo().name + ": no operation \"" + std::string(operation) + "\"");
        return false;
    }
    return guarded(this, op->name, [&] { op->invoke(*this, arg); });
}

}  // namespace engine
