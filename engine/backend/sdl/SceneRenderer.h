#pragma once
// Draws a scene with an SDL renderer, in the order and looks SceneDrawing sets out. The
// canvas is fitted to the renderer's output (the drawable on HiDPI) with bands where
// the shapes differ.
#include <SDL_render.h>

#include <vector>

#include "engine/backend/SceneDrawing.h"
#include "engine/backend/sdl/CanvasView.h"
#include "engine/backend/sdl/SpriteCache.h"
#include "engine/backend/sdl/TextCache.h"
#include "engine/scene/RectTransform.h"

namespace engine {
class Scene;
}  // namespace engine

namespace engine::sdl {

class SceneRenderer : private Painter {
public:
    explicit SceneRenderer(SDL_Renderer* renderer);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears the output and draws the whole scene; does not present.
    void draw(Scene& scene) { draw(scene, false); }
    // With `keepUnchanged`, only the part of the output where this frame differs from the
    // last one drawn is cleared and drawn again; the rest must still hold the last frame
    // (true of a software renderer's window surface, not of a GPU's swapped buffers).
    void draw(Scene& scene, bool keepUnchanged);

    // The view of the last draw (input maps window points through it).
    const CanvasView& view() const { return view_; }
    // Behind the canvas and in the bands.
    Color background{0, 0, 0, 1};

    int drawCalls() const { return drawCalls_; }
    // Pixels cleared and drawn again by the last draw (all of them for a whole frame).
    long long redrawnPixels() const { return redrawnPixels_; }
    // The output rectangle the last draw cleared and drew again: the whole output for a
    // whole frame, empty when nothing it shows had changed.
    const SDL_Rect& redrawnArea() const { return redrawnArea_; }
    // The last draw stood a texture in for art or text still to be made at its new
    // size; drawing the same scene again makes it.
    bool usedStandIns() const { return sprites_.usedStandIns() || texts_.usedStandIns(); }
    SpriteCache& sprites() { return sprites_; }
    TextCache& texts() { return texts_; }
    // Stretched copies kept (see stretchedCopy), and the bytes they hold; off, every
    // stretch is SDL's own each time.
    size_t stretchedCopies() const { return stretched_.size(); }
    size_t stretchedCopiesUsed() const { return stretchedUsed_; }
    void keepStretchedCopies(bool on) { keepStretched_ = on; }
    size_t stretchedBytes() const { return stretchedBytes_; }
    static constexpr size_t kMostStretchedBytes = size_t(4) << 20;
    static constexpr uint64_t kStretchedFrames = 120;  // kept this long unused

private:
    bool naturalSize(const std::string& sprite, Vec2* size) override;
    Texture sprite(const std::string& name, int pixelW, int pixelH, int* texW, int* texH) override;
    bool text(const Text& t, int pixelSize, int wrapWidth, int maxHeight, int outlinePx, TextPicture* out) override;
    void quad(Texture tex, const Affine2& toPixel, const Rect& local, const Uv& uv, Color tint) override;
    void fan(Texture tex, const Vec2* pixels, const Vec2* uvs, int n, Color tint) override;

    // One drawing call, recorded first so that what changed since the last frame is
    // known before anything is drawn.
    struct Item {
        enum class Kind { Fill, Copy, CopyEx, Geometry } kind = Kind::Fill;
        SDL_Texture* texture = nullptr;
        SDL_Rect src{0, 0, 0, 0};
        SDL_FRect dst{0, 0, 0, 0};
        SDL_Color color{0, 0, 0, 0};
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        double angle = 0;
        int flip = SDL_FLIP_NONE;
        int vertices = 0, indices = 0;
        SDL_Vertex vertex[8];
        int index[18];
        SDL_Rect bounds{0, 0, 0, 0};  // the output pixels it may touch
        bool hidden = false;          // wholly under opaque items drawn after it (not compared)
        bool operator==(const Item& o) const;
        // Writes every pixel of its rectangle, whatever was under it.
        bool opaque() const;
    };
    void replay(const Item& item);
    // A software renderer stretches a blended texture into a scratch copy of the drawn
    // size and blends that, every time it is drawn. A texture drawn stretched to a size it
    // was drawn at before (a button pulsing in a loop) is blended from the copy kept then:
    // the same pixels, without the stretching. Null when the item is not such a one.
    SDL_Texture* stretchedCopy(const Item& item);
    void forgetStretched(const std::vector<SDL_Texture*>& gone);
    void dropStretched(size_t i);
    // Marks the items that opaque ones drawn after them cover wholly within `canvas`.
    void findHidden(const SDL_Rect& canvas);
    // The output pixels within `canvas` where this frame's items differ from the last
    // frame's; false when they cannot be matched one to one (then the whole frame is drawn).
    bool changedArea(const SDL_Rect& canvas, SDL_Rect* area) const;

    SDL_Renderer* renderer_;
    bool software_ = false;
    CanvasView view_;
    SpriteCache sprites_;
    TextCache texts_;
    SceneDrawing drawing_;
    std::vector<Item> items_, lastItems_;
    bool haveLast_ = false;
    int lastOutputW_ = 0, lastOutputH_ = 0;
    int drawCalls_ = 0;
    long long redrawnPixels_ = 0;
    SDL_Rect redrawnArea_{0, 0, 0, 0};
    SDL_Rect clip_{0, 0, 0, 0};  // of the items being replayed
    struct Stretched {
        SDL_Texture* from = nullptr;
        SDL_Rect src{0, 0, 0, 0};
        int w = 0, h = 0;
        SDL_Texture* copy = nullptr;
        uint64_t lastUsed = 0;
    };
    std::vector<Stretched> stretched_;
    size_t stretchedBytes_ = 0, stretchedUsed_ = 0;
    bool keepStretched_ = true;
    uint64_t frame_ = 0;
};

}  // namespace engine::sdl
