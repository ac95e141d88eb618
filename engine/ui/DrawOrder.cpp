#include "engine/ui/DrawOrder.h"

#include <algorithm>
#include <vector>

#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

void visitChildren(const SceneObject& o, const std::function<bool(SceneObject&)>& visit) {
    const auto& kids = o.children();
    if (kids.empty()) return;
    std::vector<SceneObject*> order;
    order.reserve(kids.size());
    for (const auto& k : kids)
        if (k->activeSelf() && !k->isPendingDestroy() && !k->isDestroyed()) order.push_back(k.get());
    // Further back (larger z) first; equal z keeps sibling order.
    std::stable_sort(order.begin(), order.end(),
                     [](const SceneObject* a, const SceneObject* b) { return a->rect().localZ > b->rect().localZ; });
    for (SceneObject* k : order)
        if (visit(*k)) visitChildren(*k, visit);
}

}  // namespace

void forEachInDrawOrder(const SceneObject& root, const std::function<bool(SceneObject&)>& visit) { visitChildren(root, visit); }

bool rectContains(const SceneObject& object, Vec2 p) {
    const RectTransform& rt = object.rect();
    Rect r = rt.localRect();
    if (!(r.w > 0) || !(r.h > 0)) return false;
    Affine2 m = rt.localToWorld();
    float det = m.a * m.d - m.b * m.c;
    if (std::fabs(det) < 1e-12f) return false;
    return r.contains(m.inverse().apply(p));
}

}  // namespace engine
