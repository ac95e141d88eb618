#pragma once
// Tweens on scene objects, run by the engine rather than by components: scale to a
// local scale, rotate by whole turns, shake or punch the position. They advance on
// scaled time after the frame's steps, stand still while their object is inactive or
// while paused, and end with their object.
//
//   auto& tweens = engine::TweenSystem::of(scene);
//   tweens.scaleTo(button, {1.1f, 1.1f, 1}, 0.5f, TweenOptions().withEase(Ease::InBounce).withLoop(LoopType::PingPong));
//   tweens.scaleTo(eye, eye.rect().localScale, 2.0f, TweenOptions().whenDone(TweenCompletion::call(blinker, &Blinker::BlinkEye)));
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/tween/Ease.h"

namespace engine {

class Scene;
class SceneObject;
class Component;
struct OpInfo;

// What happens at the end of a leg: nothing (the tween ends), start over, or go back.
enum class LoopType { None, Loop, PingPong };

// An operation called by name when a tween ends. Looping tweens never end by themselves,
// and a stopped tween calls nothing.
class TweenCompletion {
public:
    TweenCompletion() = default;
    // The operation of this component; an unknown name is logged when the tween is made.
    static TweenCompletion call(Component& target, std::string_view operation);
    // The same, named by member (`call(*this, &ActionManager::Blink)`): it must be in the type's table.
    template <class C, class R>
    static TweenCompletion call(C& target, R (C::*operation)()) {
        return call(static_cast<Component&>(target), MemberRef::of(operation));
    }
    static TweenCompletion call(Component& target, const MemberRef& operation);
    // The first component on the object offering the operation, looked up when the tween ends.
    static TweenCompletion call(SceneObject& target, std::string_view operation);
    bool empty() const { return operation_.empty(); }

private:
    friend class TweenSystem;
    Ref<Component> component_;
    Ref<SceneObject> object_;
    std::string operation_;
};

struct TweenOptions {
    Ease ease = Ease::Linear;
    LoopType loop = LoopType::None;
    TweenCompletion onComplete;

    TweenOptions& withEase(Ease e) {
        ease = e;
        return *this;
    }
    TweenOptions& withLoop(LoopType l) {
        loop = l;
        return *this;
    }
    TweenOptions& whenDone(TweenCompletion c) {
        onComplete = std::move(c);
        return *this;
    }
};

class TweenSystem {
public:
    // The scene's tween facility, made and hooked into its frame on first use; it lives
    // as long as the scene.
    static TweenSystem& of(Scene& scene);
    // The scene's facility if one was made.
    static TweenSystem* find(const Scene& scene);

    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // Each returns the tween's id. The start values are the object's values now.
    // Local scale from now to `scale`.
    uint64_t scaleTo(SceneObject& object, Vec3 scale, float seconds, TweenOptions options = {});
    // Local Euler angles by `turns` × 360° per axis.
    uint64_t rotateBy(SceneObject& object, Vec3 turns, float seconds, TweenOptions options = {});
    // Random offsets up to `amount` per axis, dying away over the leg (the easing shapes
    // how fast); a tween that ends leaves the object where it was.
    // Shakes and punches move the object in x and y only; the z of `amount` is not
    // applied, since z orders drawing and they never change what is drawn in front.
    uint64_t shakePosition(SceneObject& object, Vec3 amount, float seconds, TweenOptions options = {});
    // A knock: out to `amount` quickly, then a damped swing back to where it was.
    uint64_t punchPosition(SceneObject& object, Vec3 amount, float seconds, TweenOptions options = {});

    // Every tween on the object, and on its children with includeChildren.
    void pause(const SceneObject& object, bool includeChildren = true);
    void resume(const SceneObject& object, bool includeChildren = true);
    // Ends them without their completions; shakes and punches take back their offset.
    void stop(const SceneObject& object, bool includeChildren = true);

    // Tweens still going (paused ones included), on one object or in all.
    size_t count(const SceneObject& object) const;
    size_t count() const;
    // A tween moves something on the next step: one not paused, on an active object.
    bool anyMoving() const;
    bool isPaused(uint64_t id) const;
    bool isRunning(uint64_t id) const;

    // One frame of scaled time; the scene's hook calls it.
    void step(float deltaTime);
    // Room for this many tweens so that steady frames don't allocate.
    void reserve(size_t tweens);

    struct Private;  // construction goes through of()
    explicit TweenSystem(const Private&);

private:
    enum class Kind { Scale, Rotate, Shake, Punch };
    struct Tween {
        uint64_t id = 0;
        Kind kind = Kind::Scale;
        Ref<SceneObject> target;
        Vec3 from, to;  // Scale, Rotate: the values; Shake, Punch: to is the amount
        Vec3 offset;    // Shake, Punch: the offset applied now
        float duration = 0;
        float elapsed = 0;
        int direction = 1;
        Ease ease = Ease::Linear;
        LoopType loop = LoopType::None;
        bool paused = false;
        bool dead = false;
        uint32_t noise = 1;  // Shake: its own generator, so the game's draws stay put
        TweenCompletion onComplete;
        const OpInfo* op = nullptr;
    };
    uint64_t add(Kind kind, SceneObject& object, Vec3 from, Vec3 to, float seconds, TweenOptions&& options);
    void apply(Tween& t, float legProgress);
    void setOffset(Tween& t, SceneObject& o, Vec3 offset);
    void finish(size_t index);
    template <class F>
    void forEachOn(const SceneObject& object, bool includeChildren, F&& fn);
    void compact();

    std::vector<Tween> tweens_;
    uint64_t nextId_ = 1;
    int stepping_ = 0;
    bool dirty_ = false;
};

// The punch curve: 0 at 0 and 1, out to 1 early, then a damped swing.
float punchCurve(float progress);

}  // namespace engine

TR_ENUM_NAMES(engine::LoopType, "None", "Loop", "PingPong");
