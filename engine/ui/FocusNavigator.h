#pragma once
// A focus a controller moves over what a finger could use on the screen in front: the
// buttons and tap handlers, and the things that can be dragged. Only what a tap on its
// centre would reach takes part, so a popup in front (its dimmed backdrop) keeps the
// screens under it out, as it does for a finger. A direction moves the focus to the
// nearest such thing that way; press() taps the focused button through the pointer, or
// picks the focused draggable up, after which the focus walks the drop targets (the
// trigger areas on screen that are not themselves draggable) and press() drags it there
// along the path a finger would take, then lets go. back() puts a held thing back.
// The focus is drawn as a ring over the focused object, on top of everything.
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class Scene;
class PointerInput;

class FocusNavigator {
public:
    FocusNavigator(Scene& scene, PointerInput& pointer);
    FocusNavigator(const FocusNavigator&) = delete;
    FocusNavigator& operator=(const FocusNavigator&) = delete;

    // Moves the focus the way of dir (x right, y up); with nothing in focus, focuses the
    // screen's first thing instead. False when nothing lies that way.
    bool move(Vec2 dir);
    // Taps, picks up or drops (see above). False when nothing is in focus.
    bool press();
    // Puts a held thing back where it was; false when nothing is held.
    bool back();

    SceneObject* focused() const { return focused_.get(); }
    SceneObject* held() const { return held_.get(); }
    bool holding() const { return held_.get() != nullptr; }
    // A drop on its way along its path: the navigator needs frames until it lands.
    bool busy() const { return pathFrame_ < pathFrames_; }
    // Shows the ring and keeps the focus on something usable from now on.
    void activate();
    // Hides the ring and lets the focus go (the player took up a finger or the mouse);
    // the next direction or press shows it again.
    void deactivate();
    bool active() const { return active_; }
    // The pointer presses the navigator made itself so far (its taps and pick-ups).
    long ownDowns() const { return ownDowns_; }

    // What the focus can go to now, in drawing order.
    std::vector<SceneObject*> candidates() const;
    // The first thing of a screen: its default key (Enter) when it has one, else the
    // one highest up and then furthest left.
    SceneObject* first() const;

    // Every frame: a focus that went out of reach moves on, a drop goes one step on its
    // path, and the ring follows the focus.
    void frame();

private:
    bool usable(SceneObject& o) const;
    bool dropTarget(SceneObject& o) const;
    void focus(SceneObject* o);
    void showRings();
    SceneObject* ring(Ref<SceneObject>& slot, const char* name, Color color);

    Scene& scene_;
    PointerInput& pointer_;
    bool active_ = false;
    long ownDowns_ = 0;
    Ref<SceneObject> focused_;
    Ref<SceneObject> held_;
    Vec2 heldFrom_;
    Vec2 pathFrom_, pathTo_;
    int pathFrame_ = 0, pathFrames_ = 0;
    Ref<SceneObject> focusRing_, heldRing_;
};

}  // namespace engine
