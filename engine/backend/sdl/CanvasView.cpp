#include "engine/backend/sdl/CanvasView.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Scene.h"

namespace engine::sdl {

CanvasView CanvasView::fit(int w, int h) {
    CanvasView v;
    v.outputWidth = std::max(w, 1);
    v.outputHeight = std::max(h, 1);
    v.scale = std::min(v.outputWidth / Scene::kCanvasWidth, v.outputHeight / Scene::kCanvasHeight);
    v.offsetX = (v.outputWidth - Scene::kCanvasWidth * v.scale) * 0.5f;
    v.offsetY = (v.outputHeight - Scene::kCanvasHeight * v.scale) * 0.5f;
    return v;
}

Vec2 CanvasView::toPixel(Vec2 c) const {
    return {offsetX + (c.x + Scene::kCanvasWidth * 0.5f) * scale, offsetY + (Scene::kCanvasHeight * 0.5f - c.y) * scale};
}

Vec2 CanvasView::toCanvas(Vec2 p) const {
    return {(p.x - offsetX) / scale - Scene::kCanvasWidth * 0.5f, Scene::kCanvasHeight * 0.5f - (p.y - offsetY) / scale};
}

Affine2 CanvasView::canvasToPixel() const {
    return {scale, 0, 0, -scale, offsetX + Scene::kCanvasWidth * 0.5f * scale, offsetY + Scene::kCanvasHeight * 0.5f * scale};
}

int CanvasView::pixelLeft() const { return int(std::lround(offsetX)); }
int CanvasView::pixelTop() const { return int(std::lround(offsetY)); }
int CanvasView::pixelWidth() const { return int(std::lround(offsetX + Scene::kCanvasWidth * scale)) - pixelLeft(); }
int CanvasView::pixelHeight() const { return int(std::lround(offsetY + Scene::kCanvasHeight * scale)) - pixelTop(); }

}  // namespace engine::sdl
