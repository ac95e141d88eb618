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

SDL_Texture* sdlTexture(Painter::Texture t) { return static_cast<SDL_Texture*>(const_cast<void*>(t)); }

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

    drawing_.draw(scene.root(), view_.canvasToPixel(), *this);

    SDL_RenderSetClipRect(renderer_, nullptr);
    sprites_.endFrame();
    texts_.endFrame();
}

bool SceneRenderer::naturalSize(const std::string& sprite, Vec2* size) { return sprites_.naturalSize(sprite, size); }

Painter::Texture SceneRenderer::sprite(const std::string& name, int pixelW, int pixelH, int* texW, int* texH) {
    SDL_Texture* tex = sprites_.texture(name, pixelW, pixelH);
    *texW = *texH = 0;
    if (tex) SDL_QueryTexture(tex, nullptr, nullptr, texW, texH);
    return tex;
}

bool SceneRenderer::text(const Text& t, int pixelSize, int wrapWidth, int outlinePx, TextPicture* out) {
    const TextImage* image = texts_.image(t, pixelSize, wrapWidth, outlinePx);
    if (!image) return false;
    *out = TextPicture{image->fill,    image->w,        image->h,        image->pixelSize,
                       image->outline, image->outlineW, image->outlineH, image->outlinePx};
    return true;
}

void SceneRenderer::quad(Texture texture, const Affine2& m, const Rect& r, const Uv& uv, Color tint) {
    SDL_Texture* tex = sdlTexture(texture);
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

void SceneRenderer::fan(Texture texture, const Vec2* pixels, const Vec2* uvs, int n, Color tint) {
    SDL_Texture* tex = sdlTexture(texture);
    SDL_Color c = toSdl(tint);
    if (c.a == 0 || n < 3 || n > 8) return;
    SDL_Vertex v[8];
    for (int i = 0; i < n; ++i) v[i] = SDL_Vertex{{pixels[i].x, pixels[i].y}, c, {uvs[i].x, uvs[i].y}};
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
