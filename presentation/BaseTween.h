#pragma once
// The game's transition tweens: a component that carries one property of its object
// from `from` to `to` over a leg, once, looping or back and forth, and raises
// completeAction at the end of every leg. BaseTween is what they have in common for
// lookups; TransitionTween<V> is the shared mechanism, and each variant says only how
// its value is written.
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Event.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "presentation/Easing.h"
#include "presentation/TransitionParams.h"

class BaseTween : public engine::Component {
    TR_COMPONENT(BaseTween)
protected:
    BaseTween() = default;  // only the variants are made
};

inline float easeTween(float a, float b, float t, float d, EaseType e) { return Easing::changeValue(a, b, t, d, e); }
inline engine::Vec2 easeTween(engine::Vec2 a, engine::Vec2 b, float t, float d, EaseType e) {
    return Easing::changeVector2(a, b, t, d, e);
}
inline engine::Vec3 easeTween(engine::Vec3 a, engine::Vec3 b, float t, float d, EaseType e) {
    return Easing::changeVector3(a, b, t, d, e);
}
inline engine::Color easeTween(const engine::Color& a, const engine::Color& b, float t, float d, EaseType e) {
    return {Easing::changeValue(a.r, b.r, t, d, e), Easing::changeValue(a.g, b.g, t, d, e),
            Easing::changeValue(a.b, b.b, t, d, e), Easing::changeValue(a.a, b.a, t, d, e)};
}

template <class V>
class TransitionTween : public BaseTween {
public:
    V from{};
    V to{};
    float duration = 1;
    float delay = 0;
    TweenType type = TweenType::Once;
    EaseType easing = EaseType::Linear;
    bool runOnStart = true;
    bool oneTime = true;
    engine::Event completeAction;
    std::vector<TransitionParams> transitionParams;

    // Picks the parameters in force (an entry of transitionParams, or the component's own
    // values for -1 or an index past the end), sets the leg's start and begins it.
    // A negative index other than -1 is refused before anything changes.
    void start(bool forward, int trIndex) {
        if (trIndex < -1)
            throw std::out_of_range(this->typeInfo().name + ".start: parameter set " + std::to_string(trIndex) +
                                    " out of range (" + std::to_string(transitionParams.size()) + " sets)");
        if (trIndex == -1 || size_t(trIndex) >= transitionParams.size()) {
            ownParam_ = TransitionParams{duration, delay, easing};
            paramIndex_ = -1;
        } else {
            paramIndex_ = trIndex;
            ownParam_ = transitionParams[size_t(trIndex)];  // stands in should the list shrink meanwhile
        }
        t_ = forward ? 0 : param().duration;
        dir_ = forward ? 1 : -1;
        startTransition();
    }

    // Begins the leg now, or after the delay in force. A tween already running goes on
    // at once from its new t_ even when a delay is pending.
    void startTransition() {
        TransitionParams& p = param();
        if (p.delay > 0) {
            this->callLater(&TransitionTween::delayStart, p.delay);
            return;
        }
        p.delay = 0;
        isRunning_ = true;
    }

    void delayStart() { isRunning_ = true; }

    bool isRunning() const { return isRunning_; }
    float elapsed() const { return t_; }
    int direction() const { return dir_; }
    const TransitionParams& paramsInForce() const { return const_cast<TransitionTween*>(this)->param(); }
    // The parameters in force are this entry of transitionParams (-1: the tween's own copy).
    int paramsIndex() const { return paramIndex_ >= 0 && size_t(paramIndex_) < transitionParams.size() ? paramIndex_ : -1; }

    void onStart() override {
        if (!runOnStart) return;
        ownParam_ = TransitionParams{duration, delay, easing};
        paramIndex_ = -1;
        startTransition();
    }

    bool busy() const override { return isRunning_; }
    void onUpdate(float deltaTime) override {
        if (!isRunning_) return;
        const TransitionParams& p = param();
        const float d = p.duration;
        t_ += deltaTime * float(dir_);
        // A leg of no length has no middle: only its end value is written.
        if (d > 0) writeValue(easeTween(from, to, t_, d, p.easing));
        const bool ended = dir_ > 0 ? t_ >= d : t_ <= 0;
        if (!ended) return;
        const bool forward = dir_ > 0;
        writeValue(forward ? to : from);
        const TweenType kind = type;
        switch (kind) {
            case TweenType::Once:
                isRunning_ = false;
                if (ignoresCompletionFault()) {
                    try {
                        finishOnce();
                    } catch (const std::exception& e) {
                        engine::logWarning(this->typeInfo().name + " on " + this->object().path() +
                                           ": completion listener failed: " + e.what());
                    } catch (...) {
                        engine::logWarning(this->typeInfo().name + " on " + this->object().path() +
                                           ": completion listener failed");
                    }
                } else {
                    finishOnce();
                }
                break;
            case TweenType::Loop:
                t_ = forward ? 0 : d;
                writeValue(forward ? from : to);
                completeAction.invokeOrThrow();
                break;
            case TweenType::PingPong:
                t_ = forward ? d : 0;
                dir_ = -dir_;
                completeAction.invokeOrThrow();
                break;
        }
        if (kind != TweenType::Once && waitsBeforeEveryLeg()) {
            isRunning_ = false;
            startTransition();
        }
        if (oneTime) this->scene().destroy(this);
    }

protected:
    TransitionTween() = default;

    void playForward() { start(true, -1); }
    void playReverse() { start(false, -1); }

    // Writes a value to the driven property.
    virtual void writeValue(const V& value) = 0;
    // TransitionAlpha and TransitionRotate may wait the delay again at every turn.
    virtual bool waitsBeforeEveryLeg() const { return false; }
    // The move tweens shrug off a failing listener at the end of a single leg.
    virtual bool ignoresCompletionFault() const { return false; }

    bool isRunning_ = false;
    float t_ = 0;
    int dir_ = 1;

private:
    void finishOnce() {
        completeAction.invokeOrThrow();
        completeAction.removeRuntimeListeners();
    }

    // An entry of the list is shared with it: edits to the entry are seen by a running leg.
    TransitionParams& param() {
        if (paramIndex_ >= 0 && size_t(paramIndex_) < transitionParams.size()) return transitionParams[size_t(paramIndex_)];
        return ownParam_;
    }

    TransitionParams ownParam_;
    int paramIndex_ = -1;
};

// The scene's view of a tween: the fields from `from` to `delay`, then (after any
// variant's own) `type` to `transitionParams`. A scene file names a tween's class with
// "component", which leaves "type" for the TweenType.
template <class T>
void reflectTweenHead(engine::TypeBuilder<T>& t) {
    t.field("from", &T::from);
    t.field("to", &T::to);
    t.field("duration", &T::duration);
    t.field("delay", &T::delay);
}

template <class T>
void reflectTweenTail(engine::TypeBuilder<T>& t) {
    t.field("type", &T::type);
    t.field("easing", &T::easing);
    t.field("runOnStart", &T::runOnStart);
    t.field("oneTime", &T::oneTime);
    t.field("completeAction", &T::completeAction);
    t.field("transitionParams", &T::transitionParams);
    t.op("startTransition", &T::startTransition);
    t.op("delayStart", &T::delayStart);
}

// The first of the visuals that is present and not destroyed, or nullptr.
inline engine::Graphic* firstVisual(const engine::Ref<engine::Image>& image, const engine::Ref<engine::SpriteRenderer>& sprite,
                                    const engine::Ref<engine::Text>& text) {
    if (engine::Image* i = image.get()) return i;
    if (engine::SpriteRenderer* s = sprite.get()) return s;
    if (engine::Text* t = text.get()) return t;
    return nullptr;
}
