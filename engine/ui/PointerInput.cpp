/*
 * Turns raw down, move and up points into presses, taps and drags on scene objects. A down picks
 * three targets from the object hit, for press, tap and drag, and they stay fixed until the press
 * ends. Moves either keep the held button's pressed look current or, past the threshold, turn the
 * press into a drag, which rules out a tap. An up, a cancel, an abandon or a second down ends the
 * press through release, which runs the closing handlers before finish clears the state; only an
 * up can then tap.
 */
#include "engine/ui/PointerInput.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/base/InForce.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Raycast.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

template <class H>
struct Handler {
    std::shared_ptr<Component> owner;  // kept alive while it runs
    H* handler;
};

// The enabled handlers of kind H on an object, in component order.
template <class H>
std::vector<Handler<H>> handlersOn(const SceneObject* o) {
    // The list is built before any handler runs, so handlers may add or remove components without
    // disturbing the caller's loop.
    std::vector<Handler<H>> out;
    if (!o || o->isDestroyed()) return out;
    // getComponents leaves out components on their way to destruction.
    for (Component* c : o->getComponents<Component>())
        if (c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<H*>(c)) out.push_back({c->shared_from_this(), h});
    return out;
}

Button* interactableButton(const SceneObject* o) {
    if (!o) return nullptr;
    for (Button* b : o->getComponents<Button>())
        if (isInteractable(*b)) return b;
    return nullptr;
}

}  // namespace

PointerInput::PointerInput(Scene& scene) : scene_(scene) { InForce<PointerInput>::enter(this); }

PointerInput::~PointerInput() { InForce<PointerInput>::leave(this); }

PointerInput* PointerInput::current() { return InForce<PointerInput>::newest(); }

std::vector<SceneObject*> PointerInput::hitAll(Vec2 p) const { return engine::hitAll(scene_.root(), p); }

SceneObject* PointerInput::hitTest(Vec2 p) const { return engine::fingerHit(scene_.root(), p, fingerWidth); }

PointerEvent PointerInput::event(Vec2 p, SceneObject* hit) const {
    PointerEvent e;
    e.position = p;
    e.pressPosition = pressPosition_;
    // Measured from position_, so callers must build the event before they store the new point
    // there.
    e.delta = p - position_;
    e.hit = hit;
    return e;
}

void PointerInput::updatePressed(SceneObject* hit) {
    Button* want = nullptr;
    // The button looks pressed only while the pointer is over the tap target it went down on.
    // Sliding off releases the look and sliding back restores it, as tapEligible_ is lost only to
    // a drag or the end of the press.
    if (down_ && !dragging_ && tapEligible_ && tapObject_ && tapTarget(hit) == tapObject_.get())
        want = interactableButton(tapObject_.get());
    Button* was = pressedButton_.get();
    // Released before the new one is pressed, so two buttons never look held at once.
    if (was && was != want) was->setPressed(false);
    if (want) want->setPressed(true);
    pressedButton_ = Ref<Button>(want);
}

void PointerInput::pointerDown(Vec2 p) {
    ++events_;
    ++downs_;
    if (onInput) onInput(PointerPhase::Down, p);
    // A second down without an up ends the first press at its last position, with drag-end and up
    // handlers but no tap.
    if (down_) cancelPress();
    SceneObject* hit = hitTest(p);
    pressPosition_ = p;
    PointerEvent e = event(p, hit);
    position_ = p;
    down_ = true;
    dragging_ = false;
    // Each target is searched separately, so a button inside a draggable panel can take the tap
    // while the panel takes the drag.
    pressHit_ = Ref<SceneObject>(pressTarget(hit));
    tapObject_ = Ref<SceneObject>(tapTarget(hit));
    tapEligible_ = bool(tapObject_);
    dragObject_ = Ref<SceneObject>(dragTarget(hit));
    for (auto& h : handlersOn<PointerDownHandler>(pressHit_.get()))
        guarded(h.owner.get(), "onPointerDown", [&] { h.handler->onPointerDown(e); });
    updatePressed(hit);
    if (afterEvent) afterEvent();
}

void PointerInput::pointerMove(Vec2 p) {
    ++events_;
    if (onInput) onInput(PointerPhase::Move, p);
    if (!down_) {
        position_ = p;
        if (afterEvent) afterEvent();
        return;
    }
    SceneObject* hit = hitTest(p);
    PointerEvent e = event(p, hit);
    position_ = p;
    // Without a drag target the press never becomes a drag, so it can still tap however far it
    // wanders, if it comes up over the same target.
    if (!dragging_ && dragObject_) {
        Vec2 d = p - pressPosition_;
        // Straight-line distance from the press point: with a threshold of 10, a move of (6, 8) is
        // exactly 10 and starts the drag.
        if (std::sqrt(d.x * d.x + d.y * d.y) >= dragThreshold) {
            dragging_ = true;
            tapEligible_ = false;
            updatePressed(nullptr);
            for (auto& h : handlersOn<DragHandler>(dragObject_.get()))
                guarded(h.owner.get(), "onBeginDrag", [&] { h.handler->onBeginDrag(e); });
        }
    }
    // Not an else of the block above: the move that starts a drag also delivers its first onDrag,
    // with the same event.
    if (dragging_) {
        for (auto& h : handlersOn<DragHandler>(dragObject_.get()))
            guarded(h.owner.get(), "onDrag", [&] { h.handler->onDrag(e); });
    } else {
        updatePressed(hit);
    }
    if (afterEvent) afterEvent();
}

void PointerInput::pointerUp(Vec2 p) {
    ++events_;
    if (onInput) onInput(PointerPhase::Up, p);
    // Reached when the press was already ended by cancel or abandon; the late up is counted and
    // reported but does nothing else.
    if (!down_) return;
    SceneObject* hit = hitTest(p);
    PointerEvent e = event(p, hit);
    position_ = p;
    // Worked out before release, which clears the tap state; the target is copied for the same
    // reason.
    bool tap = tapEligible_ && tapObject_ && tapTarget(hit) == tapObject_.get();
    Ref<SceneObject> tapped = tapObject_;
    // Up handlers run before the click, and the press is already over when click code runs, so
    // that code sees isDown() false.
    release(e);
    if (tap && tapped) {
        // Buttons honour their interactable flag; a disabled one swallows the tap.
        for (auto& h : handlersOn<Button>(tapped.get()))
            if (isInteractable(*h.handler)) h.handler->click();
        for (auto& h : handlersOn<PointerClickHandler>(tapped.get()))
            guarded(h.owner.get(), "onPointerClick", [&] { h.handler->onPointerClick(e); });
    }
    if (afterEvent) afterEvent();
}

void PointerInput::cancel() {
    ++events_;
    if (onInput) onInput(PointerPhase::Cancel, position_);
    cancelPress();
}

void PointerInput::abandon() {
    // Counted as an event but not passed to onInput, unlike cancel.
    ++events_;
    cancelPress();
}

void PointerInput::cancelPress() {
    if (!down_) return;
    // Uses the last known position, so the closing event has a zero delta.
    release(event(position_, hitTest(position_)));
    if (afterEvent) afterEvent();
}

void PointerInput::release(const PointerEvent& e) {
    if (dragging_)
        for (auto& h : handlersOn<DragHandler>(dragObject_.get()))
            guarded(h.owner.get(), "onEndDrag", [&] { h.handler->onEndDrag(e); });
    // Goes to the object that heard the down, even if the pointer is now elsewhere.
    for (auto& h : handlersOn<PointerUpHandler>(pressHit_.get()))
        guarded(h.owner.get(), "onPointerUp", [&] { h.handler->onPointerUp(e); });
    finish();
}

void PointerInput::finish() {
    down_ = false;
    dragging_ = false;
    tapEligible_ = false;
    // Needs the flags cleared first, so that no button is wanted and the held one is let go.
    updatePressed(nullptr);
    pressHit_.reset();
    tapObject_.reset();
    dragObject_.reset();
}

}  // namespace engine
