#include "engine/backend/web/WebRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/backend/web/Js.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"

// Commands, as floats:
//   1 picture  u0 v0 u1 v1  a b c d e f  r g b a   the picture's part (fractions) onto the
//                                                   unit square mapped by a..f (0: a fill)
//   2 picture  n  a b c d e f  x0 y0 … xn yn  r g b a
//                                                   the whole picture on the unit square
//                                                   mapped by a..f, cut to the polygon
// Colours are 8-bit steps over 255, as the desktop renderer uses them.

namespace engine::web {
namespace {

float channel(float v) { return float(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)) / 255.0f; }

float handle(Painter::Texture t) { return float(reinterpret_cast<uintptr_t>(t)); }

Painter::Texture toTexture(int id) { return reinterpret_cast<Painter::Texture>(uintptr_t(id)); }

int wrappedAlign(TextAlign a) {
    switch (a) {
        case TextAlign::UpperLeft:
        case TextAlign::MiddleLeft:
        case TextAlign::LowerLeft: return 0;
        case TextAlign::UpperRight:
        case TextAlign::MiddleRight:
        case TextAlign::LowerRight: return 2;
        default: return 1;
    }
}

// Walks a frame as it would be drawn, faded parts included, and notes the art it asks for
// and the weights of its texts ("font:400", "font:700"), drawing nothing: what the page
// decodes and loads before the first frame. Sizes are not needed for that, so none is read.
class ArtPlan : public Painter {
public:
    bool naturalSize(const std::string& sprite, Vec2* size) override {
        note(sprite);
        *size = {1, 1};
        return true;
    }
    Texture sprite(const std::string& name, int, int, int* texW, int* texH) override {
        note(name);
        *texW = *texH = 0;
        return nullptr;
    }
    bool text(const Text& t, int, int, int, int, TextPicture*) override {
        note(t.bold ? "font:700" : "font:400");
        return false;
    }
    void quad(Texture, const Affine2&, const Rect&, const Uv&, Color) override {}
    void fan(Texture, const Vec2*, const Vec2*, int, Color) override {}

    std::vector<std::string> names;

private:
    void note(const std::string& name) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
};

}  // namespace

Affine2 WebRenderer::canvasToPixel(Scene& scene) {
    int pw = 0, ph = 0;
    float cw = 0, ch = 0;
    trw_canvas_size(&pw, &ph, &cw, &ch);
    const Vec2 canvasSize = scene.canvasSize();
    box_ = Letterbox::fit({float(pw), float(ph)}, canvasSize);
    pageBox_ = Letterbox::fit({cw, ch}, canvasSize);
    // Canvas to output pixels: centre origin and y up, to top-left origin and y down.
    return Affine2{box_.scale,
                   0,
                   0,
                   -box_.scale,
                   box_.origin.x + canvasSize.x * 0.5f * box_.scale,
                   box_.origin.y + canvasSize.y * 0.5f * box_.scale};
}

std::vector<std::string> WebRenderer::plan(Scene& scene) {
    ArtPlan planner;
    SceneDrawing drawing;
    drawing.plan(scene.root(), canvasToPixel(scene), planner);
    return std::move(planner.names);
}

void WebRenderer::draw(Scene& scene, bool live) {
    trw_frame_budget(live && frames_ > 0 ? kMakeBudgetMs : 0);
    const Affine2 toPixel = canvasToPixel(scene);
    commands_.clear();
    drawCalls_ = 0;
    drawing_.draw(scene.root(), toPixel, *this);
    Rect area = box_.windowRect();
    // Whatever slides in from beyond the canvas stays out of the bands.
    float x0 = std::round(area.x), y0 = std::round(area.y);
    trw_draw(commands_.data(), int(commands_.size()), x0, y0, std::round(area.x + area.w) - x0, std::round(area.y + area.h) - y0);
    if (++frames_ % 60 == 0) evict();
}

void WebRenderer::evict() {
    const int old = frames_ - kEvictAfterFrames;
    for (auto* kept : {&rasters_, &texts_})
        for (auto it = kept->begin(); it != kept->end();) {
            if (it->second.used >= old) {
                ++it;
                continue;
            }
            if (it->second.id) trw_release(it->second.id);
            if (it->second.outline) trw_release(it->second.outline);
            it = kept->erase(it);
        }
}

bool WebRenderer::naturalSize(const std::string& sprite, Vec2* size) {
    auto known = natural_.find(sprite);
    if (known != natural_.end()) {
        *size = known->second;
        return true;
    }
    int w = 0, h = 0;
    if (!trw_art_size(sprite.c_str(), &w, &h) || w <= 0 || h <= 0) return false;
    *size = natural_[sprite] = {float(w), float(h)};
    return true;
}

Painter::Texture WebRenderer::sprite(const std::string& name, int pixelW, int pixelH, int* texW, int* texH) {
    key_.assign(name).append("|").append(std::to_string(pixelW)).append("|").append(std::to_string(pixelH));
    auto kept = rasters_.find(key_);
    if (kept != rasters_.end()) {
        kept->second.used = frames_;
        *texW = kept->second.w;
        *texH = kept->second.h;
        return toTexture(kept->second.id);
    }
    *texW = *texH = 0;
    int exact = 0;
    const int id = trw_sprite(name.c_str(), pixelW, pixelH, texW, texH, &exact);
    // A stand-in (the size is changing) is asked for again next frame.
    if (id && exact) rasters_[key_] = Kept{id, *texW, *texH, 0, 0, 0, frames_};
    return toTexture(id);
}

bool WebRenderer::text(const Text& t, int pixelSize, int wrapWidth, int maxHeight, int outlinePx, TextPicture* out) {
    const int align = wrappedAlign(t.alignment);
    key_.assign(t.text).push_back('\0');
    for (int v : {pixelSize, t.bold ? 1 : 0, wrapWidth, maxHeight, align, outlinePx})
        key_.append(std::to_string(v)).push_back('|');
    auto kept = texts_.find(key_);
    if (kept == texts_.end()) {
        int r[6] = {0, 0, 0, 0, 0, 0};
        const int made = trw_text(t.text.c_str(), pixelSize, t.bold ? 1 : 0, wrapWidth, maxHeight, align, outlinePx, r);
        if (made < 0) return false;  // past the frame's budget, or its font not loaded yet: asked again next frame
        if (!made) r[0] = r[3] = 0;
        kept = texts_.emplace(key_, Kept{r[0], r[1], r[2], r[3], r[4], r[5], frames_}).first;
    }
    const Kept& k = kept->second;
    kept->second.used = frames_;
    if (!k.id) return false;
    *out = TextPicture{toTexture(k.id), k.w, k.h, pixelSize, toTexture(k.outline), k.ow, k.oh, k.outline ? outlinePx : 0};
    return true;
}

void WebRenderer::pushTint(Color tint) {
    commands_.insert(commands_.end(), {channel(tint.r), channel(tint.g), channel(tint.b), channel(tint.a)});
}

void WebRenderer::quad(Texture tex, const Affine2& m, const Rect& r, const Uv& uv, Color tint) {
    if (channel(tint.a) <= 0) return;
    const float eps = 1e-4f;
    Affine2 unit;
    if (std::fabs(m.b) < eps && std::fabs(m.c) < eps) {
        Vec2 p0 = m.apply({r.x, r.y}), p1 = m.apply({r.x + r.w, r.y + r.h});
        // Whole-pixel edges keep art rasterised at its drawn size sharp and let
        // neighbouring rectangles meet without seams.
        float x0 = std::round(std::min(p0.x, p1.x)), x1 = std::round(std::max(p0.x, p1.x));
        float y0 = std::round(std::min(p0.y, p1.y)), y1 = std::round(std::max(p0.y, p1.y));
        if (x1 <= x0 || y1 <= y0) return;
        unit = Affine2{x1 - x0, 0, 0, y1 - y0, x0, y0};
        if (tex) {
            // Mirrored on screen as the transform says; the canvas's y is up, pictures' down.
            if (m.a < 0) unit = Affine2{x0 - x1, 0, 0, unit.d, x1, unit.ty};
            if (m.d > 0) unit = Affine2{unit.a, 0, 0, y0 - y1, unit.tx, y1};
        }
    } else {
        // The picture's top-left at the rectangle's top-left, whatever the turn or mirror.
        unit = m * Affine2{r.w, 0, 0, -r.h, r.x, r.y + r.h};
    }
    ++drawCalls_;
    commands_.insert(commands_.end(),
                     {1.0f, handle(tex), uv.u0, uv.v0, uv.u1, uv.v1, unit.a, unit.b, unit.c, unit.d, unit.tx, unit.ty});
    pushTint(tint);
}

void WebRenderer::fan(Texture tex, const Vec2* pixels, const Vec2* uvs, int n, Color tint) {
    if (channel(tint.a) <= 0 || n < 3) return;
    // The picture's unit square in pixels, from the two points that span the widest
    // triangle with the first (texture fractions map to pixels linearly).
    int bi = 1, bj = 2;
    float best = -1;
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            float area = std::fabs((uvs[i].x - uvs[0].x) * (uvs[j].y - uvs[0].y) - (uvs[j].x - uvs[0].x) * (uvs[i].y - uvs[0].y));
            if (area > best) best = area, bi = i, bj = j;
        }
    if (best < 1e-6f) return;  // a sliver too thin to show
    Vec2 du1{uvs[bi].x - uvs[0].x, uvs[bi].y - uvs[0].y}, du2{uvs[bj].x - uvs[0].x, uvs[bj].y - uvs[0].y};
    Vec2 dp1{pixels[bi].x - pixels[0].x, pixels[bi].y - pixels[0].y}, dp2{pixels[bj].x - pixels[0].x, pixels[bj].y - pixels[0].y};
    float det = du1.x * du2.y - du2.x * du1.y;
    // pixel = A · uv + t; A from the two spans.
    float a = (dp1.x * du2.y - dp2.x * du1.y) / det, c = (dp2.x * du1.x - dp1.x * du2.x) / det;
    float b = (dp1.y * du2.y - dp2.y * du1.y) / det, d = (dp2.y * du1.x - dp1.y * du2.x) / det;
    float tx = pixels[0].x - a * uvs[0].x - c * uvs[0].y, ty = pixels[0].y - b * uvs[0].x - d * uvs[0].y;
    ++drawCalls_;
    commands_.insert(commands_.end(), {2.0f, handle(tex), float(n), a, b, c, d, tx, ty});
    for (int i = 0; i < n; ++i) commands_.insert(commands_.end(), {pixels[i].x, pixels[i].y});
    pushTint(tint);
}

}  // namespace engine::web
