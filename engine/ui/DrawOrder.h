#pragma once
// The order objects are drawn in, which is also the order they are hit in reverse:
// tree order, a parent before its children, siblings by local z (more negative in
// front, so drawn later) and then by sibling order. Only active objects take part.
#include <functional>

#include "engine/base/Math.h"

namespace engine {

class SceneObject;

// Calls visit for every active object under root (root itself excluded) in drawing
// order; when visit returns false the object's children are skipped.
void forEachInDrawOrder(const SceneObject& root, const std::function<bool(SceneObject&)>& visit);

// Whether a canvas point falls inside the object's rectangle as drawn (rotation and
// scale included). A rectangle with no area, or scaled to nothing, holds no point.
bool rectContains(const SceneObject& object, Vec2 canvasPoint);

}  // namespace engine
