#include "engine/ui/Raycast.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
namespace {

template <class H>
bool hasHandler(const SceneObject& o) {
    // getComponents leaves out components on their way to destruction.
    for (Component* c : o.getComponents<Component>())
        if (c->isActiveAndEnabled() && dynamic_cast<H*>(c)) return true;
    return false;
}

bool takesTaps(const SceneObject& o) { return hasHandler<Button>(o) || hasHandler<PointerClickHandler>(o); }
bool takesPresses(const SceneObject& o) { return hasHandler<PointerDownHandler>(o) || hasHandler<PointerUpHandler>(o); }

bool canBeHit(const SceneObject& o, Vec2 p) {
    bool anyGraphic = false, targetGraphic = false;
    for (const Graphic* g : o.getComponents<Graphic>()) {
        anyGraphic = true;
        if (g->raycastTarget && g->isActiveAndEnabled()) targetGraphic = true;
    }
    if (anyGraphic) return targetGraphic && rectContains(o, p);
    return (takesTaps(o) || takesPresses(o) || hasHandler<DragHandler>(o)) && rectContains(o, p);
}

template <class Pred>
SceneObject* nearestUp(SceneObject* o, Pred pred) {
    for (SceneObject* p = o; p && p->parent(); p = p->parent())
        if (pred(*p)) return p;
    return nullptr;
}

}  // namespace

bool groupBlocksInput(const SceneObject& o) {
    for (const CanvasGroup* g : o.getComponents<CanvasGroup>())
        if (g->isActiveAndEnabled() && (!g->blocksRaycasts || !g->interactable)) return true;
    return false;
}

bool inputBlockedUpTree(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (groupBlocksInput(*p)) return true;
    return false;
}

std::vector<SceneObject*> hitAll(const SceneObject& root, Vec2 p) {
    std::vector<SceneObject*> hits;
    forEachInDrawOrder(root, [&](SceneObject& o) {
        if (groupBlocksInput(o)) return false;
        if (canBeHit(o, p)) hits.push_back(&o);
        return true;
    });
    std::reverse(hits.begin(), hits.end());
    return hits;
}

SceneObject* hitTest(const SceneObject& root, Vec2 p) {
    SceneObject* top = nullptr;
    forEachInDrawOrder(root, [&](SceneObject& o) {
        if (groupBlocksInput(o)) return false;
        if (canBeHit(o, p)) top = &o;
        return true;
    });
    return top;
}

SceneObject* tapTarget(SceneObject* hit) { return nearestUp(hit, takesTaps); }
SceneObject* dragTarget(SceneObject* hit) { return nearestUp(hit, hasHandler<DragHandler>); }
SceneObject* pressTarget(SceneObject* hit) { return nearestUp(hit, takesPresses); }

Vec2 rectCentre(const SceneObject& o) {
    Rect r = o.rect().localRect();
    return o.rect().localToWorld().apply({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
}

}  // namespace engine
