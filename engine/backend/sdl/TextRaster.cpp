#include "engine/backend/sdl/TextRaster.h"

#include <SDL_ttf.h>

#include <algorithm>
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

size_t nextCharacter(std::string_view s, size_t at) {
    ++at;
    while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) ++at;
    return at;
}

}  // namespace

std::string fitLines(std::string_view text, int wrapWidth, int maxLines, const std::function<int(std::string_view)>& width) {
    static constexpr std::string_view kEllipsis = "\u2026";
    // A run of more than four bytes a pixel is taken as too wide unmeasured: only a
    // string of zero-width marks could fit, and measuring a huge word is the cost to avoid.
    const size_t longest = wrapWidth > 0 ? size_t(wrapWidth) * 4 : std::string_view::npos;
    auto fits = [&](std::string_view s) { return wrapWidth <= 0 || (s.size() <= longest && width(s) <= wrapWidth); };
    std::string out;
    size_t pos = 0;
    for (int line = 0; line < maxLines && pos < text.size(); ++line) {
        size_t end = pos;  // the kept part of this line is [pos, end)
        size_t stop = std::min(text.find('\n', pos), text.size());
        // Word by word while the words fit, as the font library wraps.
        for (size_t cursor = pos; cursor < stop;) {
            size_t wordEnd = std::min(text.find(' ', text.find_first_not_of(' ', cursor)), stop);
            if (!fits(text.substr(pos, wordEnd - pos))) break;
            end = cursor = wordEnd;
        }
        if (end == pos && pos < stop) {
            // A word wider than the line: as many of its characters as fit, one at least.
            end = nextCharacter(text, pos);
            for (size_t more = nextCharacter(text, end); end < stop && more <= stop && fits(text.substr(pos, more - pos));
                 more = nextCharacter(text, more))
                end = more;
        }
        if (line > 0) out += '\n';
        out.append(text.substr(pos, end - pos));
        pos = end;
        // The break itself starts no line: one line break, or the spaces a wrap ate.
        if (pos < text.size() && text[pos] == '\n') ++pos;
        else
            while (pos < text.size() && text[pos] == ' ') ++pos;
    }
    if (text.find_first_not_of(" \n\t\r", pos) == std::string_view::npos) return out;
    // Something is left out: say so at the end of the last line shown.
    size_t lastStart = out.rfind('\n');
    lastStart = lastStart == std::string::npos ? 0 : lastStart + 1;
    auto lastWithEllipsis = [&] { return out.substr(lastStart) + std::string(kEllipsis); };
    while (out.size() > lastStart && (out.back() == ' ' || !fits(lastWithEllipsis()))) {
        // A whole word goes where the line has one to spare, else a character.
        size_t space = out.rfind(' ');
        size_t cut = out.size() - 1;
        while (cut > lastStart && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        if (space != std::string::npos && space > lastStart && out.back() != ' ') cut = space;
        out.erase(cut);
    }
    out.append(kEllipsis);
    return out;
}

int wrappedAlign(TextAlign a) {
    switch (a) {
        case TextAlign::UpperLeft:
        case TextAlign::MiddleLeft:
        case TextAlign::LowerLeft: return TTF_WRAPPED_ALIGN_LEFT;
        case TextAlign::UpperRight:
        case TextAlign::MiddleRight:
        case TextAlign::LowerRight: return TTF_WRAPPED_ALIGN_RIGHT;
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
    std::string fitted;
    if (key.maxHeight > 0) {
        int lineSkip = std::max(1, TTF_FontLineSkip(f));
        fitted = fitLines(key.text, key.wrapWidth, std::max(1, key.maxHeight / lineSkip), [f](std::string_view s) {
            int w = 0, h = 0;
            std::string line(s);
            return TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0 ? w : 0;
        });
    }
    const std::string& shown = key.maxHeight > 0 ? fitted : key.text;
    // Fitted lines are broken already; the font library's own wrap, a pixel stricter,
    // would break some again and spill past the height.
    const int wrap = key.maxHeight > 0 ? 0 : key.wrapWidth;
    out.fill = whiteText(f, shown, wrap, key.align);
    if (!out.fill) {
        logWarning(std::string("text \"") + key.text.substr(0, 40) + "\": " + TTF_GetError());
        return out;
    }
    if (key.outlinePx > 0)
        if (TTF_Font* of = font(key.bold, key.pixelSize, key.outlinePx))
            // The outlined glyphs are wider by the outline on each side; wrap them the same way.
            out.outline = whiteText(of, shown, wrap > 0 ? wrap + 2 * key.outlinePx : 0, key.align);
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
