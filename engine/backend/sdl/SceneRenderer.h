#pragma once
// Draws a scene with an SDL renderer: objects in tree order, siblings by local z (more
// negative in front) then sibling order, only active ones; images, sprites and texts
// tinted by their colour and faded by every CanvasGroup above, a held button a little
// smaller (Button::pressedScale). The canvas is fitted to the renderer's output (the
// drawable on HiDPI) with bands where the shapes differ.
#include <deque>
#include <vector>

#include "engine/backend/sdl/CanvasView.h"
#include "engine/backend/sdl/SpriteCache.h"
#include "engine/backend/sdl/TextCache.h"
#include "engine/scene/RectTransform.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {
class Scene;
class SceneObject;
class Image;
class SpriteRenderer;
class Text;
}  // namespace engine

namespace engine::sdl {

class SceneRenderer {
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
    // A rectangle of the object's local space, as fractions of a texture: u right, v down.
    struct Uv {
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    };

    void visit(SceneObject& o, const Affine2& parentWorld, float parentAlpha, size_t depth);
    void drawImage(const Image& img, const Affine2& toPixel, float alpha);
    void drawSprite(const SpriteRenderer& s, const Affine2& toPixel, float alpha);
    void drawText(const Text& t, const Affine2& toPixel, float alpha);
    // A texture (or, when null, a plain rectangle) over `local` in the object's space.
    void drawQuad(SDL_Texture* tex, const Affine2& toPixel, const Rect& local, const Uv& uv, Color tint);
    void drawRadial(SDL_Texture* tex, const Affine2& toPixel, const Rect& local, float amount, int origin, bool clockwise,
                    Color tint);
    // The pixel size `local` covers when drawn with toPixel.
    static void pixelSize(const Affine2& toPixel, const Rect& local, int* w, int* h);

    SDL_Renderer* renderer_;
    CanvasView view_;
    SpriteCache sprites_;
    TextCache texts_;
    // One child list per tree depth, reused every frame.
    std::deque<std::vector<SceneObject*>> order_;
    int drawCalls_ = 0;
};

}  // namespace engine::sdl
