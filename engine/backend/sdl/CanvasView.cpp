/*
 * Fits a canvas into a pixel area and converts points between the two, all from the scale and
 * offsets that fit computes once.
 */
#include "engine/backend/sdl/CanvasView.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

CanvasView CanvasView::fit(int w, int h, Vec2 canvas) {
    CanvasView v;
    v.canvas = {std::max(canvas.x, 1.0f), std::max(canvas.y, 1.0f)};
    v.outputWidth = std::max(w, 1);
    v.outputHeight = std::max(h, 1);
    // The smaller ratio wins so both sides fit: a 400x300 canvas in 1000x600 takes min(2.5, 2) =
    // 2, leaving offsetX 100 and offsetY 0.
    v.scale = std::min(v.outputWidth / v.canvas.x, v.outputHeight / v.canvas.y);
    v.offsetX = (v.outputWidth - v.canvas.x * v.scale) * 0.5f;
    v.offsetY = (v.outputHeight - v.canvas.y * v.scale) * 0.5f;
    return v;
}

Vec2 CanvasView::toPixel(Vec2 c) const {
    return {offsetX + (c.x + canvas.x * 0.5f) * scale, offsetY + (canvas.y * 0.5f - c.y) * scale};
}

Vec2 CanvasView::toCanvas(Vec2 p) const {
    return {(p.x - offsetX) / scale - canvas.x * 0.5f, canvas.y * 0.5f - (p.y - offsetY) / scale};
}

Affine2 CanvasView::canvasToPixel() const {
    return {scale, 0, 0, -scale, offsetX + canvas.x * 0.5f * scale, offsetY + canvas.y * 0.5f * scale};
}

int CanvasView::pixelLeft() const { return int(std::lround(offsetX)); }
int CanvasView::pixelTop() const { return int(std::lround(offsetY)); }
// Rounds both edges and subtracts, so left plus width lands exactly on the rounded right edge.
int CanvasView::pixelWidth() const { return int(std::lround(offsetX + canvas.x * scale)) - pixelLeft(); }
int CanvasView::pixelHeight() const { return int(std::lround(offsetY + canvas.y * scale)) - pixelTop(); }

}  // namespace engine::sdl
