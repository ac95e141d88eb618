/*
 * Keeps a hint picture on a target object, bobbing as a mark or gliding as a hand toward a second
 * object. point stores the two references and the look, onUpdate advances the phase t_, and place
 * turns them into a position, an image switched on or off and a controller badge. The hint hides
 * by disabling its image, not its object, so it keeps updating and can reappear with its target.
 * onCreate saves the scene's placement and look for forget to put back.
 */
#include "presentation/HintHand.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Gamepad.h"
#include "engine/ui/OnScreenKey.h"
#include "engine/ui/Raycast.h"

TR_REFLECT(HintHand, engine::Component) {
    t.field("handSprite", &HintHand::handSprite);
    t.field("markSprite", &HintHand::markSprite);
    t.field("handSize", &HintHand::handSize);
    t.field("glideSeconds", &HintHand::glideSeconds);
    t.field("badgeSprite", &HintHand::badgeSprite);
    t.field("badgeSize", &HintHand::badgeSize);
}

namespace {
// The share of a glide spent resting on the thing, and on its target.
constexpr float kRestAtStart = 0.25f;
constexpr float kRestAtEnd = 0.2f;
// A mark bobs by this much above what it marks.
constexpr float kBob = 8;

// Tests existence first, then that the object is active together with its parents and is not
// already waiting to be destroyed.
bool onScreen(const engine::Ref<engine::SceneObject>& o) {
    const engine::SceneObject* s = o.get();
    return s && s->activeInHierarchy() && !s->isPendingDestroy();
}

// Smoothstep on 0..1: both ends map to themselves with zero slope, so the glide starts and stops
// gently. 0.25 gives 0.0625 * 2.5 = 0.156.
float smooth(float x) { return x * x * (3 - 2 * x); }
}  // namespace

void HintHand::onCreate() {
    authoredPosition_ = rect().localPosition();
    authoredRotation_ = rect().localEulerAngles;
    authoredSize_ = rect().sizeDelta;
    if (auto* image = object().getComponent<engine::Image>()) authoredSprite_ = image->sprite;
    // Until this is set the saved placement is all zeros, and forget leaves the rectangle alone.
    haveAuthored_ = true;
}

void HintHand::onEnable() {
    // Every showing starts with the hand on the thing.
    t_ = 0;
    place();
}

void HintHand::point(engine::SceneObject* at) { point(at, nullptr, false); }

void HintHand::point(engine::SceneObject* from, engine::SceneObject* to, bool guide) {
    from_ = engine::Ref<engine::SceneObject>(from);
    to_ = engine::Ref<engine::SceneObject>(to);
    // With no start object there is nothing to glide from, so a guide request falls back to a
    // mark.
    guiding_ = guide && from;
    if (auto* image = object().getComponent<engine::Image>()) image->sprite = guiding_ ? handSprite : markSprite;
    // place takes the tip to be straight below the picture's centre, which holds only without a
    // tilt.
    rect().localEulerAngles = {0, 0, 0};
    rect().sizeDelta = guiding_ ? handSize : authoredSize_;
    t_ = 0;
    place();
}

void HintHand::forget() {
    showBadge(false);
    from_.reset();
    to_.reset();
    guiding_ = false;
    if (auto* image = object().getComponent<engine::Image>()) {
        image->sprite = authoredSprite_;
        // place may have switched the image off while the target was hidden.
        image->setEnabled(true);
    }
    if (haveAuthored_) {
        rect().setLocalPosition(authoredPosition_);
        rect().localEulerAngles = authoredRotation_;
        rect().sizeDelta = authoredSize_;
    }
}

std::optional<HintHand::Shown> HintHand::shown() const {
    if (!object().activeInHierarchy()) return std::nullopt;
    // place disables the image while a target is off screen, so a disabled image means the player
    // sees no hint.
    if (auto* image = object().getComponent<engine::Image>(); image && !image->enabled()) return std::nullopt;
    // A mark left where the scene put it says only "here, somewhere".
    if (!onScreen(from_)) return std::nullopt;
    Shown s{engine::rectCentre(*from_.get()), std::nullopt};
    if (guiding_ && onScreen(to_)) s.to = engine::rectCentre(*to_.get());
    return s;
}

void HintHand::onUpdate(float dt) {
    if (!from_.get()) return;
    // t_ is the phase of one cycle, wrapped into 0..1: at 0.95, a step of 0.16 s in a 1.6 s cycle
    // gives 1.05, which becomes 0.05. A glideSeconds of zero or less freezes the phase instead of
    // dividing by it.
    if (glideSeconds > 0) t_ = std::fmod(t_ + dt / glideSeconds, 1.0f);
    place();
}

// The tip of the hand (the bottom middle of its picture) on the point it shows.
void HintHand::place() {
    if (!from_.get()) return;
    auto* image = object().getComponent<engine::Image>();
    // The second object counts only when guiding: if it exists but is hidden, the hand hides too.
    // If it is null, the start alone decides.
    const bool visible = onScreen(from_) && (!to_.get() || !guiding_ || onScreen(to_));
    if (image) image->setEnabled(visible);
    showBadge(visible);
    if (!visible) return;
    engine::Vec2 a = engine::rectCentre(*from_.get());
    engine::Vec2 tip = a;
    if (guiding_ && to_.get()) {
        engine::Vec2 b = engine::rectCentre(*to_.get());
        // The glide fills the middle 0.55 of the cycle. Up to t_ = 0.25 k clamps to 0, at 0.525 it
        // is 0.275 / 0.55 = 0.5, and from 0.8 on it clamps to 1, which makes the rests at both
        // ends.
        float k = std::clamp((t_ - kRestAtStart) / (1 - kRestAtStart - kRestAtEnd), 0.0f, 1.0f);
        tip = a + (b - a) * smooth(k);
    } else {
        // The sine is shifted to 0..2 and halved, so the mark moves between 0 and kBob above the
        // centre, twice per cycle, and never dips below it.
        tip.y += kBob * 0.5f * (1 + std::sin(t_ * 6.2831853f * 2));
    }
    // Raised by half the height so that, with a centred pivot, the bottom edge meets the point: a
    // hand 96 high goes up by 48.
    rect().setWorldPosition({tip.x, tip.y + rect().size().y * 0.5f});
}

std::string HintHand::badge() const {
    const engine::SceneObject* on = from_.get();
    const engine::Gamepad* pad = engine::Gamepad::current();
    // The empty string is what tells showBadge to hide the badge.
    if (!on || !pad || !pad->inUse()) return {};
    const auto* key = on->getComponent<engine::OnScreenKey>();
    if (!key) return {};
    std::string button = engine::Gamepad::buttonForKey(key->key.name);
    return button.empty() ? "A" : button;
}

// The badge sits on the hint's upper corner, beside the finger or mark, never on the key
// itself, so the key's own label stays readable.
void HintHand::showBadge(bool visible) {
    // Being hidden and having no button take the same path, so no badge object is created before
    // one is needed.
    const std::string button = visible ? badge() : std::string();
    engine::SceneObject* b = badge_.get();
    if (button.empty()) {
        if (b) b->setActive(false);
        return;
    }
    if (!b) {
        // A hint copied with its screen brings its badge along.
        for (const auto& c : object().children())
            if (c->name == "PadButton") b = c.get();
    }
    if (b) {
        badge_ = engine::Ref<engine::SceneObject>(b);
    } else {
        b = scene().createObject("PadButton", &object());
        auto* look = b->addComponent<engine::Image>();
        look->sprite = badgeSprite;
        // Keeps the badge from catching taps meant for what lies beneath it.
        look->raycastTarget = false;
        engine::SceneObject* label = scene().createObject("Label", b);
        auto* text = label->addComponent<engine::Text>();
        text->outlineWidth = 3;
        badge_ = engine::Ref<engine::SceneObject>(b);
    }
    // place calls this on each update, so the layout below follows a change of hint size or
    // button.
    b->setActive(true);
    b->rect().sizeDelta = {badgeSize, badgeSize};
    const engine::Vec2 size = rect().sizeDelta;
    // A 72 by 96 hand with a 52 badge gives x = 36 and y = 48 - 13 = 35.
    b->rect().anchoredPosition = {size.x * 0.5f, size.y * 0.5f - badgeSize * 0.25f};
    if (!b->children().empty()) {
        engine::SceneObject* label = b->children().front().get();
        label->rect().sizeDelta = {badgeSize, badgeSize};
        label->rect().anchoredPosition = {0, badgeSize * 0.06f};
        if (auto* text = label->getComponent<engine::Text>()) {
            // The size is cut to a whole number: with a badge of 52, "A" gets 31 (from 31.2) and
            // "Start" gets 15 (from 15.6).
            text->text = button;
            // "Start" is a word, "A" a letter: both fit the round badge.
            text->fontSize = int(badgeSize * (button.size() > 1 ? 0.3f : 0.6f));
        }
    }
}

namespace hints {

void show(engine::SceneObject* hint, bool on, engine::SceneObject* from, engine::SceneObject* to, bool guide) {
    if (!hint) return;
    // Pointing comes before activation, so the hint already has its target and look when it
    // appears. Hiding leaves the last target stored.
    if (on)
        if (auto* hand = hint->getComponent<HintHand>()) hand->point(from, to, guide);
    hint->setActive(on);
}

}  // namespace hints
