#include "engine/backend/sdl/SceneRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"

namespace engine::sdl {
namespace {

constexpr float kPi = 3.14159265358979f;

Uint8 channel(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color toSdl(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

// A point on the edge of the square [-1, 1]² in the direction of `degrees`.
Vec2 squareEdge(float degrees) {
    float r = degrees * kPi / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    float m = std::max(std::fabs(c), std::fabs(s));
    return {c / m, s / m};
}

// The part of the object's rectangle an image shows once its shape is kept.
Rect keepAspect(const Rect& r, float aspect, Vec2 pivot) {
    if (aspect <= 0 || r.w <= 0 || r.h <= 0) return r;
    Rect out = r;
    if (r.w / r.h > aspect) {
        out.w = r.h * aspect;
        out.x = r.x + (r.w - out.w) * pivot.x;
    } else {
        out.h = r.w / aspect;
        out.y = r.y + (r.h - out.h) * pivot.y;
    }
    return out;
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer) : renderer_(renderer), sprites_(renderer), texts_(renderer) {}

void SceneRenderer::draw(Scene& scene) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    view_ = CanvasView::fit(w, h, scene.canvasSize());
    drawCalls_ = 0;
    sprites_.beginFrame();
    texts_.beginFrame();

    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_Color bg = toSdl(background);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer_);
    // Whatever slides in from beyond the canvas stays out of the bands.
    SDL_Rect canvas{view_.pixelLeft(), view_.pixelTop(), view_.pixelWidth(), view_.pixelHeight()};
    SDL_RenderSetClipRect(renderer_, &canvas);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    visit(scene.root(), Affine2{}, 1.0f, 0);

    SDL_RenderSetClipRect(renderer_, nullptr);
    sprites_.endFrame();
    texts_.endFrame();
}

void SceneRenderer::visit(SceneObject& o, const Affine2& parentWorld, float parentAlpha, size_t depth) {
    if (!o.activeSelf()) return;
    Affine2 world = parentWorld * o.rect().localToParent();
    float alpha = parentAlpha;
    for (const auto& c : o.components()) {
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get())) {
            if (g->isActiveAndEnabled()) alpha *= g->alpha;
        } else if (auto* b = dynamic_cast<const Button*>(c.get())) {
            // A held button shrinks about its pivot, children and all; only the picture
            // changes, so the finger does not slide off its edge.
            if (b->pressed() && b->isActiveAndEnabled())
                world = world * Affine2{b->pressedScale, 0, 0, b->pressedScale, 0, 0};
        }
    }
    // Nothing under a fully faded group can show.
    if (alpha <= 0) return;

    Affine2 toPixel = view_.canvasToPixel() * world;
    for (const auto& c : o.components()) {
        Component* comp = c.get();
        if (!comp->enabled()) continue;
        if (auto* img = dynamic_cast<const Image*>(comp)) drawImage(*img, toPixel, alpha);
        else if (auto* text = dynamic_cast<const Text*>(comp)) drawText(*text, toPixel, alpha);
        else if (auto* spr = dynamic_cast<const SpriteRenderer*>(comp)) drawSprite(*spr, toPixel, alpha);
    }

    if (o.childCount() == 0) return;
    if (order_.size() <= depth) order_.resize(depth + 1);
    auto& list = order_[depth];
    list.clear();
    for (const auto& ch : o.children()) list.push_back(ch.get());
    // Stable insertion sort, far side first: lists are short and nearly always in order.
    for (size_t i = 1; i < list.size(); ++i) {
        SceneObject* x = list[i];
        size_t j = i;
        while (j > 0 && list[j - 1]->rect().localZ < x->rect().localZ) {
            list[j] = list[j - 1];
            --j;
        }
        list[j] = x;
    }
    // Deeper levels only append to order_ (a deque), so `list` stays valid.
    for (size_t i = 0; i < list.size(); ++i) visit(*list[i], world, alpha, depth + 1);
}

void SceneRenderer::pixelSize(const Affine2& m, const Rect& r, int* w, int* h) {
    *w = int(std::lround(std::hypot(m.a, m.b) * r.w));
    *h = int(std::lround(std::hypot(m.c, m.d) * r.h));
}

void SceneRenderer::drawImage(const Image& img, const Affine2& toPixel, float alpha) {
    Color tint = img.color;
    tint.a *= alpha;
    if (tint.a <= 0) return;
    Rect r = img.rect().localRect();
    SDL_Texture* tex = nullptr;
    if (!img.sprite.empty()) {
        Vec2 natural;
        if (!sprites_.naturalSize(img.sprite, &natural)) return;
        if (img.preserveAspect) r = keepAspect(r, natural.x / natural.y, img.rect().pivot);
        int pw, ph;
        pixelSize(toPixel, r, &pw, &ph);
        tex = sprites_.texture(img.sprite, pw, ph);
        if (!tex) return;
    }
    if (r.w <= 0 || r.h <= 0) return;

    float amount = img.imageType == ImageType::Filled ? std::clamp(img.fillAmount, 0.0f, 1.0f) : 1.0f;
    if (amount <= 0) return;
    if (amount >= 1) {
        drawQuad(tex, toPixel, r, Uv{}, tint);
        return;
    }
    if (img.fillMethod == FillMethod::Radial360) {
        drawRadial(tex, toPixel, r, amount, ((img.fillOrigin % 4) + 4) % 4, img.fillClockwise, tint);
        return;
    }
    bool far = img.fillOrigin == 1;  // from the right, or from the top
    Uv uv;
    Rect part = r;
    if (img.fillMethod == FillMethod::Horizontal) {
        if (far) uv.u0 = 1 - amount;
        else uv.u1 = amount;
        if (tex) {
            // Whole texels, and the rectangle cut to match, so the art is not squeezed.
            int tw = 0, th = 0;
            SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
            uv.u0 = std::round(uv.u0 * tw) / tw;
            uv.u1 = std::round(uv.u1 * tw) / tw;
        }
        part.x = r.x + uv.u0 * r.w;
        part.w = (uv.u1 - uv.u0) * r.w;
    } else {
        // Texture rows run top down; the rectangle's y runs up.
        if (far) uv.v1 = amount;
        else uv.v0 = 1 - amount;
        if (tex) {
            int tw = 0, th = 0;
            SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
            uv.v0 = std::round(uv.v0 * th) / th;
            uv.v1 = std::round(uv.v1 * th) / th;
        }
        part.y = r.y + (1 - uv.v1) * r.h;
        part.h = (uv.v1 - uv.v0) * r.h;
    }
    if (part.w <= 0 || part.h <= 0) return;
    drawQuad(tex, toPixel, part, uv, tint);
}

void SceneRenderer::drawSprite(const SpriteRenderer& s, const Affine2& toPixel, float alpha) {
    Color tint = s.color;
    tint.a *= alpha;
    if (tint.a <= 0 || s.sprite.empty()) return;
    Rect r = s.rect().localRect();
    if (r.w <= 0 || r.h <= 0) return;
    Affine2 m = toPixel;
    if (s.flipX) {
        // Mirror about the rectangle's own middle so the sprite stays in place.
        float cx = r.x + r.w * 0.5f;
        m = toPixel * Affine2{-1, 0, 0, 1, 2 * cx, 0};
    }
    int pw, ph;
    pixelSize(m, r, &pw, &ph);
    if (SDL_Texture* tex = sprites_.texture(s.sprite, pw, ph)) drawQuad(tex, m, r, Uv{}, tint);
}

void SceneRenderer::drawText(const Text& t, const Affine2& toPixel, float alpha) {
    Color tint = t.color;
    tint.a *= alpha;
    if (tint.a <= 0 || t.text.empty()) return;
    Rect r = t.rect().localRect();
    // Glyphs are rendered at the size they are drawn: output pixels per unit of the
    // text's own space, upwards (a scaled popup's labels stay sharp once it rests).
    float k = std::hypot(toPixel.c, toPixel.d);
    if (t.fontSize * k < 1) return;
    int px = std::clamp(int(std::lround(t.fontSize * k)), 1, 512);
    int wrap = t.wrap && r.w > 0 ? std::max(1, int(std::lround(r.w * k))) : 0;
    int outline = t.outlineWidth > 0 ? std::max(1, int(std::lround(t.outlineWidth * k))) : 0;
    const TextImage* image = texts_.image(t, px, wrap, outline);
    if (!image) return;

    // Local units per texture pixel, as rendered (the texture may stand in for a new size).
    float unit = float(t.fontSize) / float(image->pixelSize);
    float bw = image->w * unit, bh = image->h * unit;
    float x, y;
    switch (t.alignment) {
        case TextAlign::UpperLeft: case TextAlign::MiddleLeft: case TextAlign::LowerLeft: x = r.x; break;
        case TextAlign::UpperRight: case TextAlign::MiddleRight: case TextAlign::LowerRight: x = r.x + r.w - bw; break;
        default: x = r.x + (r.w - bw) * 0.5f; break;
    }
    switch (t.alignment) {
        case TextAlign::UpperLeft: case TextAlign::UpperCenter: case TextAlign::UpperRight: y = r.y + r.h - bh; break;
        case TextAlign::LowerLeft: case TextAlign::LowerCenter: case TextAlign::LowerRight: y = r.y; break;
        default: y = r.y + (r.h - bh) * 0.5f; break;
    }
    if (image->outline) {
        Color oc = t.outlineColor;
        oc.a *= alpha;
        float o = image->outlinePx * unit;
        Rect orect{x - o, y + bh + o - image->outlineH * unit, image->outlineW * unit, image->outlineH * unit};
        if (oc.a > 0) drawQuad(image->outline, toPixel, orect, Uv{}, oc);
    }
    drawQuad(image->fill, toPixel, Rect{x, y, bw, bh}, Uv{}, tint);
}

void SceneRenderer::drawQuad(SDL_Texture* tex, const Affine2& m, const Rect& r, const Uv& uv, Color tint) {
    SDL_Color c = toSdl(tint);
    if (c.a == 0) return;
    ++drawCalls_;
    const float eps = 1e-4f;
    bool axisAligned = std::fabs(m.b) < eps && std::fabs(m.c) < eps;

    SDL_Rect src{0, 0, 0, 0};
    if (tex) {
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        src.x = int(std::lround(uv.u0 * tw));
        src.y = int(std::lround(uv.v0 * th));
        src.w = std::max(1, int(std::lround(uv.u1 * tw)) - src.x);
        src.h = std::max(1, int(std::lround(uv.v1 * th)) - src.y);
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
    }

    if (axisAligned) {
        Vec2 p0 = m.apply({r.x, r.y}), p1 = m.apply({r.x + r.w, r.y + r.h});
        // Whole-pixel edges keep art rasterised at its drawn size sharp and let
        // neighbouring rectangles meet without seams.
        float x0 = std::round(std::min(p0.x, p1.x)), x1 = std::round(std::max(p0.x, p1.x));
        float y0 = std::round(std::min(p0.y, p1.y)), y1 = std::round(std::max(p0.y, p1.y));
        if (x1 <= x0 || y1 <= y0) return;
        SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
        if (!tex) {
            // An opaque fill needs no blending; the software renderer then just writes it.
            SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(renderer_, &dst);
            return;
        }
        int flip = SDL_FLIP_NONE;
        if (m.a < 0) flip |= SDL_FLIP_HORIZONTAL;
        if (m.d > 0) flip |= SDL_FLIP_VERTICAL;  // the canvas's y is up, the output's down
        if (flip == SDL_FLIP_NONE) SDL_RenderCopyF(renderer_, tex, &src, &dst);
        else SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0.0, nullptr, SDL_RendererFlip(flip));
        return;
    }

    if (!tex) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        Vec2 p[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.w, r.y}), m.apply({r.x + r.w, r.y + r.h}), m.apply({r.x, r.y + r.h})};
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{{p[i].x, p[i].y}, c, {0, 0}};
        static const int idx[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
        return;
    }

    // Rotated: split the transform into a size, a turn and a mirror for RenderCopyEx.
    // Unmirrored, the canvas's y-up turns the determinant negative in output pixels.
    float det = m.a * m.d - m.b * m.c;
    bool mirrored = det > 0;
    float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    float angle = (mirrored ? std::atan2(-m.b, -m.a) : std::atan2(m.b, m.a)) * 180.0f / kPi;
    Vec2 centre = m.apply({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
    float w = sx * r.w, h = sy * r.h;
    SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    int flip = mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, angle, nullptr, SDL_RendererFlip(flip));
}

void SceneRenderer::drawRadial(SDL_Texture* tex, const Affine2& m, const Rect& r, float amount, int origin,
                               bool clockwise, Color tint) {
    SDL_Color c = toSdl(tint);
    if (c.a == 0) return;
    // Origins: 0 bottom, 1 right, 2 top, 3 left; angles counter-clockwise from the right.
    static const float kStart[4] = {270, 0, 90, 180};
    float start = kStart[origin];
    float sweep = 360.0f * amount;
    float dir = clockwise ? -1.0f : 1.0f;
    float end = start + dir * sweep;

    // The wedge clipped to the rectangle: its centre, then the edge from start to end
    // through every corner in between. At most 4 corners, so at most 7 points.
    Vec2 pts[8];
    int n = 0;
    pts[n++] = {0, 0};
    pts[n++] = squareEdge(start);
    // The first corner past `start` in the sweep direction; corners sit at 45 + 90k.
    float corner = clockwise ? 45.0f + 90.0f * std::floor((start - 45.0f) / 90.0f)
                             : 45.0f + 90.0f * std::ceil((start - 45.0f) / 90.0f);
    if (nearlyEqual(corner, start)) corner += dir * 90.0f;
    while ((clockwise ? corner > end : corner < end) && n < 7) {
        pts[n++] = squareEdge(corner);
        corner += dir * 90.0f;
    }
    pts[n++] = squareEdge(end);

    int tw = 1, th = 1;
    if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    SDL_Vertex v[8];
    for (int i = 0; i < n; ++i) {
        float u = 0.5f + 0.5f * pts[i].x, vv = 0.5f + 0.5f * pts[i].y;  // 0..1, v up
        Vec2 p = m.apply({r.x + u * r.w, r.y + vv * r.h});
        v[i] = SDL_Vertex{{p.x, p.y}, c, {u, 1 - vv}};
    }
    int idx[18];
    int k = 0;
    for (int i = 1; i + 1 < n; ++i) {
        idx[k++] = 0;
        idx[k++] = i;
        idx[k++] = i + 1;
    }
    ++drawCalls_;
    if (!tex) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, tex, v, n, idx, k);
}

}  // namespace engine::sdl
