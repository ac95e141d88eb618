#pragma once
// What the counter's and the cash machine's draggable items share: the canvas they are
// dragged over, following the pointer, and the jump back at the end of a drag.
#include "engine/base/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class SceneObject;
class TriggerArea;
}  // namespace engine

namespace dragging {

// The canvas of the object tagged "Canvas", or nullptr.
engine::Canvas* sceneCanvas();
// The pointer as a point on the canvas plane. Pointer events already come in canvas
// space, so the canvas only has to be there for the point to mean anything.
engine::Vec2 canvasPoint(const engine::Canvas* canvas, const engine::PointerEvent& e);
// Moves the item's pivot to the point; its depth stays unless keepDepth is false, when
// it goes to the canvas plane.
void follow(engine::SceneObject& item, engine::Vec2 point, bool keepDepth);
// Switches the item's own trigger area off, so that the contact is heard once.
void disableTrigger(engine::SceneObject& item);

}  // namespace dragging
