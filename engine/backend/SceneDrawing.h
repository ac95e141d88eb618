#pragma once
// What every renderer shares: which objects draw, in what order, where, how tinted and
// faded, how much of a filled image shows and where a text sits. Objects draw in tree
// order, siblings by local z (more negative in front) then sibling order, only active
// ones; images, sprites and texts are tinted by their colour and faded by every
// CanvasGroup above; a held button draws a little smaller (Button::pressedScale).
// A back end supplies a Painter that puts pictures and shapes on its output, so the
// window, the screenshots and the browser draw the same frame.
#include <deque>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/RectTransform.h"

namespace engine {

class SceneObject;
class Image;
class SpriteRenderer;
class Text;

// A rectangle of the object's local space, as fractions of a texture: u right, v down.
struct Uv {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class Painter {
public:
    // The back end's own handle for a picture; null draws a plain rectangle of the tint.
    using Texture = const void*;
    struct TextPicture {
        Texture fill = nullptr;
        int w = 0, h = 0;
        int pixelSize = 0;  // the font size it was rendered at
        // Drawn underneath, `outlinePx` pixels larger on every side.
        Texture outline = nullptr;
        int outlineW = 0, outlineH = 0, outlinePx = 0;
    };

    virtual ~Painter() = default;
    // The art's own size, or false when it cannot be loaded.
    virtual bool naturalSize(const std::string& sprite, Vec2* size) = 0;
    // A picture of the art for pixelW×pixelH output pixels and its texel size; null
    // when the art is missing or broken.
    virtual Texture sprite(const std::string& name, int pixelW, int pixelH, int* texW, int* texH) = 0;
    // The text rendered at pixelSize, wrapped at wrapWidth pixels (0: only at line
    // breaks), with an outline of outlinePx; false when there is nothing to draw. With
    // maxHeight (pixels, 0: no limit) only the lines that fit are laid out, the last
    // ending in "…" when some are left out.
    virtual bool text(const Text& t, int pixelSize, int wrapWidth, int maxHeight, int outlinePx, TextPicture* out) = 0;
    // A texture (or a plain rectangle) over `local` in the object's space.
    virtual void quad(Texture tex, const Affine2& toPixel, const Rect& local, const Uv& uv, Color tint) = 0;
    // A convex fan of n output-pixel points around the first, with texture fractions (v down).
    virtual void fan(Texture tex, const Vec2* pixels, const Vec2* uvs, int n, Color tint) = 0;
};

class SceneDrawing {
public:
    // Draws everything under root (root's own components too) through the painter.
    void draw(SceneObject& root, const Affine2& canvasToPixel, Painter& painter);
    // The same walk, faded parts included as if fully shown: what a planning painter is
    // given to learn the art a screen needs, what fades in over the next frames too.
    void plan(SceneObject& root, const Affine2& canvasToPixel, Painter& painter);

    // The pixel size `local` covers when drawn with toPixel.
    static void pixelSize(const Affine2& toPixel, const Rect& local, int* w, int* h);

private:
    void visit(SceneObject& o, const Affine2& parentWorld, float parentAlpha, size_t depth);
    void drawImage(const Image& img, const Affine2& toPixel, float alpha);
    void drawSprite(const SpriteRenderer& s, const Affine2& toPixel, float alpha);
    void drawText(const Text& t, const Affine2& toPixel, float alpha);
    void drawRadial(Painter::Texture tex, const Affine2& toPixel, const Rect& local, float amount, int origin, bool clockwise,
                    Color tint);

    Painter* painter_ = nullptr;
    bool withFaded_ = false;
    Affine2 canvasToPixel_;
    // One child list per tree depth, reused every frame.
    std::deque<std::vector<SceneObject*>> order_;
};

}  // namespace engine
