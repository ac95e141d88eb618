#pragma once
// Texts as pixels: the glyphs of one text rendered white (they are tinted when drawn),
// wrapped and aligned as drawn, and the same glyphs outlined for the outline drawn
// underneath. The fonts are opened from the game's font files on first use, one per
// weight, size and outline. Every use of the font library, by any TextFonts, is under
// one lock, so the first screen's texts can be made on another thread while the main
// thread draws.
#include <SDL_surface.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace engine {
enum class TextAlign;
}  // namespace engine

namespace engine::sdl {

struct TextKey {
    std::string text;
    int pixelSize = 0, wrapWidth = 0, outlinePx = 0, align = 0;
    bool bold = false;
    int maxHeight = 0;  // pixels; 0: every line. Past it lines are left out, the last shown ends in "…"
    bool operator==(const TextKey&) const = default;
};

// The caller frees both; fill is null when the text could not be rendered (logged), and
// outline when none was asked for or it could not be.
struct TextSurfaces {
    SDL_Surface* fill = nullptr;
    SDL_Surface* outline = nullptr;
};

// The font library's wrapped-text alignment for a text's alignment.
int wrappedAlign(TextAlign a);

// The first `maxLines` lines of `text` wrapped at `wrapWidth` pixels (0: only at line
// breaks) as `width` measures them, with explicit line breaks; when more is left, the
// last line ends in "…". Only what is kept is ever measured, so a huge text costs what
// fits.
std::string fitLines(std::string_view text, int wrapWidth, int maxLines, const std::function<int(std::string_view)>& width);

class TextFonts {
public:
    TextFonts() = default;
    ~TextFonts();
    TextFonts(const TextFonts&) = delete;
    TextFonts& operator=(const TextFonts&) = delete;

    TextSurfaces render(const TextKey& key);
    size_t fontCount() const;

    // Fonts open at once; past this, sizes not in use are closed.
    static constexpr size_t kMaxFonts = 24;

private:
    TTF_Font* font(bool bold, int pixelSize, int outlinePx);  // under the lock

    std::map<std::tuple<bool, int, int>, TTF_Font*> fonts_;
    std::string fontBytes_[2];  // regular, bold: fonts are opened from memory
    bool fontRead_[2] = {false, false};
    bool fontMissingReported_ = false;
};

}  // namespace engine::sdl
