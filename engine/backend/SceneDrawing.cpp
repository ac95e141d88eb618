#include "engine/backend/SceneDrawing.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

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

// Below this an 8-bit channel rounds to nothing: not drawn at all.
bool invisible(Color c) { return std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255.0f) == 0; }

}  // namespace

void SceneDrawing::draw(SceneObject& root, const Affine2& canvasToPixel, Painter& painter) {
    painter_ = &painter;
    canvasToPixel_ = canvasToPixel;
    visit(root, Affine2{}, 1.0f, 0);
    painter_ = nullptr;
}

void SceneDrawing::plan(SceneObject& root, const Affine2& canvasToPixel, Painter& painter) {
    withFaded_ = true;
    draw(root, canvasToPixel, painter);
    withFaded_ = false;
}

void SceneDrawing::visit(SceneObject& o, const Affine2& parentWorld, float parentAlpha, size_t depth) {
    if (!o.activeSelf()) return;
    Affine2 world = parentWorld * o.rect().localToParent();
    float alpha = parentAlpha;
    for (const auto& c : o.components()) {
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get())) {
            if (g->isActiveAndEnabled() && !withFaded_) alpha *= g->alpha;
        } else if (auto* b = dynamic_cast<const Button*>(c.get())) {
            // A held button shrinks about its pivot, children and all; only the picture
            // changes, so the finger does not slide off its edge.
            if (b->pressed() && b->isActiveAndEnabled()) world = world * Affine2{b->pressedScale, 0, 0, b->pressedScale, 0, 0};
        }
    }
    // Nothing under a fully faded group can show.
    if (alpha <= 0) return;

    Affine2 toPixel = canvasToPixel_ * world;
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

void SceneDrawing::pixelSize(const Affine2& m, const Rect& r, int* w, int* h) {
    *w = int(std::lround(std::hypot(m.a, m.b) * r.w));
    *h = int(std::lround(std::hypot(m.c, m.d) * r.h));
}

void SceneDrawing::drawImage(const Image& img, const Affine2& toPixel, float alpha) {
    Color tint = img.color;
    tint.a = withFaded_ ? 1.0f : tint.a * alpha;
    if (tint.a <= 0) return;
    Rect r = img.rect().localRect();
    Painter::Texture tex = nullptr;
    int tw = 0, th = 0;
    if (!img.sprite.empty()) {
        Vec2 natural;
        if (!painter_->naturalSize(img.sprite, &natural)) return;
        if (img.preserveAspect) r = keepAspect(r, natural.x / natural.y, img.rect().pivot);
        int pw, ph;
        pixelSize(toPixel, r, &pw, &ph);
        tex = painter_->sprite(img.sprite, pw, ph, &tw, &th);
        if (!tex) return;
    }
    if (r.w <= 0 || r.h <= 0) return;

    float amount = img.imageType == ImageType::Filled ? std::clamp(img.fillAmount, 0.0f, 1.0f) : 1.0f;
    if (amount <= 0) return;
    if (amount >= 1) {
        painter_->quad(tex, toPixel, r, Uv{}, tint);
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
        if (tex && tw > 0) {
            // Whole texels, and the rectangle cut to match, so the art is not squeezed.
            uv.u0 = std::round(uv.u0 * tw) / tw;
            uv.u1 = std::round(uv.u1 * tw) / tw;
        }
        part.x = r.x + uv.u0 * r.w;
        part.w = (uv.u1 - uv.u0) * r.w;
    } else {
        // Texture rows run top down; the rectangle's y runs up.
        if (far) uv.v1 = amount;
        else uv.v0 = 1 - amount;
        if (tex && th > 0) {
            uv.v0 = std::round(uv.v0 * th) / th;
            uv.v1 = std::round(uv.v1 * th) / th;
        }
        part.y = r.y + (1 - uv.v1) * r.h;
        part.h = (uv.v1 - uv.v0) * r.h;
    }
    if (part.w <= 0 || part.h <= 0) return;
    painter_->quad(tex, toPixel, part, uv, tint);
}

void SceneDrawing::drawSprite(const SpriteRenderer& s, const Affine2& toPixel, float alpha) {
    Color tint = s.color;
    tint.a = withFaded_ ? 1.0f : tint.a * alpha;
    if (tint.a <= 0 || s.sprite.empty()) return;
    Rect r = s.rect().localRect();
    if (r.w <= 0 || r.h <= 0) return;
    Affine2 m = toPixel;
    if (s.flipX) {
        // Mirror about the rectangle's own middle so the sprite stays in place.
        float cx = r.x + r.w * 0.5f;
        m = toPixel * Affine2{-1, 0, 0, 1, 2 * cx, 0};
    }
    int pw, ph, tw = 0, th = 0;
    pixelSize(m, r, &pw, &ph);
    if (Painter::Texture tex = painter_->sprite(s.sprite, pw, ph, &tw, &th)) painter_->quad(tex, m, r, Uv{}, tint);
}

void SceneDrawing::drawText(const Text& t, const Affine2& toPixel, float alpha) {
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
    int maxHeight = t.overflow == TextOverflow::Ellipsis ? std::max(1, int(std::lround(r.h * k))) : 0;
    Painter::TextPicture image;
    if (!painter_->text(t, px, wrap, maxHeight, outline, &image) || image.pixelSize <= 0) return;

    // Local units per texture pixel, as rendered (the texture may stand in for a new size).
    float unit = float(t.fontSize) / float(image.pixelSize);
    float bw = image.w * unit, bh = image.h * unit;
    float x, y;
    switch (t.alignment) {
        case TextAlign::UpperLeft:
        case TextAlign::MiddleLeft:
        case TextAlign::LowerLeft: x = r.x; break;
        case TextAlign::UpperRight:
        case TextAlign::MiddleRight:
        case TextAlign::LowerRight: x = r.x + r.w - bw; break;
        default: x = r.x + (r.w - bw) * 0.5f; break;
    }
    switch (t.alignment) {
        case TextAlign::UpperLeft:
        case TextAlign::UpperCenter:
        case TextAlign::UpperRight: y = r.y + r.h - bh; break;
        case TextAlign::LowerLeft:
        case TextAlign::LowerCenter:
        case TextAlign::LowerRight: y = r.y; break;
        default: y = r.y + (r.h - bh) * 0.5f; break;
    }
    if (image.outline) {
        Color oc = t.outlineColor;
        oc.a *= alpha;
        float o = image.outlinePx * unit;
        Rect orect{x - o, y + bh + o - image.outlineH * unit, image.outlineW * unit, image.outlineH * unit};
        if (oc.a > 0) painter_->quad(image.outline, toPixel, orect, Uv{}, oc);
    }
    painter_->quad(image.fill, toPixel, Rect{x, y, bw, bh}, Uv{}, tint);
}

void SceneDrawing::drawRadial(Painter::Texture tex, const Affine2& m, const Rect& r, float amount, int origin, bool clockwise,
                              Color tint) {
    if (invisible(tint)) return;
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
    float corner =
        clockwise ? 45.0f + 90.0f * std::floor((start - 45.0f) / 90.0f) : 45.0f + 90.0f * std::ceil((start - 45.0f) / 90.0f);
    if (nearlyEqual(corner, start)) corner += dir * 90.0f;
    while ((clockwise ? corner > end : corner < end) && n < 7) {
        pts[n++] = squareEdge(corner);
        corner += dir * 90.0f;
    }
    pts[n++] = squareEdge(end);

    Vec2 pixels[8], uvs[8];
    for (int i = 0; i < n; ++i) {
        float u = 0.5f + 0.5f * pts[i].x, vv = 0.5f + 0.5f * pts[i].y;  // 0..1, v up
        pixels[i] = m.apply({r.x + u * r.w, r.y + vv * r.h});
        uvs[i] = {u, 1 - vv};
    }
    painter_->fan(tex, pixels, uvs, n, tint);
}

}  // namespace engine
