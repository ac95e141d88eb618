#include "engine/scene/Component.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {

const TypeInfo& Component::staticType() {
    static TypeInfo* info = [] {
        auto* t = new TypeInfo;
        t->name = "Component";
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

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (object_ && object_->scene()) object_->scene()->componentEnabledChanged(*this);
}

void reportFault(const Component* c, std::string_view operation, const char* what) {
    std::string who = c ? c->typeInfo().name : std::string("?");
    std::string where = c && c->object_ ? " on " + c->object_->path() : std::string();
    logError(who + "." + std::string(operation) + where + " failed: " + what);
}

void Component::callLater(std::string_view operation, float seconds) {
    const OpInfo* op = typeInfo().findOp(operation);
    if (!op) {
        logError(typeInfo().name + ": no operation \"" + std::string(operation) + "\" to call later");
        return;
    }
    if (op->arg != ArgKind::None) {
        logError(typeInfo().name + "." + op->name + " takes " + argKindName(op->arg) + " and cannot be called later");
        return;
    }
    scene().scheduler().callLater(this, op->name, seconds);
}

void Component::cancelDelayedCalls() {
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
    if (!isActiveAndEnabled()) {
        logError(typeInfo().name + ": sequence \"" + std::string(name) + "\" not started on an inactive object");
        return;
    }
    Sequence sequence;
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

bool Component::invoke(std::string_view operation, const OpArg& arg) {
    const OpInfo* op = typeInfo().findOp(operation);
    if (!op) {
        logError(typeInfo().name + ": no operation \"" + std::string(operation) + "\"");
        return false;
    }
    return guarded(this, op->name, [&] { op->invoke(*this, arg); });
}

}  // namespace engine
