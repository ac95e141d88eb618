#include "engine/backend/sdl/TextRaster.h"

#include <SDL_ttf.h>

#include <mutex>

#include "engine/base/Log.h"
#include "engine/content/Resources.h"
#include "engine/ui/Graphic.h"

namespace engine::sdl {
namespace {

// The font library shares state between its fonts (FreeType's library object), and
// opening or closing a face must not overlap another use of it.
std::mutex& fontLibrary() {
    static std::mutex m;
    return m;
}

SDL_Surface* whiteText(TTF_Font* f, const std::string& s, int wrapWidth, int align) {
    TTF_SetFontWrappedAlign(f, align);
    return TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), SDL_Color{255, 255, 255, 255}, Uint32(wrapWidth));
}

}  // namespace

int wrappedAlign(TextAlign a) {
    switch (a) {
        case TextAlign::UpperLeft: case TextAlign::MiddleLeft: case TextAlign::LowerLeft: return TTF_WRAPPED_ALIGN_LEFT;
        case TextAlign::UpperRight: case TextAlign::MiddleRight: case TextAlign::LowerRight: return TTF_WRAPPED_ALIGN_RIGHT;
        default: return TTF_WRAPPED_ALIGN_CENTER;
    }
}

TextFonts::~TextFonts() {
    std::lock_guard<std::mutex> lock(fontLibrary());
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
}

size_t TextFonts::fontCount() const {
    std::lock_guard<std::mutex> lock(fontLibrary());
    return fonts_.size();
}

TextSurfaces TextFonts::render(const TextKey& key) {
    std::lock_guard<std::mutex> lock(fontLibrary());
    TextSurfaces out;
    TTF_Font* f = font(key.bold, key.pixelSize, 0);
    if (!f) return out;
    out.fill = whiteText(f, key.text, key.wrapWidth, key.align);
    if (!out.fill) {
        logWarning(std::string("text \"") + key.text.substr(0, 40) + "\": " + TTF_GetError());
        return out;
    }
    if (key.outlinePx > 0)
        if (TTF_Font* of = font(key.bold, key.pixelSize, key.outlinePx))
            // The outlined glyphs are wider by the outline on each side; wrap them the same way.
            out.outline = whiteText(of, key.text, key.wrapWidth > 0 ? key.wrapWidth + 2 * key.outlinePx : 0, key.align);
    return out;
}

TTF_Font* TextFonts::font(bool bold, int pixelSize, int outlinePx) {
    auto key = std::make_tuple(bold, pixelSize, outlinePx);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    std::string& bytes = fontBytes_[bold ? 1 : 0];
    auto file = Resources::path(bold ? "fonts/Quicksand-Bold.ttf" : "fonts/Quicksand-Regular.ttf");
    if (!fontRead_[bold ? 1 : 0]) {
        fontRead_[bold ? 1 : 0] = true;
        std::string problem;
        if (auto data = Resources::readFile(file, &problem)) bytes = std::move(*data);
        else logError("font: " + problem + "; texts in it are not drawn");
    }
    if (bytes.empty()) return nullptr;
    if (fonts_.size() >= kMaxFonts) {
        // Sizes seen during an animation are rarely needed again.
        for (auto f = fonts_.begin(); f != fonts_.end();) {
            if (f->second) TTF_CloseFont(f->second);
            f = fonts_.erase(f);
        }
    }
    TTF_Font* f = TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, pixelSize);
    if (!f) {
        if (!fontMissingReported_) logError("font " + file.string() + ": " + TTF_GetError() + "; texts are not drawn");
        fontMissingReported_ = true;
    } else {
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        if (outlinePx > 0) TTF_SetFontOutline(f, outlinePx);
    }
    fonts_[key] = f;
    return f;
}

}  // namespace engine::sdl
