#include "engine/backend/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>

#include "engine/content/Resources.h"
#include "engine/base/Log.h"
#include "engine/ui/Graphic.h"

namespace engine::sdl {
namespace {

int wrappedAlign(TextAlign a) {
    switch (a) {
        case TextAlign::UpperLeft: case TextAlign::MiddleLeft: case TextAlign::LowerLeft: return TTF_WRAPPED_ALIGN_LEFT;
        case TextAlign::UpperRight: case TextAlign::MiddleRight: case TextAlign::LowerRight: return TTF_WRAPPED_ALIGN_RIGHT;
        default: return TTF_WRAPPED_ALIGN_CENTER;
    }
}

SDL_Texture* whiteText(SDL_Renderer* r, TTF_Font* f, const std::string& s, int wrapWidth, int align, int* w, int* h) {
    TTF_SetFontWrappedAlign(f, align);
    SDL_Surface* surf = TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), SDL_Color{255, 255, 255, 255}, Uint32(wrapWidth));
    if (!surf) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, surf);
    *w = surf->w;
    *h = surf->h;
    SDL_FreeSurface(surf);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {}

TextCache::~TextCache() {
    for (auto& [k, e] : entries_) release(e);
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
}

void TextCache::release(Entry& e) {
    if (e.image.fill) SDL_DestroyTexture(e.image.fill);
    if (e.image.outline) SDL_DestroyTexture(e.image.outline);
    e.image = {};
}

TTF_Font* TextCache::font(bool bold, int pixelSize, int outlinePx) {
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

void TextCache::render(Entry& e) {
    release(e);
    ++renders_;
    TTF_Font* f = font(e.bold, e.pixelSize, 0);
    if (!f) return;
    e.image.fill = whiteText(renderer_, f, e.text, e.wrapWidth, e.align, &e.image.w, &e.image.h);
    e.image.pixelSize = e.pixelSize;
    if (e.image.fill) made_.push_back(e.image.fill);
    if (!e.image.fill) {
        logWarning(std::string("text \"") + e.text.substr(0, 40) + "\": " + TTF_GetError());
        return;
    }
    if (e.outlinePx > 0) {
        if (TTF_Font* of = font(e.bold, e.pixelSize, e.outlinePx)) {
            // The outlined glyphs are wider by the outline on each side; wrap them the same way.
            e.image.outline = whiteText(renderer_, of, e.text, e.wrapWidth > 0 ? e.wrapWidth + 2 * e.outlinePx : 0, e.align,
                                        &e.image.outlineW, &e.image.outlineH);
            e.image.outlinePx = e.outlinePx;
            if (e.image.outline) made_.push_back(e.image.outline);
        }
    }
}

const TextImage* TextCache::image(const Text& text, int pixelSize, int wrapWidth, int outlinePx) {
    Entry& e = entries_[&text];
    auto owner = e.owner.lock();
    bool fresh = !owner || owner.get() != &text;
    int align = wrappedAlign(text.alignment);
    if (fresh) e.owner = text.weak_from_this();
    bool sameWords = !fresh && e.text == text.text && e.bold == text.bold && e.align == align;
    bool sameSize = e.pixelSize == pixelSize && e.wrapWidth == wrapWidth && e.outlinePx == outlinePx;
    bool render = !sameWords || !sameSize;
    if (sameWords && !sameSize && e.image.fill && e.pixelSize != pixelSize) {
        // The whole text drawn larger or smaller (wrap and outline in proportion): stretch
        // the old texture while the size keeps moving.
        double ratio = double(pixelSize) / e.pixelSize;
        bool scaled = (outlinePx > 0) == (e.outlinePx > 0) && std::abs(outlinePx - e.outlinePx * ratio) <= 1.0 &&
                      (wrapWidth > 0) == (e.wrapWidth > 0) && std::abs(wrapWidth - e.wrapWidth * ratio) <= 2.0;
        bool settled = e.pendingSize == pixelSize && e.pendingSeen + 1 >= frame_;
        if (scaled && !settled && ratio >= 0.5 && ratio <= 2.0) {
            e.pendingSize = pixelSize;
            e.pendingSeen = frame_;
            render = false;
            usedStandIns_ = true;
        }
    }
    if (render) {
        e.text = text.text;
        e.pixelSize = pixelSize;
        e.wrapWidth = wrapWidth;
        e.outlinePx = outlinePx;
        e.bold = text.bold;
        e.align = align;
        e.pendingSize = 0;
        e.empty = text.text.empty();
        if (e.empty) release(e);
        else this->render(e);
    }
    e.lastUsed = frame_;
    return e.empty || !e.image.fill ? nullptr : &e.image;
}

void TextCache::endFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired() || it->second.lastUsed + kEvictAfterFrames < frame_) {
            release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::sdl
