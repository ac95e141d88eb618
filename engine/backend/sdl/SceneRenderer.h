#pragma once
// Draws a scene with an SDL renderer, in the order and looks SceneDrawing sets out. The
// canvas is fitted to the renderer's output (the drawable on HiDPI) with bands where
// the shapes differ.
#include "engine/backend/SceneDrawing.h"
#include "engine/backend/sdl/CanvasView.h"
#include "engine/backend/sdl/SpriteCache.h"
#include "engine/backend/sdl/TextCache.h"
#include "engine/scene/RectTransform.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {
class Scene;
}  // namespace engine

namespace engine::sdl {

class SceneRenderer : private Painter {
public:
    explicit SceneRenderer(SDL_Renderer* renderer);
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears the output and draws the whole scene; does not present.
    void draw(Scene& scene);

    // The view of the last draw (input maps window points through it).
    const CanvasView& view() const { return view_; }
    // Behind the canvas and in the bands.
    Color background{0, 0, 0, 1};

    int drawCalls() const { return drawCalls_; }
    SpriteCache& sprites() { return sprites_; }
    TextCache& texts() { return texts_; }

private:
    bool naturalSize(const std::string& sprite, Vec2* size) override;
    Texture sprite(const std::string& name, int pixelW, int pixelH, int* texW, int* texH) override;
    bool text(const Text& t, int pixelSize, int wrapWidth, int outlinePx, TextPicture* out) override;
    void quad(Texture tex, const Affine2& toPixel, const Rect& local, const Uv& uv, Color tint) override;
    void fan(Texture tex, const Vec2* pixels, const Vec2* uvs, int n, Color tint) override;

    SDL_Renderer* renderer_;
    CanvasView view_;
    SpriteCache sprites_;
    TextCache texts_;
    SceneDrawing drawing_;
    int drawCalls_ = 0;
};

}  // namespace engine::sdl
