#pragma once
// Draws a scene on the page's canvas (2D context) in the order and looks SceneDrawing
// sets out. The frame is gathered as a list of commands and handed to the page in one
// call; pictures (art rasterised by the browser at the drawn size, texts in the shipped
// web font) live on the page and are named here by handle. The handles and sizes are
// kept here too, so that a frame of pictures made before calls into the page only to draw.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/SceneDrawing.h"
#include "engine/ui/Letterbox.h"

namespace engine {
class Scene;
}

namespace engine::web {

class WebRenderer : private Painter {
public:
    // Draws the whole scene into the canvas, bands included. A `live` frame after the first
    // makes new pictures for at most kMakeBudgetMs; the rest wait for the next frames, so a
    // screen shown for the first time comes in over a frame or two instead of one long one.
    // Other frames (the first, a script's screenshot) are always whole.
    void draw(Scene& scene, bool live = false);
    static constexpr double kMakeBudgetMs = 6;
    // The art the scene's next frame draws (each name once, in drawing order) and the font
    // weights of its texts ("font:400", "font:700"), drawing nothing.
    std::vector<std::string> plan(Scene& scene);
    // Where the canvas sat in the page's pixels on the last draw (input maps through it).
    const Letterbox& pageBox() const { return pageBox_; }
    int drawCalls() const { return drawCalls_; }

    // Pictures no object drew for this many frames are let go.
    static constexpr int kEvictAfterFrames = 300;

private:
    bool naturalSize(const std::string& sprite, Vec2* size) override;
    Texture sprite(const std::string& name, int pixelW, int pixelH, int* texW, int* texH) override;
    bool text(const Text& t, int pixelSize, int wrapWidth, int maxHeight, int outlinePx, TextPicture* out) override;
    void quad(Texture tex, const Affine2& toPixel, const Rect& local, const Uv& uv, Color tint) override;
    void fan(Texture tex, const Vec2* pixels, const Vec2* uvs, int n, Color tint) override;

    void pushTint(Color tint);
    // Lets go of the pictures no frame asked for in kEvictAfterFrames frames.
    void evict();
    Affine2 canvasToPixel(Scene& scene);

    SceneDrawing drawing_;
    Letterbox box_;  // the canvas in output pixels, on the last draw
    Letterbox pageBox_;
    std::vector<float> commands_;
    int drawCalls_ = 0;
    int frames_ = 0;

    struct Kept {
        int id = 0, w = 0, h = 0;
        int outline = 0, ow = 0, oh = 0;  // texts only
        int used = 0;                     // the frame that last asked for it
    };
    std::unordered_map<std::string, Vec2> natural_;  // art sizes, once the page has decoded the art
    std::unordered_map<std::string, Kept> rasters_;  // "name|w|h"
    std::unordered_map<std::string, Kept> texts_;    // the text and how it is laid out; id 0: nothing to draw
    std::string key_;                                // reused for every look-up
};

}  // namespace engine::web
