/*
 * Answers what lies under a point, which on-screen key can be tapped and which objects bear a
 * name, from lists read off the scene tree on demand. The drawn list and the key list are made
 * together and stay until forgetDrawn(); the name table is made apart and remade when the tree
 * version changes. Point queries read the drawn list from its end, where the topmost objects are.
 * The lists hold plain pointers, so they must not outlive the objects they were read from.
 */
#include "engine/ui/HitIndex.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/OnScreenKey.h"
#include "engine/ui/Raycast.h"

namespace engine {

HitIndex::HitIndex(const SceneObject& root) : root_(root) {}

void HitIndex::indexDrawn() const {
    drawnMade_ = true;
    drawn_.reserve(256);
    forEachInDrawOrder(root_, [&](SceneObject& o) {
        PointerRoles r = pointerRoles(o);
        // Returning before the entry is made keeps a blocked object's keys out of keys_ as well.
        if (r.blocks) return false;
        Drawn& d = drawn_.emplace_back();
        d.object = &o;
        d.hittable = r.hittable();
        d.widenable = r.graphic != GraphicHit::Blind;
        d.takesPointer = r.takesPointer();
        if (r.keys)
            for (OnScreenKey* k : o.getComponents<OnScreenKey>()) keys_.push_back(k);
        return true;
    });
}

bool HitIndex::Drawn::inside(Vec2 p) const {
    // Worked out once per entry. An empty rectangle or a flattened transform (a scale of 0 gives a
    // determinant of 0) leaves area empty, so the point test fails without inverting a matrix that
    // has no inverse.
    if (!placed) {
        placed = true;
        const RectTransform& rt = object->rect();
        Rect r = rt.localRect();
        Affine2 m = rt.localToWorld();
        float det = m.a * m.d - m.b * m.c;
        if (r.w > 0 && r.h > 0 && std::fabs(det) >= 1e-12f) {
            area = r;
            toLocal = m.inverse();
        }
    }
    return area.w > 0 && area.h > 0 && area.contains(toLocal.apply(p));
}

SceneObject* HitIndex::hitTest(Vec2 p) const {
    if (!drawnMade_) indexDrawn();
    for (auto it = drawn_.rbegin(); it != drawn_.rend(); ++it)
        if (it->hittable && it->inside(p)) return it->object;
    return nullptr;
}

SceneObject* HitIndex::fingerHit(Vec2 p, float width) const {
    if (!drawnMade_) indexDrawn();
    // A reverse iterator's base() is one past its element, so prev() gives a forward iterator to
    // the object hit, from which the widened search can go on. The end iterator means nothing was
    // hit.
    auto top = drawn_.end();
    for (auto it = drawn_.rbegin(); it != drawn_.rend() && top == drawn_.end(); ++it)
        if (it->hittable && it->inside(p)) top = std::prev(it.base());
    SceneObject* hit = top == drawn_.end() ? nullptr : top->object;
    if (width <= 0) return hit;
    // An exact hit wins over widening when the object or an ancestor below the root takes the
    // pointer.
    for (SceneObject* o = hit; o && o->parent(); o = o->parent())
        if (takesPointer(*o)) return hit;
    // Only what is drawn after the object hit: nothing behind a backdrop or a popup.
    SceneObject* best = nullptr;
    float bestDistance = 0;
    // With no exact hit the whole list is searched. The nearest centre wins: of two at distances
    // 30 and 20, the second. On a tie the one drawn earlier stays.
    for (auto it = top == drawn_.end() ? drawn_.begin() : top + 1; it != drawn_.end(); ++it) {
        if (!it->takesPointer || !it->widenable || !widenedContains(*it->object, p, width)) continue;
        Vec2 c = rectCentre(*it->object);
        float d = std::hypot(c.x - p.x, c.y - p.y);
        if (!best || d < bestDistance) {
            best = it->object;
            bestDistance = d;
        }
    }
    return best ? best : hit;
}

OnScreenKey* HitIndex::onScreenKey(std::string_view canonical) const {
    if (!drawnMade_) indexDrawn();
    OnScreenKey* front = nullptr;
    // Only the frontmost tappable key is tried; if its centre is covered, a key further back is
    // not looked for.
    for (auto it = keys_.rbegin(); it != keys_.rend() && !front; ++it)
        if ((*it)->key.name == canonical && (*it)->canTap()) front = *it;
    // A key behind a popup is out of reach, for the keyboard as for a finger.
    if (front && tapTarget(hitTest(rectCentre(front->object()))) != &front->object()) return nullptr;
    return front;
}

void HitIndex::indexNames() const {
    namesMade_ = true;
    namesVersion_ = SceneObject::treeVersion();
    named_.clear();
    // Every live object and, for a copy, each name it was made from ("A(Clone)" answers to
    // "A", "A(1)(2)" to "A" and "A(1)"), in tree order.
    std::vector<const SceneObject*> stack{&root_};
    // Depth first with an explicit stack: children are pushed last to first so that the first is
    // popped next, which gives tree order. A destroyed child is skipped with its whole subtree,
    // and the root itself gets no name.
    while (!stack.empty()) {
        const SceneObject* o = stack.back();
        stack.pop_back();
        if (o != &root_) {
            std::string_view name = o->name;
            SceneObject* self = const_cast<SceneObject*>(o);
            // The views point into the objects' own name strings, so entries are good only while
            // those strings stay unchanged.
            named_.push_back({name, self, -1});
            // The search starts at index 1, so a name that opens with a bracket never yields an
            // empty prefix.
            if (name.size() > 1 && name.back() == ')')
                for (size_t k = name.find('(', 1); k != std::string_view::npos && k + 1 < name.size(); k = name.find('(', k + 1))
                    named_.push_back({name.substr(0, k), self, -1});
        }
        const auto& kids = o->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (!(*it)->isPendingDestroy() && !(*it)->isDestroyed()) stack.push_back(it->get());
    }
    // A power of two lets the hash be masked with slots - 1. At least twice as many slots as
    // entries (9 entries get 32) leaves free slots, which end every probe.
    size_t slots = 16;
    while (slots < named_.size() * 2) slots *= 2;
    table_.assign(slots, -1);
    tails_.assign(slots, -1);
    std::hash<std::string_view> hash;
    for (int i = 0; i < int(named_.size()); ++i) {
        size_t at = hash(named_[size_t(i)].name) & (slots - 1);
        while (table_[at] >= 0 && named_[size_t(table_[at])].name != named_[size_t(i)].name) at = (at + 1) & (slots - 1);
        // The slot keeps the first entry of a name, and later ones are linked behind the tail, so
        // a chain stays in tree order.
        if (table_[at] < 0) table_[at] = i;
        else named_[size_t(tails_[at])].next = i;
        tails_[at] = i;
    }
}

std::vector<SceneObject*> HitIndex::named(std::string_view name) const {
    if (!namesMade_ || namesVersion_ != SceneObject::treeVersion()) indexNames();
    std::vector<SceneObject*> out;
    const size_t slots = table_.size();
    size_t at = std::hash<std::string_view>()(name) & (slots - 1);
    while (table_[at] >= 0 && named_[size_t(table_[at])].name != name) at = (at + 1) & (slots - 1);
    // An unknown name stops at a free slot holding -1, so the result is empty.
    for (int i = table_[at]; i >= 0; i = named_[size_t(i)].next) out.push_back(named_[size_t(i)].object);
    return out;
}

// Both lists must be emptied, since indexDrawn() appends to them. The name table stays.
void HitIndex::forgetDrawn() {
    drawnMade_ = false;
    drawn_.clear();
    keys_.clear();
}

}  // namespace engine
