#include "engine/backend/sdl/TextCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/RasterPrefetch.h"
#include "engine/ui/Graphic.h"

namespace engine::sdl {

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {}

// The renderer must still be alive here, as SDL destroys a renderer's textures along with it.
TextCache::~TextCache() {
    for (auto& [k, e] : entries_) release(e);
}

void TextCache::release(TextImage& image) {
    for (SDL_Texture* t : {image.fill, image.outline})
        if (t) {
            destroyed_.push_back(t);
            SDL_DestroyTexture(t);
        }
    image = {};
}

void TextCache::release(Entry& e) {
    release(e.image);
    for (Made& m : e.kept) release(m.image);
    e.kept.clear();
}

// `e` already bears the new sizes, so the old ones come as arguments. Ownership moves with the
// copied pointers: clearing e.image keeps a later render() from destroying a texture now held in
// `kept`.
bool TextCache::swapForKept(Entry& e, int oldPixelSize, int oldWrap, int oldOutline, int oldMaxHeight) {
    auto same = [&](const Made& m) {
        return m.pixelSize == e.pixelSize && m.wrapWidth == e.wrapWidth && m.outlinePx == e.outlinePx &&
               m.maxHeight == e.maxHeight;
    };
    auto found = std::find_if(e.kept.begin(), e.kept.end(), same);
    Made old{oldPixelSize, oldWrap, oldOutline, oldMaxHeight, e.image, frame_};
    e.image = {};
    // Taken out before the push below, which could invalidate the iterator; this also frees a
    // place, so a full list drops nothing on a hit.
    if (found != e.kept.end()) {
        e.image = found->image;
        e.kept.erase(found);
    }
    if (old.image.fill) {
        if (e.kept.size() >= kKeptSizes) {
            release(e.kept.front().image);
            e.kept.erase(e.kept.begin());
        }
        e.kept.push_back(old);
    }
    return e.image.fill != nullptr;
}

SDL_Texture* TextCache::texture(SDL_Surface* s, int* w, int* h) {
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    *w = s->w;
    *h = s->h;
    SDL_FreeSurface(s);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        made_.push_back(t);
    }
    return t;
}

void TextCache::render(Entry& e) {
    release(e.image);
    ++renders_;
    const TextKey key{e.text, e.pixelSize, e.wrapWidth, e.outlinePx, e.align, e.bold, e.maxHeight};
    TextSurfaces pixels;
    if (!prefetch_ || !prefetch_->takeText(key, &pixels)) pixels = fonts_.render(key);
    e.image.fill = texture(pixels.fill, &e.image.w, &e.image.h);
    e.image.pixelSize = e.pixelSize;
    if (!e.image.fill) {
        // This surface has not been through texture(), which frees what it is given.
        if (pixels.outline) SDL_FreeSurface(pixels.outline);
        return;
    }
    e.image.outline = texture(pixels.outline, &e.image.outlineW, &e.image.outlineH);
    if (e.image.outline) e.image.outlinePx = e.outlinePx;
}

const TextImage* TextCache::image(const Text& text, int pixelSize, int wrapWidth, int maxHeight, int outlinePx) {
    Entry& e = entries_[&text];
    auto owner = e.owner.lock();
    // The key is an address, which a new Text may reuse after the old one died; the weak owner
    // tells them apart.
    bool fresh = !owner || owner.get() != &text;
    int align = wrappedAlign(text.alignment);
    if (fresh) e.owner = text.weak_from_this();
    bool sameWords = !fresh && e.text == text.text && e.bold == text.bold && e.align == align;
    bool sameSize = e.pixelSize == pixelSize && e.wrapWidth == wrapWidth && e.outlinePx == outlinePx && e.maxHeight == maxHeight;
    bool render = !sameWords || !sameSize;
    if (sameWords && !sameSize && e.image.fill && e.pixelSize != pixelSize) {
        // The whole text drawn larger or smaller (wrap and outline in proportion): stretch
        // the old texture while the size keeps moving.
        double ratio = double(pixelSize) / e.pixelSize;
        bool scaled = (outlinePx > 0) == (e.outlinePx > 0) && std::abs(outlinePx - e.outlinePx * ratio) <= 1.0 &&
                      (wrapWidth > 0) == (e.wrapWidth > 0) && std::abs(wrapWidth - e.wrapWidth * ratio) <= 2.0;
        // A 20 px text asked at 30 in frame 10 has ratio 1.5 and is stretched; asked at 30 again
        // in frame 11, 10 + 1 >= 11 holds and it is rendered.
        bool settled = e.pendingSize == pixelSize && e.pendingSeen + 1 >= frame_;
        if (scaled && !settled && ratio >= 0.5 && ratio <= 2.0) {
            e.pendingSize = pixelSize;
            e.pendingSeen = frame_;
            render = false;
            usedStandIns_ = true;
        }
    }
    if (render) {
        const int oldPixelSize = e.pixelSize, oldWrap = e.wrapWidth, oldOutline = e.outlinePx, oldMaxHeight = e.maxHeight;
        e.text = text.text;
        e.pixelSize = pixelSize;
        e.wrapWidth = wrapWidth;
        e.outlinePx = outlinePx;
        e.maxHeight = maxHeight;
        e.bold = text.bold;
        e.align = align;
        e.pendingSize = 0;
        e.empty = text.text.empty();
        // Kept images show the old words, so they go too.
        if (e.empty || !sameWords) release(e);
        // The same words at another size are made already if the text rested there before.
        const bool kept = !e.empty && sameWords && swapForKept(e, oldPixelSize, oldWrap, oldOutline, oldMaxHeight);
        if (!e.empty && !kept) this->render(e);
    }
    e.lastUsed = frame_;
    // After a failed render this stays null until the words or size change, as the entry already
    // bears the new values.
    return e.empty || !e.image.fill ? nullptr : &e.image;
}

void TextCache::endFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A text last drawn in frame 100 goes at frame 401.
        if (it->second.owner.expired() || it->second.lastUsed + kEvictAfterFrames < frame_) {
            release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::sdl
