#include "engine/ui/Raycast.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <typeinfo>

#include "engine/scene/SceneObject.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HitIndex.h"
#include "engine/ui/OnScreenKey.h"
#include "engine/ui/PointerEvents.h"
#include "engine/scene/RectTransform.h"

namespace engine {
namespace {

// What a component's type is to the pointer, worked out once a type.
enum Kind : unsigned {
    kGraphic = 1,
    kGroup = 2,
    kTap = 4,    // a Button or a click handler
    kPress = 8,  // a down or up handler
    kDrag = 16,
    kKey = 32,
};

unsigned workOutKind(Component& c) {
    unsigned k = 0;
    if (dynamic_cast<Graphic*>(&c)) k |= kGraphic;
    if (dynamic_cast<CanvasGroup*>(&c)) k |= kGroup;
    if (dynamic_cast<Button*>(&c) || dynamic_cast<PointerClickHandler*>(&c)) k |= kTap;
    if (dynamic_cast<PointerDownHandler*>(&c) || dynamic_cast<PointerUpHandler*>(&c)) k |= kPress;
    if (dynamic_cast<DragHandler*>(&c)) k |= kDrag;
    if (dynamic_cast<OnScreenKey*>(&c)) k |= kKey;
    return k;
}

// Asked of every component of every object a hit test passes, so kept in a small table
// found by the address of the type's type_info (a hash map costs more than the answer).
unsigned kindOf(Component& c) {
    constexpr size_t kSlots = 256;
    struct Slot {
        const std::type_info* type = nullptr;
        unsigned kind = 0;
    };
    thread_local Slot table[kSlots];
    const std::type_info* type = &typeid(c);
    size_t at = size_t((reinterpret_cast<uintptr_t>(type) >> 3) * 0x9E3779B97F4A7C15ull >> 56);
    for (size_t i = 0; i < kSlots; ++i) {
        Slot& s = table[(at + i) % kSlots];
        if (s.type == type) return s.kind;
        if (!s.type) {
            s.kind = workOutKind(c);
            s.type = type;
            return s.kind;
        }
    }
    return workOutKind(c);  // more types than slots: worked out each time
}

bool takesTaps(const SceneObject& o) { return pointerRoles(o).taps; }
bool takesPresses(const SceneObject& o) { return pointerRoles(o).presses; }
bool takesDrags(const SceneObject& o) { return pointerRoles(o).drags; }

bool canBeHit(const PointerRoles& r, const SceneObject& o, Vec2 p) { return r.hittable() && rectContains(o, p); }

template <class Pred>
SceneObject* nearestUp(SceneObject* o, Pred pred) {
    for (SceneObject* p = o; p && p->parent(); p = p->parent())
        if (pred(*p)) return p;
    return nullptr;
}

}  // namespace

PointerRoles pointerRoles(const SceneObject& o) {
    PointerRoles r;
    // Components on their way to destruction are left out.
    o.anyComponent<Component>([&](const Component& cc, const Component&) {
        Component& c = const_cast<Component&>(cc);
        unsigned k = kindOf(c);
        if (k == 0) return false;
        if (k & kGraphic) {
            // Its type derives from Graphic, which derives from Component alone.
            auto* g = static_cast<Graphic*>(&c);
            if (g->raycastTarget && g->isActiveAndEnabled()) r.graphic = GraphicHit::Takes;
            else if (r.graphic == GraphicHit::NoGraphic) r.graphic = GraphicHit::Blind;
        }
        if (k & kGroup) {
            auto* g = static_cast<CanvasGroup*>(&c);
            if (g->isActiveAndEnabled() && (!g->blocksRaycasts || !g->interactable)) r.blocks = true;
        }
        if (k & kKey) r.keys = true;
        if (k & (kTap | kPress | kDrag) && c.isActiveAndEnabled()) {
            r.taps = r.taps || (k & kTap);
            r.presses = r.presses || (k & kPress);
            r.drags = r.drags || (k & kDrag);
        }
        return false;
    });
    return r;
}

GraphicHit graphicHit(const SceneObject& o) { return pointerRoles(o).graphic; }

bool takesPointer(const SceneObject& o) { return pointerRoles(o).takesPointer(); }

bool groupBlocksInput(const SceneObject& o) { return pointerRoles(o).blocks; }

bool inputBlockedUpTree(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (groupBlocksInput(*p)) return true;
    return false;
}

std::vector<SceneObject*> hitAll(const SceneObject& root, Vec2 p) {
    std::vector<SceneObject*> hits;
    forEachInDrawOrder(root, [&](SceneObject& o) {
        PointerRoles r = pointerRoles(o);
        if (r.blocks) return false;
        if (canBeHit(r, o, p)) hits.push_back(&o);
        return true;
    });
    std::reverse(hits.begin(), hits.end());
    return hits;
}

// Through a HitIndex: it looks at the rectangles of only what might be in front of the
// point, from the front, where a plain walk works out every one.
SceneObject* hitTest(const SceneObject& root, Vec2 p) { return HitIndex(root).hitTest(p); }

bool widenedContains(const SceneObject& o, Vec2 p, float width) {
    if (graphicHit(o) == GraphicHit::Blind) return false;
    Rect r = o.rect().worldRect();
    if (r.w <= 0 || r.h <= 0) return false;
    Vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    float hw = std::max(r.w, width) * 0.5f, hh = std::max(r.h, width) * 0.5f;
    return std::fabs(p.x - c.x) <= hw && std::fabs(p.y - c.y) <= hh;
}

SceneObject* fingerHit(const SceneObject& root, Vec2 p, float width) { return HitIndex(root).fingerHit(p, width); }

SceneObject* tapTarget(SceneObject* hit) { return nearestUp(hit, takesTaps); }
SceneObject* dragTarget(SceneObject* hit) { return nearestUp(hit, takesDrags); }
SceneObject* pressTarget(SceneObject* hit) { return nearestUp(hit, takesPresses); }

Vec2 rectCentre(const SceneObject& o) {
    Rect r = o.rect().localRect();
    return o.rect().localToWorld().apply({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
}

}  // namespace engine
