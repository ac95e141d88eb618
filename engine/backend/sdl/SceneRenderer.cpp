/*
 * Draws a scene in two stages: the drawing calls are recorded as items, then replayed through SDL.
 * During recording SceneDrawing works through the Painter methods, of which quad() and fan()
 * append to items_. The list is then checked for items hidden by later opaque ones and, if the
 * caller kept the last frame, compared with lastItems_ to find the area to redraw. Replay runs
 * under the clip in clip_, and on a software renderer may blend from cached stretched copies. At
 * the end the two lists swap, so the order of these steps matters.
 */
#include "engine/backend/sdl/SceneRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"

namespace engine::sdl {
namespace {

constexpr float kPi = 3.14159265358979f;

// Clamped before scaling, so 1.2 gives 255 rather than wrapping round; 0.5 gives 127.5, rounded to
// 128.
Uint8 channel(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color toSdl(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

// Painter hands textures round as const void pointers, while SDL's calls want them mutable.
SDL_Texture* sdlTexture(Painter::Texture t) { return static_cast<SDL_Texture*>(const_cast<void*>(t)); }

SDL_Rect boundsOf(float x0, float y0, float x1, float y1) {
    // A pixel of margin: SDL rounds edges its own way.
    int l = int(std::floor(x0)) - 1, t = int(std::floor(y0)) - 1;
    // Edges 10 and 20 give l = 9 and a width of 20 + 1 - 9 = 12, one pixel more on either side.
    return SDL_Rect{l, t, int(std::ceil(x1)) + 1 - l, int(std::ceil(y1)) + 1 - t};
}

// An empty rectangle adds nothing, so a union begun from 0, 0, 0, 0 does not stretch to the
// origin.
SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    SDL_Rect out;
    SDL_UnionRect(&a, &b, &out);
    return out;
}

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// Whether `a` (empty included) lies within `outer`.
bool within(const SDL_Rect& a, const SDL_Rect& outer) {
    if (a.w <= 0 || a.h <= 0) return true;
    return a.x >= outer.x && a.y >= outer.y && a.x + a.w <= outer.x + outer.w && a.y + a.h <= outer.y + outer.h;
}

// No overlap gives an all-zero rectangle, which within() accepts as lying inside any other.
SDL_Rect clipped(const SDL_Rect& a, const SDL_Rect& clip) {
    SDL_Rect out{0, 0, 0, 0};
    if (!SDL_IntersectRect(&a, &clip, &out)) return SDL_Rect{0, 0, 0, 0};
    return out;
}

// The few largest opaque rectangles drawn after the item being looked at: a screen laid
// over another covers it with one or two.
class Covers {
public:
    // When full, a new rectangle replaces the smallest one held if it is larger: with areas 100,
    // 400, 900 and 1600, one of 200 takes the place of the 100. Areas are multiplied as long long
    // so that large sides don't overflow int.
    void add(const SDL_Rect& r) {
        if (r.w <= 0 || r.h <= 0) return;
        if (n_ < kMost) {
            rects_[n_++] = r;
            return;
        }
        SDL_Rect* smallest = std::min_element(rects_, rects_ + n_, [](const SDL_Rect& a, const SDL_Rect& b) {
            return (long long)a.w * a.h < (long long)b.w * b.h;
        });
        if ((long long)smallest->w * smallest->h < (long long)r.w * r.h) *smallest = r;
    }
    // Tests one cover at a time. Something covered by two rectangles only jointly is reported as
    // visible, which costs a needless draw but loses no pixels.
    bool hide(const SDL_Rect& r) const {
        for (int i = 0; i < n_; ++i)
            if (within(r, rects_[i])) return true;
        return false;
    }

private:
    static constexpr int kMost = 4;
    SDL_Rect rects_[kMost];
    int n_ = 0;
};
bool sameRect(const SDL_FRect& a, const SDL_FRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

}  // namespace

// The counts are compared before the arrays, so both memcmp calls read only elements that are in
// use in both items; the rest of vertex and index is never filled in. The comparison is bitwise,
// so 0 and -0 in a vertex differ, which merely causes a redraw. bounds is not compared.
bool SceneRenderer::Item::operator==(const Item& o) const {
    if (kind != o.kind || texture != o.texture || !sameRect(src, o.src) || !sameRect(dst, o.dst) ||
        std::memcmp(&color, &o.color, sizeof color) != 0 || blend != o.blend || angle != o.angle || flip != o.flip ||
        vertices != o.vertices || indices != o.indices)
        return false;
    return std::memcmp(vertex, o.vertex, sizeof(SDL_Vertex) * size_t(vertices)) == 0 &&
           std::memcmp(index, o.index, sizeof(int) * size_t(indices)) == 0;
}

// Callers cast dst to int for such items. That loses nothing, because quad() sets
// SDL_BLENDMODE_NONE only in its axis-aligned branch, where the edges are already whole pixels.
bool SceneRenderer::Item::opaque() const {
    return blend == SDL_BLENDMODE_NONE && color.a == 255 && (kind == Kind::Fill || kind == Kind::Copy);
}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer) : renderer_(renderer), sprites_(renderer), texts_(renderer) {
    SDL_RendererInfo info{};
    // If the query fails, software_ stays false and stretchedCopy() declines every item.
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The copies belong to renderer_, so the renderer has to outlive this object.
SceneRenderer::~SceneRenderer() {
    for (Stretched& s : stretched_) SDL_DestroyTexture(s.copy);
}

// Fills the gap with the last entry, so order is not kept and entry i is a different one
// afterwards. Loops that drop while walking go from the back: the entry moved into i has then been
// looked at already. The byte count is lowered first, while the entry's size is still there to
// read.
void SceneRenderer::dropStretched(size_t i) {
    SDL_DestroyTexture(stretched_[i].copy);
    stretchedBytes_ -= size_t(stretched_[i].w) * size_t(stretched_[i].h) * 4;
    stretched_[i] = stretched_.back();
    stretched_.pop_back();
}

// The pointers in gone are compared, not followed, so the textures may already be freed.
void SceneRenderer::forgetStretched(const std::vector<SDL_Texture*>& gone) {
    for (SDL_Texture* t : gone)
        for (size_t i = stretched_.size(); i-- > 0;)
            if (stretched_[i].from == t) dropStretched(i);
}

// First rules out items SDL should draw itself, then looks for a kept copy, and otherwise makes
// room and renders a new one. A null result at any point just sends replay() back to the original
// texture, so a failure here costs speed and not the picture.
SDL_Texture* SceneRenderer::stretchedCopy(const Item& it) {
    if (!software_ || !keepStretched_ || it.kind != Item::Kind::Copy || it.blend != SDL_BLENDMODE_BLEND || !it.texture)
        return nullptr;
    const SDL_Rect d{int(it.dst.x), int(it.dst.y), int(it.dst.w), int(it.dst.h)};
    // A copy has a whole number of pixels and stands for a whole-pixel position, so a dst such as
    // 10.5, cut to 10 by the cast, is refused.
    if (float(d.x) != it.dst.x || float(d.y) != it.dst.y || float(d.w) != it.dst.w || float(d.h) != it.dst.h) return nullptr;
    // At its natural size a texture is not stretched, and a copy would gain nothing.
    if (d.w <= 0 || d.h <= 0 || (d.w == it.src.w && d.h == it.src.h)) return nullptr;
    // Cut by the clip, a stretch samples only the part it draws: left to SDL.
    if (!within(d, clip_)) return nullptr;
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    if (SDL_GetTextureScaleMode(it.texture, &mode) != 0 || mode != SDL_ScaleModeLinear) return nullptr;
    // Position and tint are not part of the key, since replay() applies them when it blends the
    // copy. A picture that moves or fades at one size keeps hitting the same entry.
    for (Stretched& s : stretched_)
        if (s.from == it.texture && s.w == d.w && s.h == d.h && sameRect(s.src, it.src)) {
            s.lastUsed = frame_;
            ++stretchedUsed_;
            return s.copy;
        }
    Uint32 format = 0;
    // The copy takes the texture's own format, and the byte count here and in dropStretched()
    // assumes four bytes a pixel.
    if (SDL_QueryTexture(it.texture, &format, nullptr, nullptr, nullptr) != 0 || SDL_BYTESPERPIXEL(format) != 4) return nullptr;
    const size_t bytes = size_t(d.w) * size_t(d.h) * 4;
    // No single copy may take more than a quarter of the budget, 1 MiB of 4: 512 by 512 at 4 bytes
    // is exactly 1048576 and still fits.
    if (bytes > kMostStretchedBytes / 4) return nullptr;
    // Evicts the least recently used entries until the new one fits. Since a copy is at most a
    // quarter of the budget, this ends at the latest when the list is empty.
    while (!stretched_.empty() && stretchedBytes_ + bytes > kMostStretchedBytes) {
        size_t oldest = 0;
        for (size_t i = 1; i < stretched_.size(); ++i)
            if (stretched_[i].lastUsed < stretched_[oldest].lastUsed) oldest = i;
        dropStretched(oldest);
    }
    // Target access is what lets the renderer draw into the texture.
    SDL_Texture* copy = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, d.w, d.h);
    if (!copy) return nullptr;
    // Stretched as the renderer stretches it on the way to blending: the texture's own
    // pixels, untinted, at the drawn size.
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, copy) != 0) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    // With blending off, the alpha values are written as they are instead of being mixed with the
    // new texture's undefined contents. The mods are reset because a texture keeps those of its
    // last draw; the item's tint goes on later, when the copy is blended, and would otherwise
    // count twice.
    SDL_SetTextureBlendMode(it.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(it.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(it.texture, 255);
    const bool drawn = SDL_RenderCopy(renderer_, it.texture, &it.src, nullptr) == 0;
    // The former target and the clip are put back before the result is checked, so a failed
    // stretch doesn't send the remaining items to the wrong place.
    SDL_SetRenderTarget(renderer_, target);
    SDL_RenderSetClipRect(renderer_, &clip_);
    if (!drawn) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    // Entered and counted only once it is drawn; a half-made copy would be reused as if it were
    // good.
    stretched_.push_back({it.texture, it.src, d.w, d.h, copy, frame_});
    stretchedBytes_ += bytes;
    return copy;
}

void SceneRenderer::draw(Scene& scene, bool keepUnchanged) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    view_ = CanvasView::fit(w, h, scene.canvasSize());
    drawCalls_ = 0;
    sprites_.beginFrame();
    texts_.beginFrame();

    // Items hold bare texture pointers, so the textures must live until the replay is over;
    // endFrame() is called on the caches only after that.
    items_.clear();
    drawing_.draw(scene.root(), view_.canvasToPixel(), *this);
    // A texture made while recording may have the address of one the caches let go of.
    ++frame_;
    forgetStretched(sprites_.takeDestroyed());
    forgetStretched(texts_.takeDestroyed());

    // Whatever slides in from beyond the canvas stays out of the bands.
    SDL_Rect canvas{view_.pixelLeft(), view_.pixelTop(), view_.pixelWidth(), view_.pixelHeight()};
    SDL_Color bg = toSdl(background);
    SDL_Rect area{0, 0, 0, 0};
    // What a screen laid over another hides is not drawn.
    findHidden(canvas);
    // The output size is checked before changedArea() runs, because rectangles from two different
    // sizes can't be compared.
    bool partial = keepUnchanged && haveLast_ && w == lastOutputW_ && h == lastOutputH_ && changedArea(canvas, &area);
    if (partial) {
        SDL_Rect clip;
        redrawnPixels_ = 0;
        redrawnArea_ = SDL_Rect{0, 0, 0, 0};
        // With an empty area nothing is touched, and both redrawn figures stay at zero.
        if (SDL_IntersectRect(&area, &canvas, &clip)) {
            // clip_ mirrors the clip SDL holds: stretchedCopy() tests items against it and sets it
            // again after drawing into a copy.
            clip_ = clip;
            SDL_RenderSetClipRect(renderer_, &clip);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
            // A fill, not SDL_RenderClear, which ignores the clip and would wipe the part being
            // kept.
            SDL_RenderFillRect(renderer_, &clip);
            // The whole list is replayed, not just the changed items: whatever overlaps the area
            // has been wiped with it, and the clip discards the rest.
            for (const Item& item : items_) replay(item);
            redrawnPixels_ = (long long)clip.w * clip.h;
            redrawnArea_ = clip;
        }
    } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
        SDL_RenderClear(renderer_);
        clip_ = canvas;
        SDL_RenderSetClipRect(renderer_, &canvas);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        for (const Item& item : items_) replay(item);
        redrawnPixels_ = (long long)w * h;
        redrawnArea_ = SDL_Rect{0, 0, w, h};
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    // With 120 frames allowed, a copy last used in frame 100 survives frame 220 and goes in frame
    // 221.
    for (size_t i = stretched_.size(); i-- > 0;)
        if (stretched_[i].lastUsed + kStretchedFrames < frame_) dropStretched(i);
    // Swapping keeps the storage of both vectors for the next frame; the old list is cleared when
    // recording starts again.
    std::swap(items_, lastItems_);
    haveLast_ = true;
    lastOutputW_ = w;
    lastOutputH_ = h;
    sprites_.endFrame();
    texts_.endFrame();
}

// Walks from the last item drawn to the first, so covers holds only what is drawn later than the
// item at hand. A hidden opaque item isn't added, as the cover that hides it already spans it.
void SceneRenderer::findHidden(const SDL_Rect& canvas) {
    Covers covers;
    for (size_t i = items_.size(); i-- > 0;) {
        Item& it = items_[i];
        // bounds includes a margin of a pixel, so a fill of exactly the cover's size is still
        // drawn unless the canvas cuts the margin off. At 10, 10 with sides of 100 its bounds are
        // 9, 9 with sides of 102.
        it.hidden = covers.hide(clipped(it.bounds, canvas));
        if (!it.hidden && it.opaque())
            covers.add(clipped(SDL_Rect{int(it.dst.x), int(it.dst.y), int(it.dst.w), int(it.dst.h)}, canvas));
    }
}

bool SceneRenderer::changedArea(const SDL_Rect& canvas, SDL_Rect* area) const {
    // Items are paired by position in the list, so one more or one less leaves no usable pairing.
    if (items_.size() != lastItems_.size()) return false;
    SDL_Rect changed{0, 0, 0, 0};
    // A change wholly under opaque items that are drawn after it in both frames, the
    // same in both, shows nowhere.
    Covers unchanged;
    for (size_t i = items_.size(); i-- > 0;) {
        // A texture made this frame may have the address of one freed earlier: an item
        // drawing it has changed, whatever its fields say.
        const Item& it = items_[i];
        const SDL_Texture* t = it.texture;
        bool made = t && (sprites_.madeThisFrame(t) || texts_.madeThisFrame(t));
        if (!made && it == lastItems_[i]) {
            // Only an unchanged item may serve as a cover here; a changed one could have exposed
            // or covered something itself.
            if (it.opaque()) unchanged.add(clipped(SDL_Rect{int(it.dst.x), int(it.dst.y), int(it.dst.w), int(it.dst.h)}, canvas));
            continue;
        }
        // Both places count. When a sprite moves from x 10 to x 50, the old spot needs what lay
        // beneath it and the new spot needs the sprite.
        SDL_Rect now = clipped(it.bounds, canvas), before = clipped(lastItems_[i].bounds, canvas);
        if (unchanged.hide(now) && unchanged.hide(before)) continue;
        changed = unite(changed, now);
        changed = unite(changed, before);
    }
    // A stretched or turned texture samples its pixels from where its whole rectangle
    // lies, and a blit cut by the clip may sample differently: such items are drawn whole.
    for (bool grew = changed.w > 0; grew;) {
        grew = false;
        for (const Item& it : items_) {
            if (it.hidden) continue;
            // Fills and unscaled copies give each pixel the same value whatever the clip, so they
            // can be redrawn in part.
            bool exact = it.kind == Item::Kind::Fill ||
                         (it.kind == Item::Kind::Copy && it.src.w == int(it.dst.w) && it.src.h == int(it.dst.h));
            if (exact || !SDL_HasIntersection(&changed, &it.bounds)) continue;
            SDL_Rect both = unite(changed, it.bounds);
            if (!sameRect(both, changed)) {
                changed = both;
                grew = true;
            }
        }
    }
    *area = changed;
    return true;
}

// Blend mode and colour mods stay on a texture between draws and items can share one, so the
// copying cases set them each time.
void SceneRenderer::replay(const Item& it) {
    if (it.hidden) return;
    switch (it.kind) {
        case Item::Kind::Fill:
            SDL_SetRenderDrawBlendMode(renderer_, it.blend);
            SDL_SetRenderDrawColor(renderer_, it.color.r, it.color.g, it.color.b, it.color.a);
            SDL_RenderFillRectF(renderer_, &it.dst);
            break;
        case Item::Kind::Copy: {
            SDL_Texture* texture = it.texture;
            SDL_Rect src = it.src;
            if (SDL_Texture* copy = stretchedCopy(it)) {
                texture = copy;
                // The copy is already at the drawn size, so all of it is used and the blend runs
                // pixel for pixel.
                src = SDL_Rect{0, 0, int(it.dst.w), int(it.dst.h)};
            }
            SDL_SetTextureBlendMode(texture, it.blend);
            SDL_SetTextureColorMod(texture, it.color.r, it.color.g, it.color.b);
            SDL_SetTextureAlphaMod(texture, it.color.a);
            SDL_RenderCopyF(renderer_, texture, &src, &it.dst);
            break;
        }
        case Item::Kind::CopyEx:
            SDL_SetTextureBlendMode(it.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(it.texture, it.color.r, it.color.g, it.color.b);
            SDL_SetTextureAlphaMod(it.texture, it.color.a);
            // The null centre makes SDL turn the picture about the middle of dst, the point quad()
            // builds dst around.
            SDL_RenderCopyExF(renderer_, it.texture, &it.src, &it.dst, it.angle, nullptr, SDL_RendererFlip(it.flip));
            break;
        case Item::Kind::Geometry:
            // Without a texture SDL_RenderGeometry blends by the renderer's draw mode; the colours
            // come from the vertices.
            if (!it.texture) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(renderer_, it.texture, it.vertex, it.vertices, it.index, it.indices);
            break;
    }
}

bool SceneRenderer::naturalSize(const std::string& sprite, Vec2* size) { return sprites_.naturalSize(sprite, size); }

// Without a texture the size is reported as 0 by 0.
Painter::Texture SceneRenderer::sprite(const std::string& name, int pixelW, int pixelH, int* texW, int* texH) {
    SDL_Texture* tex = sprites_.texture(name, pixelW, pixelH);
    *texW = *texH = 0;
    if (tex) SDL_QueryTexture(tex, nullptr, nullptr, texW, texH);
    return tex;
}

// On failure out is left as it was.
bool SceneRenderer::text(const Text& t, int pixelSize, int wrapWidth, int maxHeight, int outlinePx, TextPicture* out) {
    const TextImage* image = texts_.image(t, pixelSize, wrapWidth, maxHeight, outlinePx);
    if (!image) return false;
    *out = TextPicture{image->fill,    image->w,        image->h,        image->pixelSize,
                       image->outline, image->outlineW, image->outlineH, image->outlinePx};
    return true;
}

// Records one rectangle in one of three ways. An axis-aligned one becomes a Fill or a copy with
// whole-pixel edges, a turned one without a texture becomes two triangles, and a turned texture
// becomes a CopyEx. A tint whose alpha rounds to 0 leaves no item.
void SceneRenderer::quad(Texture texture, const Affine2& m, const Rect& r, const Uv& uv, Color tint) {
    SDL_Texture* tex = sdlTexture(texture);
    SDL_Color c = toSdl(tint);
    if (c.a == 0) return;
    ++drawCalls_;
    const float eps = 1e-4f;
    bool axisAligned = std::fabs(m.b) < eps && std::fabs(m.c) < eps;

    // The reference holds only while nothing else is appended to items_.
    Item& item = items_.emplace_back();
    item.texture = tex;
    item.color = c;
    SDL_Rect& src = item.src;
    if (tex) {
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        // Both edges are rounded, not the width, so slices that share a uv edge share a texel
        // edge. A 64 pixel texture with u from 0.25 to 0.5 gives x 16 and width 16. The minimum of
        // 1 keeps a very thin slice from vanishing.
        src.x = int(std::lround(uv.u0 * tw));
        src.y = int(std::lround(uv.v0 * th));
        src.w = std::max(1, int(std::lround(uv.u1 * tw)) - src.x);
        src.h = std::max(1, int(std::lround(uv.v1 * th)) - src.y);
    }

    if (axisAligned) {
        Vec2 p0 = m.apply({r.x, r.y}), p1 = m.apply({r.x + r.w, r.y + r.h});
        // Whole-pixel edges keep art rasterised at its drawn size sharp and let
        // neighbouring rectangles meet without seams.
        float x0 = std::round(std::min(p0.x, p1.x)), x1 = std::round(std::max(p0.x, p1.x));
        float y0 = std::round(std::min(p0.y, p1.y)), y1 = std::round(std::max(p0.y, p1.y));
        // Edges at 3.1 and 3.4 both round to 3; such a rectangle has no pixels and its item is
        // taken back.
        if (x1 <= x0 || y1 <= y0) {
            items_.pop_back();
            return;
        }
        item.dst = SDL_FRect{x0, y0, x1 - x0, y1 - y0};
        item.bounds = boundsOf(x0, y0, x1, y1);
        if (!tex) {
            // An opaque fill needs no blending; the software renderer then just writes it.
            item.kind = Item::Kind::Fill;
            item.blend = c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
            return;
        }
        int flip = SDL_FLIP_NONE;
        if (m.a < 0) flip |= SDL_FLIP_HORIZONTAL;
        if (m.d > 0) flip |= SDL_FLIP_VERTICAL;  // the canvas's y is up, the output's down
        // A plain copy can't mirror, so any flip needs CopyEx, here with its angle left at 0.
        item.kind = flip == SDL_FLIP_NONE ? Item::Kind::Copy : Item::Kind::CopyEx;
        item.flip = flip;
        // Opaque art drawn unfaded covers what is under it: written, not blended (the
        // software renderer's plain copy is many times quicker than its blend).
        if (item.kind == Item::Kind::Copy && c.a == 255 && sprites_.isOpaque(tex)) item.blend = SDL_BLENDMODE_NONE;
        return;
    }

    if (!tex) {
        // The corners go round the rectangle in order, so triangles 0 1 2 and 0 2 3 meet along one
        // diagonal and fill it.
        Vec2 p[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.w, r.y}), m.apply({r.x + r.w, r.y + r.h}), m.apply({r.x, r.y + r.h})};
        item.kind = Item::Kind::Geometry;
        item.vertices = 4;
        item.indices = 6;
        for (int i = 0; i < 4; ++i) item.vertex[i] = SDL_Vertex{{p[i].x, p[i].y}, c, {0, 0}};
        static const int idx[6] = {0, 1, 2, 0, 2, 3};
        std::copy(idx, idx + 6, item.index);
        item.bounds = boundsOf(std::min({p[0].x, p[1].x, p[2].x, p[3].x}), std::min({p[0].y, p[1].y, p[2].y, p[3].y}),
                               std::max({p[0].x, p[1].x, p[2].x, p[3].x}), std::max({p[0].y, p[1].y, p[2].y, p[3].y}));
        return;
    }

    // Rotated: split the transform into a size, a turn and a mirror for RenderCopyEx.
    // Unmirrored, the canvas's y-up turns the determinant negative in output pixels.
    float det = m.a * m.d - m.b * m.c;
    bool mirrored = det > 0;
    float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    // A mirror is taken out by negating the x axis before its direction is measured; the
    // horizontal flip puts it back. With a = 0, b = 1, c = 1, d = 0 the determinant is -1, so
    // nothing is mirrored and the angle is 90 degrees, clockwise as SDL counts it.
    float angle = (mirrored ? std::atan2(-m.b, -m.a) : std::atan2(m.b, m.a)) * 180.0f / kPi;
    Vec2 centre = m.apply({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
    float w = sx * r.w, h = sy * r.h;
    item.kind = Item::Kind::CopyEx;
    // This is the rectangle before turning, placed round the transformed centre.
    item.dst = SDL_FRect{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    item.angle = angle;
    item.flip = mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    // Half the diagonal reaches every corner at any angle: 30 by 40 has a diagonal of 50 and a
    // reach of 25.
    float reach = std::hypot(w, h) * 0.5f;
    item.bounds = boundsOf(centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach);
}

void SceneRenderer::fan(Texture texture, const Vec2* pixels, const Vec2* uvs, int n, Color tint) {
    SDL_Texture* tex = sdlTexture(texture);
    SDL_Color c = toSdl(tint);
    // Item has room for 8 vertices and 18 indices, which is 3 for each of the 8 - 2 triangles.
    // Raising the limit means enlarging both arrays.
    if (c.a == 0 || n < 3 || n > 8) return;
    Item& item = items_.emplace_back();
    item.kind = Item::Kind::Geometry;
    item.texture = tex;
    item.color = c;
    float x0 = pixels[0].x, y0 = pixels[0].y, x1 = x0, y1 = y0;
    for (int i = 0; i < n; ++i) {
        item.vertex[i] = SDL_Vertex{{pixels[i].x, pixels[i].y}, c, {uvs[i].x, uvs[i].y}};
        x0 = std::min(x0, pixels[i].x);
        y0 = std::min(y0, pixels[i].y);
        x1 = std::max(x1, pixels[i].x);
        y1 = std::max(y1, pixels[i].y);
    }
    int k = 0;
    // Every triangle starts at vertex 0, so 5 points give 0 1 2, 0 2 3 and 0 3 4, with k ending at
    // 9. This fills the outline properly when the points form a convex shape in order.
    for (int i = 1; i + 1 < n; ++i) {
        item.index[k++] = 0;
        item.index[k++] = i;
        item.index[k++] = i + 1;
    }
    item.vertices = n;
    item.indices = k;
    item.bounds = boundsOf(x0, y0, x1, y1);
    ++drawCalls_;
}

}  // namespace engine::sdl
