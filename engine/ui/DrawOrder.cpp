#include "engine/ui/DrawOrder.h"

#include <algorithm>
#include <vector>

#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

// The children of every object visited wait their turn in one list: a range of it per
// level, sorted in place, so that walking a tree allocates nothing once the list has grown.
void visitChildren(const SceneObject& o, const std::function<bool(SceneObject&)>& visit, std::vector<SceneObject*>& order) {
    const auto& kids = o.children();
    if (kids.empty()) return;
    const size_t begin = order.size();
    bool sameZ = true;
    for (const auto& k : kids)
        if (k->activeSelf() && !k->isPendingDestroy() && !k->isDestroyed()) {
            if (order.size() > begin && k->rect().localZ != order.back()->rect().localZ) sameZ = false;
            order.push_back(k.get());
        }
    // Further back (larger z) first; equal z keeps sibling order.
    if (!sameZ)
        std::stable_sort(order.begin() + long(begin), order.end(),
                         [](const SceneObject* a, const SceneObject* b) { return a->rect().localZ > b->rect().localZ; });
    const size_t end = order.size();
    for (size_t i = begin; i < end; ++i) {
        SceneObject* k = order[i];
        if (visit(*k)) visitChildren(*k, visit, order);
    }
    order.resize(begin);
}

}  // namespace

void forEachInDrawOrder(const SceneObject& root, const std::function<bool(SceneObject&)>& visit) {
    std::vector<SceneObject*> order;
    order.reserve(64);
    visitChildren(root, visit, order);
}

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
