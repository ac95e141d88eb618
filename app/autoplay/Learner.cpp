#include "app/autoplay/Learner.h"

#include <cmath>
#include <optional>
#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Keys.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Raycast.h"
#include "presentation/HintHand.h"
#include "presentation/TransitionScale.h"

namespace app::autoplay {
namespace {

// A drag the learner was shown: a thing of this look, picked up about here, went there.
struct ShownDrag {
    std::string look;
    engine::Vec2 from, to;
};
std::vector<ShownDrag> g_drags;

struct Action {
    enum Kind { Tap, Drag, Type } kind;
    engine::Vec2 at{}, to{};
    std::string text;
    std::optional<ShownDrag> learn;
};
std::optional<Action> g_next;

float distance(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

std::string lookOf(const engine::SceneObject& o) {
    if (auto* i = o.getComponent<engine::Image>()) return i->sprite;
    if (auto* s = o.getComponent<engine::SpriteRenderer>()) return s->sprite;
    return {};
}

// The thing under a point that takes a drag: the object hit or one of its parents.
engine::SceneObject* dragTaker(engine::SceneObject* o) {
    for (; o; o = o->parent())
        for (engine::Component* c : o->getComponents<engine::Component>())
            if (c->enabled() && dynamic_cast<engine::DragHandler*>(c)) return o;
    return nullptr;
}

engine::Button* buttonOf(engine::SceneObject* o) {
    for (; o; o = o->parent())
        if (auto* b = o->getComponent<engine::Button>()) return b->enabled() && b->interactable ? b : nullptr;
    return nullptr;
}

engine::SceneObject* under(Player& p, engine::Vec2 at) {
    return p.runtime().screen().fingerHit(at, p.runtime().pointer().fingerWidth);
}

// A thing still coming out of a machine fills in; a player waits for it to be whole.
bool whole(const engine::SceneObject& o) {
    auto* i = o.getComponent<engine::Image>();
    return !i || i->imageType != engine::ImageType::Filled || i->fillAmount >= 1;
}

std::optional<engine::Vec2> recall(const std::string& look, engine::Vec2 at) {
    const ShownDrag* best = nullptr;
    for (const ShownDrag& d : g_drags)
        if (d.look == look && (!best || distance(d.from, at) < distance(best->from, at))) best = &d;
    if (best) return best->to;
    return std::nullopt;
}

void remember(const ShownDrag& shown) {
    for (ShownDrag& d : g_drags)
        if (d.look == shown.look && distance(d.from, shown.from) < 60) {
            d = shown;
            return;
        }
    g_drags.push_back(shown);
}

template <class F>
void eachShown(const engine::SceneObject& o, F&& f) {
    for (const auto& c : o.children()) {
        if (!c->activeInHierarchy() || c->isPendingDestroy()) continue;
        f(*c);
        eachShown(*c, f);
    }
}

// What the hints on screen ask for: a gliding hand first (it shows a whole step), then a
// mark on something to tap, or on something the learner was once shown where to drag.
std::optional<Action> fromHints(Player& p) {
    std::vector<HintHand::Shown> shown;
    eachShown(p.runtime().scene().root(), [&](const engine::SceneObject& o) {
        for (const HintHand* h : o.getComponents<HintHand>())
            if (auto s = h->shown()) shown.push_back(*s);
    });
    for (const auto& s : shown) {
        if (!s.to) continue;
        engine::SceneObject* thing = dragTaker(under(p, s.at));
        if (thing && whole(*thing)) return Action{Action::Drag, s.at, *s.to, {}, ShownDrag{lookOf(*thing), s.at, *s.to}};
    }
    for (const auto& s : shown) {
        if (s.to) continue;
        engine::SceneObject* hit = under(p, s.at);
        if (!hit) continue;
        if (buttonOf(hit)) return Action{Action::Tap, s.at, {}, {}, std::nullopt};
        if (engine::SceneObject* thing = dragTaker(hit); thing && whole(*thing))
            if (auto to = recall(lookOf(*thing), s.at)) return Action{Action::Drag, s.at, *to, {}, std::nullopt};
    }
    return std::nullopt;
}

// A thing on screen the learner was once shown where to drag, with no hint on it now.
std::optional<Action> fromMemory(Player& p) {
    std::optional<Action> found;
    eachShown(p.runtime().scene().root(), [&](const engine::SceneObject& o) {
        if (found || !whole(o)) return;
        auto* self = const_cast<engine::SceneObject*>(&o);
        if (dragTaker(self) != self) return;
        const engine::Vec2 at = engine::rectCentre(o);
        engine::SceneObject* hit = under(p, at);
        if (!hit || (hit != self && !hit->isDescendantOf(self))) return;  // covered by something in front
        if (auto to = recall(lookOf(o), at)) found = Action{Action::Drag, at, *to, {}, std::nullopt};
    });
    return found;
}

// A pulsing text while keys for all of it are on screen: a form asking for it to be typed.
std::optional<Action> fromPulsingText(Player& p) {
    std::optional<Action> found;
    eachShown(p.runtime().scene().root(), [&](const engine::SceneObject& o) {
        if (found) return;
        auto* t = o.getComponent<engine::Text>();
        auto* pulse = o.getComponent<TransitionScale>();
        if (!t || t->text.empty() || !pulse || !pulse->enabled()) return;
        for (size_t i = 0; i < t->text.size(); ++i)
            if (!p.runtime().screen().onScreenKey(engine::Keys::keyForCharacter(std::string_view(t->text).substr(i, 1)))) return;
        found = Action{Action::Type, {}, {}, t->text, std::nullopt};
    });
    return found;
}

bool seesSomethingToDo(Player& p) {
    g_next = fromHints(p);
    if (!g_next) g_next = fromMemory(p);
    if (!g_next) g_next = fromPulsingText(p);
    return g_next.has_value();
}

bool doIt(Player& p, LevelRun&) {
    if (!g_next) return false;
    const Action a = *g_next;
    g_next.reset();
    switch (a.kind) {
        case Action::Tap: return p.tapAt(a.at);
        case Action::Drag:
            if (a.learn) remember(*a.learn);
            return p.dragAlong(a.at, a.to);
        case Action::Type: return p.type(a.text);
    }
    return false;
}

}  // namespace

void forgetWhatWasLearned() {
    g_drags.clear();
    g_next.reset();
}

const std::vector<Strategy>& learnerStrategies() {
    static const std::vector<Strategy> all = [] {
        // The playing screens are the learner's; every other screen is the autoplayer's.
        const char* playing[] = {"the computer screen", "the token machine", "the bank counter", "the cash machine", "the shop"};
        std::vector<Strategy> out;
        bool placed = false;
        for (const Strategy& s : strategies()) {
            bool mine = false;
            for (const char* name : playing) mine = mine || std::string(s.screen) == name;
            if (!mine) {
                out.push_back(s);
                continue;
            }
            if (!placed) out.push_back({"what a hint shows", seesSomethingToDo, doIt});
            placed = true;
        }
        return out;
    }();
    return all;
}

}  // namespace app::autoplay
