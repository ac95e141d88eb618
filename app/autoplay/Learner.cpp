#include "app/autoplay/Learner.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Keys.h"
#include "engine/ui/OnScreenKey.h"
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

// An entry the learner was shown how to type: the keys marked one by one spelt what
// stood on screen after a label ("Pin: 4608"), and the marked Enter closed it. The label
// is what it remembers; the value it reads afresh each time.
std::vector<std::string> g_entryLabels;
// The keys being followed now, and the texts that stood on screen at the first of them:
// the text that was copied is one that did not change while it was typed.
struct Following {
    std::string typed;
    std::vector<std::pair<const engine::SceneObject*, std::string>> textsBefore;
};
std::optional<Following> g_following;
// What was last typed from a label, so that the same entry is not typed twice.
std::pair<const engine::SceneObject*, std::string> g_lastTyped;

// A picture the learner was shown stands for a thing to tap: a thing of the same look was
// marked while the picture stood on a board about here, with this many things beside it.
// One with more beside it (a tick) is done.
struct ShownPick {
    engine::Vec2 board;
    size_t beside = 0;
};
std::vector<ShownPick> g_picks;
// Pictures tapped for lately, each with the frame of the tap: a tick takes a moment.
std::vector<std::pair<const engine::SceneObject*, long>> g_picked;
constexpr long kPickSettleFrames = 90;

struct Action {
    enum Kind { Tap, Drag, Type, Entry } kind;
    engine::Vec2 at{}, to{};
    std::string text;
    std::optional<ShownDrag> learn;
};
std::optional<Action> g_next;

float distance(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
bool sameBoard(engine::Vec2 a, engine::Vec2 b) { return distance(a, b) < 20; }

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

const engine::OnScreenKey* keyUnder(Player& p, engine::Vec2 at) {
    for (engine::SceneObject* o = under(p, at); o; o = o->parent())
        if (auto* k = o->getComponent<engine::OnScreenKey>()) return k;
    return nullptr;
}

std::vector<std::pair<const engine::SceneObject*, std::string>> textsShown(Player& p) {
    std::vector<std::pair<const engine::SceneObject*, std::string>> out;
    eachShown(p.runtime().scene().root(), [&](const engine::SceneObject& o) {
        if (auto* t = o.getComponent<engine::Text>(); t && !t->text.empty()) out.emplace_back(&o, t->text);
    });
    return out;
}

std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Enter closed what the marked keys spelt: the text that stood unchanged on screen and
// ends in it has the label to remember ("Pin: " of "Pin: 4608").
void learnEntry(Player& p, const Following& f) {
    if (f.typed.empty()) return;
    for (const auto& [o, text] : textsShown(p)) {
        auto before =
            std::find_if(f.textsBefore.begin(), f.textsBefore.end(), [shown = o](const auto& b) { return b.first == shown; });
        if (before == f.textsBefore.end() || before->second != text || text.size() <= f.typed.size()) continue;
        const std::string label = text.substr(0, text.size() - f.typed.size());
        if (upper(text.substr(label.size())) != f.typed) continue;
        const unsigned char last = static_cast<unsigned char>(label.back());
        if (std::isalnum(last)) continue;  // the typed part is a word of its own
        if (std::find(g_entryLabels.begin(), g_entryLabels.end(), label) == g_entryLabels.end()) g_entryLabels.push_back(label);
        g_lastTyped = {o, text};
        return;
    }
}

// A marked key is followed: its character joins what is being spelt; Enter closes it.
void followKey(Player& p, engine::Vec2 at) {
    const engine::OnScreenKey* k = keyUnder(p, at);
    const std::string name = k ? k->key.name : "";
    if (name == "Enter") {
        if (g_following) learnEntry(p, *g_following);
        g_following.reset();
        return;
    }
    const std::string ch = name == "Space" ? " " : name.size() == 1 ? name : "";
    if (ch.empty()) {
        g_following.reset();
        return;
    }
    if (!g_following) g_following = Following{{}, textsShown(p)};
    g_following->typed += ch;
}

size_t besideCount(const engine::SceneObject& picture) {
    size_t n = 0;
    for (const auto& c : picture.parent()->children())
        if (c->activeInHierarchy() && !c->isPendingDestroy()) ++n;
    return n;
}

bool standsStill(engine::SceneObject& o) { return !buttonOf(&o) && !dragTaker(&o); }

// A marked thing was tapped: a picture of the same look elsewhere, that nothing taps,
// is what asked for it.
void learnPick(Player& p, engine::Vec2 at) {
    engine::SceneObject* hit = under(p, at);
    engine::Button* b = buttonOf(hit);
    if (!b) return;
    const std::string look = lookOf(b->object());
    if (look.empty()) return;
    eachShown(p.runtime().scene().root(), [&](const engine::SceneObject& o) {
        auto* picture = const_cast<engine::SceneObject*>(&o);
        if (picture == &b->object() || lookOf(o) != look || !o.parent() || !o.parent()->parent() || !standsStill(*picture))
            return;
        // A picture asks for a thing elsewhere: one on the same board is the thing's own stack.
        if (b->object().isDescendantOf(o.parent()->parent())) return;
        ShownPick pick{engine::rectCentre(*o.parent()->parent()), besideCount(o)};
        for (const ShownPick& known : g_picks)
            if (sameBoard(known.board, pick.board) && known.beside == pick.beside) return;
        g_picks.push_back(pick);
    });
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

// A text with a label the learner was shown how to copy, while keys for all of it are on
// screen: it types the value and closes it with Enter, as it was shown.
std::optional<Action> fromLearnedEntry(Player& p) {
    if (g_entryLabels.empty() || !p.runtime().screen().onScreenKey("Enter")) return std::nullopt;
    std::optional<Action> found;
    eachShown(p.runtime().scene().root(), [&](const engine::SceneObject& o) {
        auto* t = o.getComponent<engine::Text>();
        if (found || !t || g_lastTyped == std::pair<const engine::SceneObject*, std::string>{&o, t->text}) return;
        for (const std::string& label : g_entryLabels) {
            if (t->text.size() <= label.size() || t->text.compare(0, label.size(), label) != 0) continue;
            const std::string value = t->text.substr(label.size());
            bool keys = true;
            for (size_t i = 0; i < value.size() && keys; ++i)
                keys = p.runtime().screen().onScreenKey(engine::Keys::keyForCharacter(std::string_view(value).substr(i, 1))) !=
                       nullptr;
            if (!keys) continue;
            g_lastTyped = {&o, t->text};
            found = Action{Action::Entry, {}, {}, value, std::nullopt};
            return;
        }
    });
    return found;
}

// A picture standing on a board where pictures once asked for a thing of their look,
// with nothing yet beside it: the thing of that look is tapped.
std::optional<Action> fromLearnedPicks(Player& p) {
    if (g_picks.empty()) return std::nullopt;
    const long now = p.frames();
    std::erase_if(g_picked, [&](const auto& e) { return now - e.second > kPickSettleFrames; });
    std::optional<Action> found;
    eachShown(p.runtime().scene().root(), [&](const engine::SceneObject& o) {
        if (found || !o.parent() || !o.parent()->parent()) return;
        const std::string look = lookOf(o);
        if (look.empty() || !standsStill(const_cast<engine::SceneObject&>(o))) return;
        if (std::any_of(g_picked.begin(), g_picked.end(), [&](const auto& e) { return e.first == &o; })) return;
        const engine::Vec2 board = engine::rectCentre(*o.parent()->parent());
        const size_t beside = besideCount(o);
        if (std::none_of(g_picks.begin(), g_picks.end(),
                         [&](const ShownPick& k) { return sameBoard(k.board, board) && k.beside == beside; }))
            return;
        eachShown(p.runtime().scene().root(), [&](const engine::SceneObject& thing) {
            if (found || &thing == &o || lookOf(thing) != look) return;
            const engine::Vec2 at = engine::rectCentre(thing);
            engine::SceneObject* hit = under(p, at);
            if (!hit || (hit != &thing && !hit->isDescendantOf(&thing)) || !buttonOf(hit)) return;
            if (thing.isDescendantOf(o.parent()->parent())) return;
            g_picked.emplace_back(&o, now);
            found = Action{Action::Tap, at, {}, {}, std::nullopt};
        });
    });
    return found;
}

bool seesSomethingToDo(Player& p) {
    g_next = fromHints(p);
    if (!g_next) g_next = fromMemory(p);
    if (!g_next) g_next = fromPulsingText(p);
    if (!g_next) g_next = fromLearnedEntry(p);
    if (!g_next) g_next = fromLearnedPicks(p);
    return g_next.has_value();
}

bool doIt(Player& p, LevelRun&) {
    if (!g_next) return false;
    const Action a = *g_next;
    g_next.reset();
    switch (a.kind) {
        case Action::Tap:
            followKey(p, a.at);
            learnPick(p, a.at);
            return p.tapAt(a.at);
        case Action::Drag:
            if (a.learn) remember(*a.learn);
            return p.dragAlong(a.at, a.to);
        case Action::Type: return p.type(a.text);
        case Action::Entry: return p.type(a.text) && p.key("Enter");
    }
    return false;
}

}  // namespace

void forgetWhatWasLearned() {
    g_drags.clear();
    g_entryLabels.clear();
    g_following.reset();
    g_lastTyped = {};
    g_picks.clear();
    g_picked.clear();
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
