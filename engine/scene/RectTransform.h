#pragma once
// Every scene object has one: a UI rectangle placed relative to its parent's rectangle.
// Canvas space has its origin at the centre of the canvas, x to the right, y up.
#include "engine/base/Math.h"

namespace engine {

class SceneObject;

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // x, y: the lower-left corner
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    bool overlaps(const Rect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

class RectTransform {
public:
    RectTransform() = default;
    RectTransform(const RectTransform&) = delete;
    RectTransform& operator=(const RectTransform&) = delete;

    // Position of the pivot relative to the anchor reference point, in canvas units.
    Vec2 anchoredPosition{0, 0};
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    // Size beyond what the anchors give; with point anchors simply the size.
    Vec2 sizeDelta{100, 100};
    // z of the local position: it only orders drawing (more negative in front).
    float localZ = 0;
    Vec3 localScale{1, 1, 1};
    Vec3 localEulerAngles{0, 0, 0};

    // Takes another rectangle's values (not its owner).
    void copyValuesFrom(const RectTransform& o) {
        anchoredPosition = o.anchoredPosition;
        anchorMin = o.anchorMin;
        anchorMax = o.anchorMax;
        pivot = o.pivot;
        sizeDelta = o.sizeDelta;
        localZ = o.localZ;
        localScale = o.localScale;
        localEulerAngles = o.localEulerAngles;
    }

    void stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
    }

    // The rectangle's size, given its parent's.
    Vec2 size() const;
    // The rectangle in its own local space (pivot at the origin).
    Rect localRect() const;

    // Pivot position in the parent's local space, with z.
    Vec3 localPosition() const;
    void setLocalPosition(Vec3 p);

    Affine2 localToParent() const;
    Affine2 localToWorld() const;
    Vec2 worldPosition() const;
    void setWorldPosition(Vec2 p);
    float worldRotationZ() const;
    void setWorldRotationZ(float degrees);
    Vec2 worldScale() const;
    // The rectangle's bounding box in canvas space.
    Rect worldRect() const;
    // Mirrored by a half turn about y (or x): the figure faces the other way.
    bool facesLeft() const;

    SceneObject* owner() const { return owner_; }

private:
    friend class SceneObject;
    Vec2 anchorReference() const;
    Vec2 parentSize() const;
    SceneObject* owner_ = nullptr;
};

}  // namespace engine
