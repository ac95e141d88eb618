#pragma once
// The one pointer (mouse or first finger) in canvas points, fed by the front end.
// Taps go to the topmost active, interactable button under the pointer, drags to the
// topmost drag handler (what can be hit, and what is topmost: Raycast.h). Whatever is
// hit in front hides what is behind: a dimmed backdrop stops taps, and a button that
// is not interactable swallows the tap without clicking. From the object hit, each kind
// of event goes to the nearest object up the tree with an enabled handler for it (a
// Button counts as a tap handler). A Button is pressed while the pointer holds it.
#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Scene;

enum class PointerPhase { Down, Move, Up, Cancel };

class PointerInput {
public:
    explicit PointerInput(Scene& scene);
    ~PointerInput();
    PointerInput(const PointerInput&) = delete;
    PointerInput& operator=(const PointerInput&) = delete;

    // How far (canvas units) the pointer moves before a press becomes a drag.
    float dragThreshold = 10;
    // A finger's width in canvas units, set by a front end on a touch screen: small
    // buttons take presses that land near them (fingerHit in Raycast.h). 0: exact hits.
    float fingerWidth = 0;
    // Runs after every pointer event once its handlers ran (trigger contacts hook in here).
    std::function<void()> afterEvent;
    // Hears every event as the front end gave it, before it is handled (recording hooks in here).
    std::function<void(PointerPhase, Vec2)> onInput;

    void pointerDown(Vec2 canvasPoint);
    void pointerMove(Vec2 canvasPoint);
    void pointerUp(Vec2 canvasPoint);
    // The pointer left (window lost focus, touch cancelled): a drag ends where it is,
    // a press ends without a tap.
    void cancel();
    // The game ends the press in progress (an overlay came up over it): as cancel, but it
    // is no event of the player's, so the recording does not hear it. The dragged item
    // gets its drag end where the pointer is and goes back as it would on a drop
    // that missed; the finger has to come up and go down again to act.
    void abandon();

    // The newest live instance, for game code (nullptr when none).
    static PointerInput* current();

    // Events given so far (down, move, up, cancel, abandon): what the pointer hits may
    // have changed since a count seen before.
    long events() const { return events_; }

    // Presses so far (downs, from whoever gave them): a press let go before anyone looked
    // at isDown still counts.
    long downs() const { return downs_; }
    bool isDown() const { return down_; }
    bool isDragging() const { return dragging_; }
    Vec2 position() const { return position_; }

    // The topmost object the pointer can hit at a canvas point, or nullptr.
    SceneObject* hitTest(Vec2 canvasPoint) const;
    // Every object hit at the point, topmost first.
    std::vector<SceneObject*> hitAll(Vec2 canvasPoint) const;

private:
    PointerEvent event(Vec2 p, SceneObject* hit) const;
    void updatePressed(SceneObject* hit);
    void finish();
    void cancelPress();
    // Ends a press: drag end and pointer-up handlers, then the press state.
    void release(const PointerEvent& e);

    Scene& scene_;
    long events_ = 0;
    long downs_ = 0;
    bool down_ = false;
    bool dragging_ = false;
    bool tapEligible_ = false;
    Vec2 position_, pressPosition_;
    Ref<SceneObject> pressHit_;    // heard the down (and hears the up)
    Ref<SceneObject> tapObject_;   // would take the tap
    Ref<SceneObject> dragObject_;  // takes the drag once it starts
    Ref<Button> pressedButton_;
};

}  // namespace engine
