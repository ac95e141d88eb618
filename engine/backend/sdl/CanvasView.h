#pragma once
// Where the canvas sits in a window or an image: scaled to fit, centred, with
// bands on the sides that do not match. Canvas space has its origin at the centre and y
// up; pixel space has its origin at the top left and y down.
#include "engine/base/Math.h"

namespace engine::sdl {

struct CanvasView {
    Vec2 canvas;  // the canvas size, in canvas units
    int outputWidth = 0, outputHeight = 0;
    float scale = 1;
    float offsetX = 0, offsetY = 0;  // the canvas's top-left corner in output pixels

    // The largest view of `canvas` that fits in w×h output pixels.
    static CanvasView fit(int w, int h, Vec2 canvas);

    // Canvas point to output pixel, and back.
    Vec2 toPixel(Vec2 canvas) const;
    Vec2 toCanvas(Vec2 pixel) const;
    // Canvas to output pixels as a transform (y flips).
    Affine2 canvasToPixel() const;

    // The canvas area in whole output pixels.
    int pixelLeft() const;
    int pixelTop() const;
    int pixelWidth() const;
    int pixelHeight() const;
};

}  // namespace engine::sdl
