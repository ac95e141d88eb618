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
