/*
 * Keeps a scene's tweens in one vector and advances them from a frame hook. The creating calls go
 * through add(), which resolves the completion and stores the start and end values; step() then
 * turns elapsed time into leg progress, apply() writes the eased value to the object, and finish()
 * runs the completion. Ended or stopped tweens are only marked dead while a step runs, because
 * completions can call back into the system; compact() erases them once the outermost step is
 * over.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/Log.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/Scene.h"

namespace engine {

struct TweenSystem::Private {};

namespace {

constexpr float kPi = 3.14159265358979f;
// Frame times add up in floating point; a leg due "now" must not slip a frame.
constexpr float kEpsilon = 1e-5f;

// Finds a system by its scene without owning it: the entries are raw pointers, and the system's
// destructor takes its own entry out.
std::vector<std::pair<const Scene*, TweenSystem*>>& registry() {
    static std::vector<std::pair<const Scene*, TweenSystem*>> r;
    return r;
}

Vec3 lerp(Vec3 a, Vec3 b, float s) { return a + (b - a) * s; }

// xorshift32: a uniform value in [-1, 1].
float noise(uint32_t& state) {
    // Zero would map to itself forever, so the state must start non-zero. The steps are
    // reversible, so a non-zero state never becomes zero.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The divisor is half the largest 32-bit value, so the quotient runs from 0 to 2 before 1 is
    // taken off.
    return float(state) / 2147483647.5f - 1.0f;
}

}  // namespace

float punchCurve(float p) {
    if (p <= 0 || p >= 1) return 0;
    // A fifth of the time to reach the full amount, then three half swings dying away.
    constexpr float attack = 0.2f;
    if (p < attack) return std::sin(p / attack * kPi / 2);
    // u restarts at 0 when the attack ends, where cos(0) * 1 = 1 meets the sine's peak. At u = 1/3
    // (p about 0.47) the swing reaches -1 * 2/3, past the rest position, and at u = 1 the factor
    // (1 - u) brings it to 0.
    float u = (p - attack) / (1 - attack);
    return std::cos(u * 3 * kPi) * (1 - u);
}

TweenCompletion TweenCompletion::call(Component& target, std::string_view operation) {
    TweenCompletion c;
    c.component_ = Ref<Component>(&target);
    c.operation_ = std::string(operation);
    return c;
}

// Turns the member into its table name and continues with the overload that takes a name. An
// unlisted member gives an empty completion, so the tween still runs and calls nothing at its end.
TweenCompletion TweenCompletion::call(Component& target, const MemberRef& operation) {
    const OpInfo* op = target.typeInfo().findOp(operation);
    if (!op) {
        logError(target.typeInfo().name + ": the operation to call when a tween ends is not in its table");
        return {};
    }
    return call(target, op->name);
}

TweenCompletion TweenCompletion::call(SceneObject& target, std::string_view operation) {
    TweenCompletion c;
    c.object_ = Ref<SceneObject>(&target);
    c.operation_ = std::string(operation);
    return c;
}

TweenSystem& TweenSystem::of(Scene& scene) {
    if (TweenSystem* s = find(scene)) return *s;
    // make_shared needs a public constructor. The tag type is defined only in this source file, so
    // code elsewhere cannot make the argument and has to come through of().
    auto system = std::make_shared<TweenSystem>(Private{});
    TweenSystem* raw = system.get();
    registry().push_back({&scene, raw});
    // The hook owns the facility, so it goes when the scene's hooks go.
    scene.addHook(FramePhase::AfterUpdate, [system](float dt) { system->step(dt); });
    return *raw;
}

TweenSystem* TweenSystem::find(const Scene& scene) {
    for (auto& [s, system] : registry())
        if (s == &scene) return system;
    return nullptr;
}

TweenSystem::TweenSystem(const Private&) { tweens_.reserve(64); }

TweenSystem::~TweenSystem() {
    std::erase_if(registry(), [this](const auto& e) { return e.second == this; });
}

void TweenSystem::reserve(size_t n) { tweens_.reserve(n); }

uint64_t TweenSystem::add(Kind kind, SceneObject& object, Vec3 from, Vec3 to, float seconds, TweenOptions&& options) {
    Tween t;
    // Ids start at 1, which leaves 0 free as the result for a refused tween.
    t.id = nextId_++;
    t.kind = kind;
    t.target = Ref<SceneObject>(&object);
    t.from = from;
    t.to = to;
    // Zero, negative and NaN durations all become 0, which step() treats as a leg that ends on its
    // first step.
    t.duration = seconds > 0 ? seconds : 0;
    t.ease = options.ease;
    t.loop = options.loop;
    // The multiplication spreads neighbouring ids over the 32 bits, and setting the lowest bit
    // keeps the generator's state non-zero. The seed depends on the id alone, so the same order of
    // creation gives the same shakes.
    t.noise = uint32_t(t.id * 2654435761u) | 1u;
    t.onComplete = std::move(options.onComplete);
    if (Component* c = t.onComplete.component_.get()) {
        // A component's operation is resolved once, here, and a bad one is dropped while the tween
        // itself goes on. A completion on an object is left for finish() to look up.
        t.op = c->typeInfo().findOp(t.onComplete.operation_);
        if (!t.op || t.op->arg != ArgKind::None) {
            logError("tween on " + object.path() + ": " + c->typeInfo().name + " has no operation \"" + t.onComplete.operation_ +
                     "\" without arguments to call when it ends");
            t.onComplete = {};
            t.op = nullptr;
        }
    }
    if (!t.target) {
        logError("tween on " + object.path() + ": the object is not part of a scene");
        return 0;
    }
    // This can reallocate the vector, so a Tween reference must not be used after a completion has
    // run. That is why step() works by index and fetches the reference anew on each pass.
    tweens_.push_back(std::move(t));
    return tweens_.back().id;
}

uint64_t TweenSystem::scaleTo(SceneObject& o, Vec3 scale, float seconds, TweenOptions options) {
    return add(Kind::Scale, o, o.rect().localScale, scale, seconds, std::move(options));
}

uint64_t TweenSystem::rotateBy(SceneObject& o, Vec3 turns, float seconds, TweenOptions options) {
    Vec3 from = o.rect().localEulerAngles;
    // The angles are interpolated as plain numbers and not wrapped, so whole turns are really
    // made: 2 turns from 90 degrees run up to 810.
    return add(Kind::Rotate, o, from, from + turns * 360.0f, seconds, std::move(options));
}

uint64_t TweenSystem::shakePosition(SceneObject& o, Vec3 amount, float seconds, TweenOptions options) {
    return add(Kind::Shake, o, {}, amount, seconds, std::move(options));
}

uint64_t TweenSystem::punchPosition(SceneObject& o, Vec3 amount, float seconds, TweenOptions options) {
    return add(Kind::Punch, o, {}, amount, seconds, std::move(options));
}

void TweenSystem::setOffset(Tween& t, SceneObject& o, Vec3 offset) {
    // Offsets are applied as changes, so whatever else moves the object still counts.
    // Only in the canvas plane: z orders drawing, so a jitter in z would swap the object
    // in front of and behind its siblings (and what a tap lands on) instead of moving it.
    Vec3 change = offset - t.offset;
    RectTransform& r = o.rect();
    r.anchoredPosition = r.anchoredPosition + change.xy();
    t.offset = offset;
}

// s is the position between start and end with the direction already worked in, so a leg going
// back passes falling values. The caller must have checked that the target still exists.
void TweenSystem::apply(Tween& t, float s) {
    SceneObject& o = *t.target.get();
    float e = applyEase(t.ease, s);
    switch (t.kind) {
        case Kind::Scale: o.rect().localScale = lerp(t.from, t.to, e); break;
        case Kind::Rotate: o.rect().localEulerAngles = lerp(t.from, t.to, e); break;
        case Kind::Shake: {
            float strength = 1 - e;
            if (s >= 1) strength = 0;  // the leg ends where it began, whatever the curve
            // Braced initialisers are evaluated left to right, so x, y and z take their draws in a
            // fixed order.
            Vec3 n{noise(t.noise), noise(t.noise), noise(t.noise)};
            setOffset(t, o, {t.to.x * n.x * strength, t.to.y * n.y * strength, t.to.z * n.z * strength});
            break;
        }
        case Kind::Punch: setOffset(t, o, t.to * (s >= 1 ? 0.0f : punchCurve(e))); break;
    }
}

void TweenSystem::step(float dt) {
    // While this is above zero, stop() marks tweens dead without erasing them, so the indexes used
    // by the loop stay valid.
    ++stepping_;
    // Tweens made by a completion this frame start on the next one.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        Tween& t = tweens_[i];
        // A completion that ran earlier in this step may have stopped this tween.
        if (t.dead) continue;
        SceneObject* o = t.target.get();
        if (!o || o->isDestroyed()) {
            t.dead = true;
            dirty_ = true;
            continue;
        }
        // Skipped before the time is added, so a paused or inactive tween later goes on from where
        // it stood.
        if (t.paused || !o->activeInHierarchy()) continue;
        t.elapsed += dt;
        // With a duration of 0.5, an elapsed time of 0.499995 already ends the leg.
        bool legEnded = t.duration <= 0 || t.elapsed >= t.duration - kEpsilon;
        if (!legEnded) {
            float raw = t.elapsed / t.duration;
            apply(t, t.direction > 0 ? raw : 1 - raw);
            continue;
        }
        switch (t.loop) {
            case LoopType::None:
                // Writes the end value however far the time overshot, and does so before finish(),
                // so the completion finds the object in its final state.
                apply(t, 1);
                finish(i);
                break;
            case LoopType::Loop:
            case LoopType::PingPong: {
                // Carries the overshoot into the next leg to keep the rhythm independent of frame
                // length: 0.6 elapsed of 0.5 leaves 0.1, so the new leg starts at 0.2, or at 0.8
                // when it runs backwards. The max covers a leg that ended slightly early through
                // kEpsilon, where the difference is negative.
                float over = t.duration > 0 ? std::fmod(std::max(0.0f, t.elapsed - t.duration), t.duration) : 0;
                if (t.loop == LoopType::PingPong) t.direction = -t.direction;
                t.elapsed = over;
                float raw = t.duration > 0 ? over / t.duration : 0;
                if (t.loop == LoopType::Loop) apply(t, raw);
                else apply(t, t.direction > 0 ? raw : 1 - raw);
                break;
            }
        }
    }
    --stepping_;
    // Only the outermost step may erase, since an outer loop would still be counting on its
    // indexes.
    if (stepping_ == 0 && dirty_) compact();
}

void TweenSystem::finish(size_t index) {
    Tween& t = tweens_[index];
    t.dead = true;
    dirty_ = true;
    // The completion may add tweens and move this one: take what it needs first.
    TweenCompletion done = std::move(t.onComplete);
    const OpInfo* op = t.op;
    if (done.empty()) return;
    // A completion made for a component ends in this branch even when the component is gone; it
    // does not fall back to searching an object.
    if (done.component_.rawAddress()) {
        Component* c = done.component_.get();
        if (c && op) guarded(c, op->name, [&] { op->invoke(*c, OpArg{}); });
        return;
    }
    SceneObject* target = done.object_.get();
    if (!target || target->isDestroyed()) return;
    Component* c = target->findComponentWithOp(done.operation_);
    if (!c) {
        logError("tween on " + target->path() + " ended: no component there offers \"" + done.operation_ + "\"");
        return;
    }
    const OpInfo* found = c->typeInfo().findOp(done.operation_);
    if (found->arg != ArgKind::None) {
        logError("tween on " + target->path() + " ended: " + c->typeInfo().name + "." + found->name +
                 " takes an argument and cannot be called");
        return;
    }
    guarded(c, found->name, [&] { found->invoke(*c, OpArg{}); });
}

// fn runs while the vector is being iterated, so it may change a tween or mark it dead but must
// not add or erase any.
template <class F>
void TweenSystem::forEachOn(const SceneObject& object, bool includeChildren, F&& fn) {
    for (auto& t : tweens_) {
        if (t.dead) continue;
        SceneObject* o = t.target.get();
        if (!o) continue;
        if (o == &object || (includeChildren && o->isDescendantOf(&object))) fn(t, *o);
    }
}

void TweenSystem::pause(const SceneObject& object, bool includeChildren) {
    forEachOn(object, includeChildren, [](Tween& t, SceneObject&) { t.paused = true; });
}

void TweenSystem::resume(const SceneObject& object, bool includeChildren) {
    forEachOn(object, includeChildren, [](Tween& t, SceneObject&) { t.paused = false; });
}

void TweenSystem::stop(const SceneObject& object, bool includeChildren) {
    forEachOn(object, includeChildren, [this](Tween& t, SceneObject& o) {
        // A dead tween gets no further step, so its offset has to come off now. Scales and
        // rotations stay at the value they had reached.
        if (t.kind == Kind::Shake || t.kind == Kind::Punch) setOffset(t, o, {});
        t.dead = true;
        dirty_ = true;
    });
    // During a step the erasing is left to step(), which sees dirty_ when its loop is done.
    if (stepping_ == 0) compact();
}

void TweenSystem::compact() {
    std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
    dirty_ = false;
}

size_t TweenSystem::count(const SceneObject& object) const {
    size_t k = 0;
    for (const auto& t : tweens_)
        if (!t.dead && t.target.get() == &object) ++k;
    return k;
}

// The target is checked as well as the dead flag, because a tween whose object has gone is not
// marked until the next step reaches it.
size_t TweenSystem::count() const {
    size_t k = 0;
    for (const auto& t : tweens_)
        if (!t.dead && t.target) ++k;
    return k;
}

// An unknown or ended id gives false, the same answer as a tween that is running.
bool TweenSystem::isPaused(uint64_t id) const {
    for (const auto& t : tweens_)
        if (t.id == id && !t.dead) return t.paused;
    return false;
}

bool TweenSystem::isRunning(uint64_t id) const {
    for (const auto& t : tweens_)
        if (t.id == id && !t.dead && t.target) return true;
    return false;
}

bool TweenSystem::anyMoving() const {
    for (const auto& t : tweens_)
        if (!t.dead && !t.paused && t.target && t.target->activeInHierarchy()) return true;
    return false;
}

}  // namespace engine
