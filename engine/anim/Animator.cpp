/*
 * Turns named boolean parameters into one chosen look and applies that look's sprite and pose to a
 * body object. setBool stores a value and, once onCreate has run, calls choose, which takes the
 * first look whose conditions hold and passes it to setSprite and applyPose. Poses are computed
 * from base_, the body's placement captured while it was unposed, and posed_ records that the body
 * is away from it. onUpdate advances the phase of the current look and applies the pose again.
 */
#include "engine/anim/Animator.h"

#include <cctype>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

// "isWalk" loads as parameter isWalk with value true, "!isWalk" as the same parameter with value
// false. Only one leading mark is stripped, so "!" alone and "!!isWalk" are both rejected.
void FieldTraits<AnimCondition>::load(const nlohmann::json& j, AnimCondition& v, LoadContext& ctx) {
    if (!j.is_string()) ctx.fail("expected a parameter name (\"isWalk\" or \"!isWalk\"), got " + describeJson(j));
    std::string s = j.get<std::string>();
    bool negate = !s.empty() && s[0] == '!';
    std::string name = negate ? s.substr(1) : s;
    bool ok = !name.empty();
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    for (char c : name) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (!ok) ctx.fail("\"" + s + "\" is no parameter name (\"isWalk\" or \"!isWalk\")");
    v.parameter = name;
    v.value = !negate;
}

TR_REFLECT(Animator, Component) {
    t.field("parameters", &Animator::parameters);
    t.field("body", &Animator::body);
    t.field("looks", &Animator::looks);
    t.op("SetTrue", &Animator::SetTrue);
    t.op("SetFalse", &Animator::SetFalse);
}

// A look that only changes the sprite does not pose, and neither does a motion with zero
// amplitude. Frequency is not considered, so a Bob of amplitude 6 at frequency 0 still counts.
bool AnimatorLook::poses() const {
    return offset != Vec2{0, 0} || rotation != 0 || scale != Vec2{1, 1} || (motion != Motion::None && amplitude != 0);
}

Animator::Param* Animator::find(std::string_view name) {
    for (auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

const Animator::Param* Animator::find(std::string_view name) const {
    for (const auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

void Animator::declare(const std::string& name) {
    if (!find(name)) params_.push_back({name});
}

// setBool may run before this: declare leaves a known parameter's value alone, so the first choose
// already respects it. The base has to be captured before choose, which may move the body.
void Animator::onCreate() {
    for (const auto& p : parameters) declare(p);
    for (const auto& look : looks)
        for (const auto& c : look.when) declare(c.parameter);
    SceneObject* b = body.empty() ? &object() : object().find(body);
    if (!b) logError("Animator on " + object().path() + ": no child \"" + body + "\" to pose; its looks show nowhere");
    body_ = Ref<SceneObject>(b);
    if (b) {
        // An Image is preferred over a SpriteRenderer, in the same order as setSprite, so the
        // sprite remembered here goes back to the component it came from.
        if (auto* img = b->getComponent<Image>()) baseSprite_ = img->sprite;
        else if (auto* sr = b->getComponent<SpriteRenderer>()) baseSprite_ = sr->sprite;
        else
            for (const auto& look : looks)
                if (!look.sprite.empty()) {
                    logError("Animator on " + object().path() + ": look \"" + look.name + "\" sets a sprite but " + b->path() +
                             " has no Image or SpriteRenderer");
                    break;
                }
    }
    captureBase();
    ready_ = true;
    choose();
}

void Animator::onEnable() {
    // onDisable keeps the current look and its phase, so the motion resumes where it stopped.
    if (ready_) applyPose();
}

void Animator::onDisable() {
    // Back to where it was placed, so a switched-off animator leaves no pose behind.
    SceneObject* b = body_.get();
    if (posed_ && b) {
        b->rect().anchoredPosition = base_.position;
        b->rect().localEulerAngles.z = base_.rotation;
        b->rect().localScale = base_.scale;
        posed_ = false;
    }
}

void Animator::setBool(std::string_view name, bool value) {
    Param* p = find(name);
    if (!p) {
        params_.push_back({std::string(name)});
        // Growing the vector may move its elements, so the pointer is taken after the insertion,
        // and no Param pointer may be kept across one.
        p = &params_.back();
        // Kept all the same; only a table that lists its parameters calls a new name a mistake.
        if (ready_ && !parameters.empty())
            logWarning("Animator on " + object().path() + ": no parameter \"" + std::string(name) + "\"");
    }
    if (p->value == value) return;
    p->value = value;
    if (ready_) choose();
}

bool Animator::getBool(std::string_view name) const {
    const Param* p = find(name);
    return p && p->value;
}

const AnimatorLook* Animator::currentLook() const {
    return current_ >= 0 && size_t(current_) < looks.size() ? &looks[size_t(current_)] : nullptr;
}

std::string Animator::currentLookName() const {
    const AnimatorLook* l = currentLook();
    return l ? l->name : std::string();
}

// Order in the table is priority: if looks 0 and 1 both hold, 0 wins. When none holds the pick
// stays -1, which brings back the authored sprite and placement.
void Animator::choose() {
    int pick = -1;
    for (size_t i = 0; i < looks.size() && pick < 0; ++i) {
        bool holds = true;
        for (const auto& c : looks[i].when) holds = holds && getBool(c.parameter) == c.value;
        if (holds) pick = int(i);
    }
    // Leaving here when the look is unchanged keeps its phase, so an unrelated parameter does not
    // restart the motion.
    if (pick == current_) return;
    // Whatever moved the body while it stood unposed is where the new pose starts from.
    if (!posed_) captureBase();
    current_ = pick;
    phase_ = 0;
    const AnimatorLook* look = currentLook();
    setSprite(look && !look->sprite.empty() ? look->sprite : baseSprite_);
    applyPose();
}

void Animator::captureBase() {
    SceneObject* b = body_.get();
    if (!b) return;
    base_.position = b->rect().anchoredPosition;
    base_.rotation = b->rect().localEulerAngles.z;
    base_.scale = b->rect().localScale;
}

void Animator::setSprite(const std::string& sprite) {
    SceneObject* b = body_.get();
    if (!b) return;
    if (auto* img = b->getComponent<Image>()) img->sprite = sprite;
    else if (auto* sr = b->getComponent<SpriteRenderer>()) sr->sprite = sprite;
}

void Animator::applyPose() {
    SceneObject* b = body_.get();
    if (!b) return;
    const AnimatorLook* look = currentLook();
    if (!look || !look->poses()) {
        if (posed_) {
            b->rect().anchoredPosition = base_.position;
            b->rect().localEulerAngles.z = base_.rotation;
            b->rect().localScale = base_.scale;
            posed_ = false;
        }
        return;
    }
    constexpr float kTwoPi = 6.2831853f;
    float wave = std::sin(kTwoPi * look->frequency * phase_);
    // Everything starts from base_ and not from the body's present values, so applying the pose
    // each frame does not accumulate.
    Vec2 pos = base_.position + look->offset;
    float rot = base_.rotation + look->rotation;
    Vec3 scale{base_.scale.x * look->scale.x, base_.scale.y * look->scale.y, base_.scale.z};
    switch (look->motion) {
        case Motion::None: break;
        // The absolute value gives two rises per cycle. At amplitude 6 and frequency 3 the body
        // makes six steps a second, and at phase 1/12 the sine is 1, so it stands 6 units up.
        case Motion::Bob: pos.y += look->amplitude * std::fabs(wave); break;
        case Motion::Breathe: scale.y *= 1 + look->amplitude * wave; break;
        case Motion::Sway: rot += look->amplitude * wave; break;
    }
    b->rect().anchoredPosition = pos;
    b->rect().localEulerAngles.z = rot;
    b->rect().localScale = scale;
    posed_ = true;
}

// A still pose is written again every frame too, overriding whatever else moves the body
// meanwhile.
void Animator::onUpdate(float dt) {
    const AnimatorLook* look = currentLook();
    if (!look || !look->poses()) return;
    phase_ += dt;
    applyPose();
}

bool Animator::busy() const {
    const AnimatorLook* look = currentLook();
    return look && look->poses();
}

}  // namespace engine
