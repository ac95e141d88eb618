/*
 * Lets a scene be worked by direction, press and back commands, by choosing a focused object and
 * sending pointer events at its centre. What can take the focus depends on held_: with nothing
 * held it is objects that can be tapped or picked up, and with something held it is places to drop
 * it. A press on a drop target only sets up a glide, which frame() carries out, so frame() has to
 * be called regularly. It also replaces a focus that is no longer valid and keeps the rings in
 * place.
 */
#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/scene/Scene.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/OnScreenKey.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/Raycast.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TriggerArea.h"

namespace engine {
namespace {

constexpr int kDropFrames = 12;  // a quick, visible glide to the drop target
constexpr float kRingWidth = 6;
const Color kFocusColor{1.0f, 0.82f, 0.25f, 1};
const Color kHeldColor{0.25f, 0.75f, 1.0f, 1};

// Goes through all components and casts each one, so T can be a handler interface that does not
// itself derive from Component.
template <class T>
bool hasEnabled(const SceneObject& o) {
    for (Component* c : o.getComponents<Component>())
        if (c->isActiveAndEnabled() && dynamic_cast<T*>(c)) return true;
    return false;
}

// The canvas is centred on the origin: a width of 1920 accepts x from -960 to 960, edges included.
bool onCanvas(const Scene& scene, Vec2 p) {
    Vec2 half = scene.canvasSize() * 0.5f;
    return std::fabs(p.x) <= half.x && std::fabs(p.y) <= half.y;
}

bool related(const SceneObject* a, const SceneObject* b) { return a == b || a->isDescendantOf(b) || b->isDescendantOf(a); }

}  // namespace

FocusNavigator::FocusNavigator(Scene& scene, PointerInput& pointer) : scene_(scene), pointer_(pointer) {}

// An object qualifies only if a pointer at its centre would really reach it, because that is where
// press() sends its events.
bool FocusNavigator::usable(SceneObject& o) const {
    if (!o.activeInHierarchy() || o.isPendingDestroy()) return false;
    const bool taps = hasEnabled<Button>(o) || hasEnabled<PointerClickHandler>(o);
    // A slider is worked by the buttons beside it; a press is no pick-up.
    const bool drags = !taps && hasEnabled<DragHandler>(o) && !hasEnabled<Slider>(o);
    if (!taps && !drags) return false;
    if (Button* b = o.getComponent<Button>(); taps && b && !isInteractable(*b)) return false;
    Vec2 c = rectCentre(o);
    if (!onCanvas(scene_, c)) return false;
    SceneObject* hit = hitTest(scene_.root(), c);
    // Whatever is hit at the centre must lead back to this very object, which rules out one that
    // is covered there or whose tap is taken by another object.
    return hit && (taps ? tapTarget(hit) : dragTarget(hit)) == &o;
}

bool FocusNavigator::dropTarget(SceneObject& o) const {
    SceneObject* held = held_.get();
    if (!held || !o.activeInHierarchy() || o.isPendingDestroy() || related(&o, held)) return false;
    if (!hasEnabled<TriggerArea>(o) || hasEnabled<DragHandler>(o) || dragTarget(&o)) return false;
    Vec2 c = rectCentre(o);
    if (!onCanvas(scene_, c)) return false;
    // Covered when something drawn after it (a popup) takes the pointer there.
    std::unordered_map<const SceneObject*, int> order;
    // Numbers objects in drawing order so that two hits can be compared. Groups that block input
    // are left out with everything below them.
    int n = 0;
    forEachInDrawOrder(scene_.root(), [&](SceneObject& x) {
        order[&x] = n++;
        return !groupBlocksInput(x);
    });
    for (SceneObject* hit : hitAll(scene_.root(), c)) {
        // The held object lies under the pointer itself, so neither it nor its relatives count as
        // a cover.
        if (related(hit, held)) continue;
        if (related(hit, &o)) return true;
        // The first unrelated hit decides. For an area numbered 5, a background numbered 2 lies
        // behind it and is accepted, while a popup numbered 12 covers it.
        return order[hit] < order[&o];
    }
    return true;
}

std::vector<SceneObject*> FocusNavigator::candidates() const {
    std::vector<SceneObject*> out;
    forEachInDrawOrder(scene_.root(), [&](SceneObject& o) {
        if (groupBlocksInput(o)) return false;
        if (held_.get() ? dropTarget(o) : usable(o)) out.push_back(&o);
        return true;
    });
    return out;
}

SceneObject* FocusNavigator::first() const {
    std::vector<SceneObject*> all = candidates();
    if (all.empty()) return nullptr;
    // With nothing held, an on-screen Enter key that can be tapped takes the focus before position
    // is considered.
    if (!held_.get())
        for (SceneObject* o : all)
            if (OnScreenKey* k = o->getComponent<OnScreenKey>(); k && k->key.name == "Enter" && k->canTap()) return o;
    return *std::min_element(all.begin(), all.end(), [](SceneObject* a, SceneObject* b) {
        Vec2 pa = rectCentre(*a), pb = rectCentre(*b);
        // Centres within 1 unit in height count as one row and are ordered left to right;
        // otherwise the higher one wins, as y grows upwards.
        if (std::fabs(pa.y - pb.y) > 1) return pa.y > pb.y;
        return pa.x < pb.x;
    });
}

void FocusNavigator::activate() {
    active_ = true;
    // Runs at once so that move() and press() find a valid focus straight after activating.
    frame();
}

void FocusNavigator::deactivate() {
    // Refused while something is held or gliding, since the pointer is still down and has to be
    // released or cancelled first.
    if (!active_ || held_.get() || busy()) return;
    active_ = false;
    focused_ = {};
    showRings();
}

bool FocusNavigator::move(Vec2 dir) {
    // The first press only shows where the focus is.
    const bool wasActive = active_;
    activate();
    if (busy()) return false;
    SceneObject* from = focused_.get();
    if (!wasActive || !from) {
        if (!from) focus(first());
        return focused_.get() != nullptr;
    }
    Vec2 c = rectCentre(*from);
    SceneObject* best = nullptr;
    float bestScore = 0;
    for (SceneObject* o : candidates()) {
        if (o == from) continue;
        Vec2 d = rectCentre(*o) - c;
        // For a unit dir, along is the distance that way and across the distance off to the side.
        // Going right, an object at (100, 30) scores 100 + 2 * 30 = 160 and loses to one at (150,
        // 0), which scores 150.
        float along = d.x * dir.x + d.y * dir.y;
        float across = std::fabs(d.x * dir.y - d.y * dir.x);
        // Within a wide cone that way; straight on counts for more than off to the side.
        if (along <= 1 || across > along * 2.5f) continue;
        float score = along + across * 2;
        if (!best || score < bestScore) {
            best = o;
            bestScore = score;
        }
    }
    if (!best) return false;
    focus(best);
    return true;
}

bool FocusNavigator::press() {
    activate();
    if (busy()) return false;
    SceneObject* o = focused_.get();
    if (!o) return false;
    Vec2 p = rectCentre(*o);
    if (SceneObject* held = held_.get()) {
        // The same glide a finger makes: from where the thing is held to the target.
        pathFrom_ = heldFrom_;
        pathTo_ = p;
        pathFrame_ = 0;
        pathFrames_ = kDropFrames;
        (void)held;
        return true;
    }
    if (hasEnabled<Button>(*o) || hasEnabled<PointerClickHandler>(*o)) {
        // Counted before the call, so code that runs during pointerDown already sees the new
        // number.
        ++ownDowns_;
        pointer_.pointerDown(p);
        pointer_.pointerUp(p);
        return true;
    }
    // Picked up: held under the pointer until a drop target is chosen.
    ++ownDowns_;
    pointer_.pointerDown(p);
    heldFrom_ = p;
    // Must be set before first() is called below, because candidates() looks for drop targets only
    // while something is held.
    held_ = Ref<SceneObject>(o);
    focused_ = {};
    focus(first());
    return true;
}

bool FocusNavigator::back() {
    SceneObject* held = held_.get();
    if (!held || busy()) return false;
    // Let go where it was picked up: no drag happened, so nothing moves or drops.
    pointer_.cancel();
    // Cleared before focus() so that first(), if needed, searches for usable objects and not drop
    // targets.
    held_ = {};
    focus(held->activeInHierarchy() ? held : first());
    return true;
}

void FocusNavigator::focus(SceneObject* o) {
    focused_ = o ? Ref<SceneObject>(o) : Ref<SceneObject>();
    showRings();
}

void FocusNavigator::frame() {
    if (busy()) {
        // Counting up first makes the first frame cover 1/12 of the way and the twelfth land
        // exactly on the target, so the pointer is already there when it is released.
        ++pathFrame_;
        float t = float(pathFrame_) / float(pathFrames_);
        pointer_.pointerMove(pathFrom_ + (pathTo_ - pathFrom_) * t);
        if (!busy()) {
            pointer_.pointerUp(pathTo_);
            held_ = {};
            // The drop may have changed the scene, so the focus is chosen afresh below.
            focused_ = {};
        }
    }
    if (!active_) return;
    // A held object that became inactive can no longer be dropped; cancelling keeps the pointer
    // from staying down.
    if (SceneObject* held = held_.get(); !busy() && held && !held->activeInHierarchy()) {
        pointer_.cancel();
        held_ = {};
    }
    if (!busy()) {
        SceneObject* f = focused_.get();
        if (!f || !(held_.get() ? dropTarget(*f) : usable(*f))) focus(first());
    }
    showRings();
}

SceneObject* FocusNavigator::ring(Ref<SceneObject>& slot, const char* name, Color color) {
    if (SceneObject* r = slot.get()) return r;
    SceneObject* r = scene_.createObject(name);
    // showRings() gives sizes and places to the bars by index, so this order must match its
    // arrays.
    for (const char* side : {"Top", "Bottom", "Left", "Right"}) {
        SceneObject* bar = scene_.createObject(side, r);
        Image* img = bar->addComponent<Image>();
        img->color = color;
        // Otherwise the bars could be hit themselves and take the pointer from what lies under
        // them.
        img->raycastTarget = false;
    }
    slot = Ref<SceneObject>(r);
    return r;
}

void FocusNavigator::showRings() {
    auto place = [&](Ref<SceneObject>& slot, const char* name, Color color, SceneObject* over) {
        if (!over && !slot.get()) return;
        SceneObject* r = ring(slot, name, color);
        r->setActive(over != nullptr);
        if (!over) return;
        // On top of every screen, whatever was pushed since.
        r->setSiblingIndex(int(scene_.root().childCount()) - 1);
        // Siblings are drawn by z before sibling order, so being the last child is not enough on
        // its own.
        r->rect().localZ = -100000;
        Rect w = over->rect().worldRect();
        const float m = kRingWidth;
        r->rect().sizeDelta = {w.w + 2 * m, w.h + 2 * m};
        r->rect().setWorldPosition({w.x + w.w * 0.5f, w.y + w.h * 0.5f});
        const auto& bars = r->children();
        const Vec2 sizes[4] = {{w.w + 2 * m, m}, {w.w + 2 * m, m}, {m, w.h + 2 * m}, {m, w.h + 2 * m}};
        // Around a 100 by 40 rectangle the top bar is centred at (40 + 6) / 2 = 23 and 6 thick, so
        // it spans 20 to 26, just outside the edge.
        const Vec2 at[4] = {{0, (w.h + m) * 0.5f}, {0, -(w.h + m) * 0.5f}, {-(w.w + m) * 0.5f, 0}, {(w.w + m) * 0.5f, 0}};
        for (size_t i = 0; i < bars.size() && i < 4; ++i) {
            bars[i]->rect().sizeDelta = sizes[i];
            bars[i]->rect().anchoredPosition = at[i];
        }
    };
    // Passing null hides a ring that exists and creates none, so a scene that never uses the
    // navigator gets no extra objects.
    place(focusRing_, "GamepadFocus", kFocusColor, active_ ? focused_.get() : nullptr);
    place(heldRing_, "GamepadHeld", kHeldColor, active_ ? held_.get() : nullptr);
}

}  // namespace engine
