#pragma once
// What the pointer can hit, shared by pointer input and on-screen keys.
//   - an object is hit through any enabled Graphic on it with raycastTarget set, or,
//     when it has no Graphic at all, through its rectangle if it has a Button or a
//     pointer handler;
//   - a CanvasGroup with blocksRaycasts or interactable off takes its whole subtree
//     out of hitting;
//   - the topmost object hit is the last one drawn (DrawOrder.h), and it hides what is
//     behind it.
#include <vector>

#include "engine/base/Math.h"

namespace engine {

class SceneObject;

// The topmost object hit at a canvas point under root, or nullptr.
SceneObject* hitTest(const SceneObject& root, Vec2 canvasPoint);
// Every object hit at the point, topmost first.
std::vector<SceneObject*> hitAll(const SceneObject& root, Vec2 canvasPoint);

// What a finger `width` canvas units wide presses at the point: the object hit there
// when it takes the pointer (a button, a tap, press or drag handler); else the nearest
// such object in front of what was hit whose rectangle, widened to the finger on each
// axis where it is narrower, holds the point. A small button is so as easy to touch
// as a large one, without taking a press from a neighbour it touches or reaching under
// a popup. A width of 0 is the plain hit test.
SceneObject* fingerHit(const SceneObject& root, Vec2 canvasPoint, float width);

// How an object's graphics take the pointer: it has none (then a handler on it does),
// one of them takes it, or it has graphics and none takes it.
enum class GraphicHit { NoGraphic, Takes, Blind };
GraphicHit graphicHit(const SceneObject& o);
// An enabled Button, tap, press or drag handler on the object.
bool takesPointer(const SceneObject& o);
// All the object is to the pointer, read in one pass over its components.
struct PointerRoles {
    bool blocks = false;  // a CanvasGroup on it keeps input from its subtree
    GraphicHit graphic = GraphicHit::NoGraphic;
    bool taps = false, presses = false, drags = false;  // enabled handlers (a Button taps)
    bool keys = false;                                  // an OnScreenKey, enabled or not
    bool takesPointer() const { return taps || presses || drags; }
    // It is hit through its rectangle: a graphic that takes the pointer, or no graphic and a handler.
    bool hittable() const { return graphic == GraphicHit::NoGraphic ? takesPointer() : graphic == GraphicHit::Takes; }
};
PointerRoles pointerRoles(const SceneObject& o);
// The object's rectangle as drawn, widened about its centre to at least `width` each way,
// holds the point.
bool widenedContains(const SceneObject& o, Vec2 canvasPoint, float width);

// A CanvasGroup on the object keeps input from its subtree.
bool groupBlocksInput(const SceneObject& o);
// The object or one of its parents keeps input from its subtree: a screen covered by an
// overlay is out of reach for taps, keys and trigger contacts alike.
bool inputBlockedUpTree(const SceneObject& o);

// From the object hit, the nearest object up the tree with an enabled Button or tap
// handler (tapTarget), drag handler (dragTarget), or down/up handler (pressTarget).
SceneObject* tapTarget(SceneObject* hit);
SceneObject* dragTarget(SceneObject* hit);
SceneObject* pressTarget(SceneObject* hit);

// The middle of the object's rectangle in canvas space.
Vec2 rectCentre(const SceneObject& o);

}  // namespace engine
