#pragma once
// Text textures, one per Text component, made again only when what they show changes
// (text, pixel size, weight, wrap width, alignment, outline). Glyphs are rendered white
// and tinted when drawn, so a colour or fade change costs nothing. A text whose drawn
// size keeps changing (a popup scaling in) is stretched from its last texture and made
// again once the size holds, or once it is more than twice off. The last few sizes a
// text was made at are kept while its words stay the same, so a text pulsing in a loop
// is made once at each size it rests on, not every time it comes back to one.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl/FrameTextures.h"
#include "engine/backend/sdl/TextRaster.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {
class Component;
class Text;
}  // namespace engine

namespace engine::sdl {

struct TextImage {
    SDL_Texture* fill = nullptr;
    int w = 0, h = 0;
    int pixelSize = 0;  // the font size it was rendered at
    // Drawn underneath, `outline` pixels larger on every side.
    SDL_Texture* outline = nullptr;
    int outlineW = 0, outlineH = 0, outlinePx = 0;
};

class RasterPrefetch;

class TextCache : public FrameTextures {
public:
    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The rendered text at pixelSize, wrapped at wrapWidth pixels (0: only at line
    // breaks), cut to maxHeight pixels (0: not cut), with an outline of outlinePx; null
    // when there is nothing to draw.
    const TextImage* image(const Text& text, int pixelSize, int wrapWidth, int maxHeight, int outlinePx);
    // Texts made ahead of the first frame are taken from here (null: none).
    void setPrefetch(RasterPrefetch* prefetch) { prefetch_ = prefetch; }

    // beginFrame, madeThisFrame, usedStandIns: FrameTextures.h.
    // Drops textures of texts that are gone or have not been drawn for a while.
    void endFrame();

    size_t entryCount() const { return entries_.size(); }
    size_t renders() const { return renders_; }
    size_t fontCount() const { return fonts_.fontCount(); }

    static constexpr uint64_t kEvictAfterFrames = 300;
    // Sizes of a text kept beside the one it is drawn at.
    static constexpr size_t kKeptSizes = 16;
    static constexpr size_t kMaxFonts = TextFonts::kMaxFonts;

private:
    // A text as made at one size.
    struct Made {
        int pixelSize = 0, wrapWidth = 0, outlinePx = 0, maxHeight = 0;
        TextImage image;
        uint64_t lastUsed = 0;
    };
    struct Entry {
        std::weak_ptr<const Component> owner;
        std::string text;
        int pixelSize = 0, wrapWidth = 0, outlinePx = 0, align = 0, maxHeight = 0;
        bool bold = false;
        bool empty = true;
        TextImage image;
        uint64_t lastUsed = 0;
        int pendingSize = 0;  // a new size asked for while the old texture stands in
        uint64_t pendingSeen = 0;
        std::vector<Made> kept;  // the same words at other sizes, the latest last
    };

    void render(Entry& e);
    // A texture of `s` (freed here), its size in *w, *h; null for a null surface.
    SDL_Texture* texture(SDL_Surface* s, int* w, int* h);
    void release(Entry& e);
    void release(TextImage& image);
    // Sets the image aside at its size and takes the one kept at e's size, if any.
    bool swapForKept(Entry& e, int oldPixelSize, int oldWrap, int oldOutline, int oldMaxHeight);

    SDL_Renderer* renderer_;
    RasterPrefetch* prefetch_ = nullptr;
    std::unordered_map<const Text*, Entry> entries_;
    TextFonts fonts_;
    size_t renders_ = 0;
};

}  // namespace engine::sdl
