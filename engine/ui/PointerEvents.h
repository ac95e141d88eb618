#pragma once
// What components implement to hear the pointer. A component takes part by also
// deriving from one of these:
//   class DragablePapers : public engine::Component, public engine::DragHandler { ... };
// Events go to the object under the pointer or the nearest parent with a handler;
// only components that are enabled on an active object hear them.
#include "engine/base/Math.h"

namespace engine {

class SceneObject;

struct PointerEvent {
    Vec2 position;               // canvas point now (origin at the canvas centre, y up)
    Vec2 pressPosition;          // canvas point where the pointer went down
    Vec2 delta;                  // movement since the previous event
    SceneObject* hit = nullptr;  // the topmost object under the pointer now, if any
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(const PointerEvent& e) = 0;
};

// Heard by the object that heard the pointer go down, wherever the pointer is released.
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(const PointerEvent& e) = 0;
};

// A tap: down and up on the same object without a drag in between.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(const PointerEvent& e) = 0;
};

// A drag starts once the pointer moved past PointerInput::dragThreshold from where it
// went down; from then on there is no tap.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent& e) = 0;
    virtual void onEndDrag(const PointerEvent&) {}
};

}  // namespace engine
