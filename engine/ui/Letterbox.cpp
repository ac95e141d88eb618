/*
 * Fits a canvas into a window at one scale for both axes and converts points both ways, flipping y
 * and moving the origin between corner and centre.
 */
#include "engine/ui/Letterbox.h"

#include <algorithm>

namespace engine {

Letterbox Letterbox::fit(Vec2 window, Vec2 canvas) {
    Letterbox l;
    l.canvasSize = canvas;
    // Written as negations so that NaN sizes are caught too; the scale then stays 1.
    if (!(canvas.x > 0) || !(canvas.y > 0) || !(window.x > 0) || !(window.y > 0)) return l;
    // A 400x400 canvas in a 1000x500 window gets min(2.5, 1.25) = 1.25 and origin (250, 0).
    l.scale = std::min(window.x / canvas.x, window.y / canvas.y);
    l.origin = {(window.x - canvas.x * l.scale) * 0.5f, (window.y - canvas.y * l.scale) * 0.5f};
    return l;
}

Vec2 Letterbox::toCanvas(Vec2 w) const {
    float s = scale > 0 ? scale : 1;
    return {(w.x - origin.x) / s - canvasSize.x * 0.5f, canvasSize.y * 0.5f - (w.y - origin.y) / s};
}

Vec2 Letterbox::toWindow(Vec2 c) const {
    return {origin.x + (c.x + canvasSize.x * 0.5f) * scale, origin.y + (canvasSize.y * 0.5f - c.y) * scale};
}

bool Letterbox::onCanvas(Vec2 w) const {
    Vec2 c = toCanvas(w);
    return c.x >= -canvasSize.x * 0.5f && c.x <= canvasSize.x * 0.5f && c.y >= -canvasSize.y * 0.5f && c.y <= canvasSize.y * 0.5f;
}

Rect Letterbox::windowRect() const { return {origin.x, origin.y, canvasSize.x * scale, canvasSize.y * scale}; }

}  // namespace engine
