#include "engine/ui/TriggerSystem.h"

#include <memory>

#include "engine/scene/Scene.h"
#include "engine/ui/Raycast.h"

namespace engine {
namespace {

bool overlapping(const Rect& a, const Rect& b) {
    // An area with no size touches nothing, even inside another.
    return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.overlaps(b);
}

// An area on a screen that an overlay covers takes no part: nothing dropped under a
// dialog acts, and a contact in progress ends when the dialog comes up.
bool takesPart(const TriggerArea& t) {
    return t.isActiveAndEnabled() && !t.object().isPendingDestroy() && !t.object().isDestroyed() &&
           !inputBlockedUpTree(t.object());
}

enum class Side { Enter, Exit };

// Every enabled listener on `self`'s object hears about `other`.
void tell(TriggerArea& self, TriggerArea& other, Side side) {
    SceneObject& o = self.object();
    if (o.isDestroyed()) return;
    std::vector<std::shared_ptr<Component>> listeners;
    for (Component* c : o.getComponents<Component>())
        if (c->isActiveAndEnabled() && dynamic_cast<TriggerListener*>(c)) listeners.push_back(c->shared_from_this());
    auto keepOther = other.shared_from_this();
    for (auto& c : listeners) {
        auto* l = dynamic_cast<TriggerListener*>(c.get());
        if (side == Side::Enter) guarded(c.get(), "onTriggerEnter", [&] { l->onTriggerEnter(other); });
        else guarded(c.get(), "onTriggerExit", [&] { l->onTriggerExit(other); });
    }
}

}  // namespace

TriggerSystem::TriggerSystem(Scene& scene) : scene_(scene) {
    hook_ = scene_.addHook(FramePhase::AfterUpdate, [this](float) { check(); });
}

TriggerSystem::~TriggerSystem() { scene_.removeHook(hook_); }

bool TriggerSystem::inContact(const TriggerArea& a, const TriggerArea& b) const {
    for (const auto& c : contacts_)
        if (c.a && c.b && ((c.rawA == &a && c.rawB == &b) || (c.rawA == &b && c.rawB == &a))) return true;
    return false;
}

void TriggerSystem::check() {
    // A handler that moves the pointer would come back in here; the outer check sees its effects next time.
    if (checking_) return;
    checking_ = true;

    if (!foundMade_ || foundVersion_ != SceneObject::treeVersion()) {
        found_ = scene_.findObjectsOfType<TriggerArea>();
        foundVersion_ = SceneObject::treeVersion();
        foundMade_ = true;
    }
    std::vector<TriggerArea*> areas;
    for (TriggerArea* t : found_)
        if (takesPart(*t)) areas.push_back(t);
    std::vector<Rect> rects;
    rects.reserve(areas.size());
    for (TriggerArea* t : areas) rects.push_back(t->worldArea());
    auto indexOf = [&](const TriggerArea* t) -> int {
        for (size_t i = 0; i < areas.size(); ++i)
            if (areas[i] == t) return int(i);
        return -1;
    };

    // Contacts that ended: apart now, or one side gone or switched off.
    std::vector<Contact> ended;
    for (size_t i = 0; i < contacts_.size();) {
        const Contact& c = contacts_[i];
        int ia = c.a ? indexOf(c.rawA) : -1, ib = c.b ? indexOf(c.rawB) : -1;
        if (ia >= 0 && ib >= 0 && overlapping(rects[size_t(ia)], rects[size_t(ib)])) {
            ++i;
            continue;
        }
        ended.push_back(c);
        contacts_.erase(contacts_.begin() + long(i));
    }
    for (auto& c : ended) {
        if (!c.a || !c.b) continue;  // one side is already gone: nothing to name as the other
        tell(*c.rawA, *c.rawB, Side::Exit);
        if (c.b && c.a) tell(*c.rawB, *c.rawA, Side::Exit);
    }

    // Contacts that start now, in tree order.
    std::vector<std::pair<TriggerArea*, TriggerArea*>> started;
    for (size_t i = 0; i < areas.size(); ++i)
        for (size_t j = i + 1; j < areas.size(); ++j) {
            if (&areas[i]->object() == &areas[j]->object()) continue;
            if (overlapping(rects[i], rects[j]) && !inContact(*areas[i], *areas[j])) started.push_back({areas[i], areas[j]});
        }
    for (auto& [a, b] : started) {
        Ref<TriggerArea> ra(a), rb(b);
        // An earlier contact's handler may have switched either off or moved it away.
        if (!ra || !rb || !takesPart(*a) || !takesPart(*b) || !overlapping(a->worldArea(), b->worldArea())) continue;
        contacts_.push_back({ra, rb, a, b});
        tell(*a, *b, Side::Enter);
        if (ra && rb) tell(*b, *a, Side::Enter);
    }
    checking_ = false;
}

}  // namespace engine
