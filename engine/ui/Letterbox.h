#pragma once
// The canvas drawn as large as fits in a window, centred, keeping its shape; the
// bars left over take no input. Maps window points (origin top-left, y down, in
// pixels) to canvas points (origin at the canvas centre, y up) and back.
#include "engine/base/Math.h"
#include "engine/scene/RectTransform.h"

namespace engine {

struct Letterbox {
    float scale = 1;  // window pixels per canvas unit
    Vec2 origin;      // window point of the canvas's top-left corner
    Vec2 canvasSize;

    static Letterbox fit(Vec2 windowSize, Vec2 canvasSize);

    Vec2 toCanvas(Vec2 windowPoint) const;
    Vec2 toWindow(Vec2 canvasPoint) const;
    // Whether a window point falls on the canvas rather than on a bar.
    bool onCanvas(Vec2 windowPoint) const;
    // The canvas's area in the window (x, y: top-left corner).
    Rect windowRect() const;
};

}  // namespace engine
