#pragma once
// Text textures, one per Text component, made again only when what they show changes
// (text, pixel size, weight, wrap width, alignment, outline). Glyphs are rendered white
// and tinted when drawn, so a colour or fade change costs nothing. A text whose drawn
// size keeps changing (a popup scaling in) is stretched from its last texture and made
// again once the size holds, or once it is more than twice off.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <tuple>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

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

class TextCache {
public:
    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The rendered text at pixelSize, wrapped at wrapWidth pixels (0: only at line
    // breaks), with an outline of outlinePx; null when there is nothing to draw.
    const TextImage* image(const Text& text, int pixelSize, int wrapWidth, int outlinePx);

    void beginFrame() {
        ++frame_;
        usedStandIns_ = false;
        made_.clear();
    }
    // Textures made since beginFrame (a renderer matching frames by texture needs to know).
    bool madeThisFrame(const SDL_Texture* t) const {
        for (const SDL_Texture* m : made_)
            if (m == t) return true;
        return false;
    }
    // This frame drew an older texture in place of one still to be made.
    bool usedStandIns() const { return usedStandIns_; }
    // Drops textures of texts that are gone or have not been drawn for a while.
    void endFrame();

    size_t entryCount() const { return entries_.size(); }
    size_t renders() const { return renders_; }
    size_t fontCount() const { return fonts_.size(); }

    static constexpr uint64_t kEvictAfterFrames = 300;
    // Fonts open at once; past this, sizes not in use are closed.
    static constexpr size_t kMaxFonts = 24;

private:
    struct Entry {
        std::weak_ptr<const Component> owner;
        std::string text;
        int pixelSize = 0, wrapWidth = 0, outlinePx = 0, align = 0;
        bool bold = false;
        bool empty = true;
        TextImage image;
        uint64_t lastUsed = 0;
        int pendingSize = 0;  // a new size asked for while the old texture stands in
        uint64_t pendingSeen = 0;
    };

    TTF_Font* font(bool bold, int pixelSize, int outlinePx);
    void render(Entry& e);
    static void release(Entry& e);

    SDL_Renderer* renderer_;
    std::unordered_map<const Text*, Entry> entries_;
    std::map<std::tuple<bool, int, int>, TTF_Font*> fonts_;
    std::string fontBytes_[2];  // regular, bold: fonts are opened from memory
    bool fontRead_[2] = {false, false};
    bool fontMissingReported_ = false;
    uint64_t frame_ = 1;
    bool usedStandIns_ = false;
    std::vector<SDL_Texture*> made_;
    size_t renders_ = 0;
};

}  // namespace engine::sdl
