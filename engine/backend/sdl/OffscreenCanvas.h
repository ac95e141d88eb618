#pragma once
// The scene drawn by the software renderer into an image in memory, with no window and
// no GPU: screenshots, render tests and benchmarks.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/backend/sdl/SceneRenderer.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine::sdl {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

class OffscreenCanvas {
public:
    // Null with the reason in *error when SDL cannot give us a software renderer.
    static std::unique_ptr<OffscreenCanvas> create(int width, int height, std::string* error);
    ~OffscreenCanvas();
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

    // Draws the scene and finishes every queued drawing command; with keepUnchanged
    // only where it differs from the last draw (SceneRenderer::draw).
    void draw(Scene& scene, bool keepUnchanged = false);
    Rgba pixel(int x, int y) const;
    bool savePng(const std::string& path, std::string* error) const;

    int width() const;
    int height() const;
    SceneRenderer& renderer() { return *scene_; }
    SDL_Surface* surface() const { return surface_; }

private:
    OffscreenCanvas() = default;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SceneRenderer> scene_;
};

}  // namespace engine::sdl
