#include "app/autoplay/Player.h"

#include <algorithm>
#include <cmath>

#ifndef __EMSCRIPTEN__
#include "engine/backend/sdl/VirtualPad.h"
#endif
#include "engine/base/Ref.h"
#include "engine/ui/OnScreenKey.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Raycast.h"

namespace app::autoplay {
namespace {

// A thumb on a d-pad or a face button, glancing at where the focus went: quicker than a
// choice, slower than a bare reaction.
constexpr float kPadPress = 0.2f;

}  // namespace

// Natively SDL's virtual joystick, heard as a plugged-in controller; the browser build
// has no SDL, and its page's controllers reach the game through the Gamepad calls.
class Player::Pad {
public:
#ifndef __EMSCRIPTEN__
    explicit Pad(engine::Runtime& rt) : virtual_(rt) {}
    bool ready() const { return virtual_.ready(); }
    std::string problem() const { return virtual_.problem(); }
    void set(engine::PadButton b, bool down) { virtual_.set(b, down); }

private:
    engine::sdl::VirtualPad virtual_;
#else
    explicit Pad(engine::Runtime& rt) : rt_(rt) {}
    bool ready() const { return true; }
    std::string problem() const { return {}; }
    void set(engine::PadButton b, bool down) {
        if (down) rt_.gamepad().buttonDown(b);
        else rt_.gamepad().buttonUp(b);
    }

private:
    engine::Runtime& rt_;
#endif
};

Player::Player(engine::Runtime& runtime, Speed speed, Input input)
    : rt_(runtime), speed_(speed), finder_(runtime, nullptr), input_(input) {
    if (input_ != Input::Gamepad) return;
    pad_ = std::make_unique<Pad>(runtime);
    if (!pad_->ready()) problem_ = "no controller to play with: " + pad_->problem();
}

Player::~Player() = default;

engine::SceneObject* Player::shown(std::string_view path) const {
    // Asked of paths that are mostly not there: no reason is written.
    engine::SceneObject* o = finder_.find(path, nullptr);
    return o && o->activeInHierarchy() ? o : nullptr;
}

engine::SceneObject* Player::shownIn(std::string_view root, std::string_view name) const {
    engine::SceneObject* r = shown(root);
    if (!r) return nullptr;
    // The first in tree order (the index lists live objects only, so none on its way out).
    for (engine::SceneObject* o : rt_.screen().named(name))
        if (o->name == name && o != r && o->isDescendantOf(r) && o->activeInHierarchy()) return o;
    return nullptr;
}

std::optional<std::string> Player::text(std::string_view path) const {
    engine::SceneObject* o = shown(path);
    if (!o) return std::nullopt;
    auto* t = o->getComponent<engine::Text>();
    if (!t) return std::nullopt;
    return t->text;
}

std::optional<float> Player::fill(std::string_view path) const {
    engine::SceneObject* o = shown(path);
    if (!o) return std::nullopt;
    auto* i = o->getComponent<engine::Image>();
    if (!i || i->imageType != engine::ImageType::Filled) return std::nullopt;
    return i->fillAmount;
}

bool Player::tappable(std::string_view path) const {
    engine::SceneObject* o = shown(path);
    return o && tappable(*o);
}

bool Player::tappable(engine::SceneObject& o) const {
    if (!o.activeInHierarchy()) return false;
    engine::Vec2 p = engine::rectCentre(o);
    engine::Vec2 half = rt_.scene().canvasSize() * 0.5f;
    if (std::fabs(p.x) > half.x || std::fabs(p.y) > half.y) return false;
    engine::SceneObject* hit = rt_.screen().fingerHit(p, rt_.pointer().fingerWidth);
    if (!hit || (hit != &o && !hit->isDescendantOf(&o) && !o.isDescendantOf(hit))) return false;
    // A button greyed out would swallow the tap; a player sees that and waits.
    if (auto* b = o.getComponent<engine::Button>(); b && !b->interactable) return false;
    return true;
}

void Player::step() {
    if (rt_.quitRequested()) return;
    rt_.frame(engine::Runtime::kFixedStep);
    ++frames_;
}

void Player::waitFrames(long n) {
    for (long i = 0; i < n && !rt_.quitRequested(); ++i) step();
}

void Player::wait(float seconds) { waitFrames(std::lround(double(seconds) / double(engine::Runtime::kFixedStep))); }

void Player::think() {
    if (speed_ == Speed::Human) wait(model_.reaction);
}

bool Player::tap(std::string_view path) {
    engine::SceneObject* o = shown(path);
    return o && tap(*o);
}

bool Player::tap(engine::SceneObject& target) {
    engine::Ref<engine::SceneObject> held(&target);
    think();
    // What was tappable may have moved on, or gone, while the player decided.
    engine::SceneObject* o = held.get();
    if (!o || o->isPendingDestroy() || !tappable(*o)) return false;
    if (pad_) return padTap(*o);
    return press(engine::rectCentre(*o));
}

bool Player::drag(engine::SceneObject& fromObject, engine::SceneObject& toObject) {
    engine::Ref<engine::SceneObject> heldFrom(&fromObject), heldTo(&toObject);
    think();
    engine::SceneObject *from = heldFrom.get(), *to = heldTo.get();
    if (!from || !to || from->isPendingDestroy() || !tappable(*from) || !to->activeInHierarchy()) return false;
    if (pad_) return padDrag(*from, *to);
    return slide(engine::rectCentre(*from), engine::rectCentre(*to));
}

bool Player::tapAt(engine::Vec2 p) {
    think();
    return press(p);
}

bool Player::press(engine::Vec2 p) {
    rt_.pointer().pointerDown(p);
    if (speed_ == Speed::Human) wait(model_.pressHold);
    else step();
    rt_.pointer().pointerUp(p);
    step();
    return true;
}

bool Player::dragAlong(engine::Vec2 a, engine::Vec2 b) {
    think();
    return slide(a, b);
}

bool Player::slide(engine::Vec2 a, engine::Vec2 b) {
    engine::Vec2 d = b - a;
    float distance = std::sqrt(d.x * d.x + d.y * d.y);
    // The finger's travel by Fitts' law, with the target's width in canvas units.
    constexpr float width = 100;  // about a finger-sized target on the canvas
    long frames = std::max(8L, long(std::ceil(distance / 20)));
    if (speed_ == Speed::Human) {
        float seconds = model_.travelBase + model_.travelPerBit * std::log2(1 + distance / width);
        frames = std::max(frames, std::lround(double(seconds) / double(engine::Runtime::kFixedStep)));
    }
    rt_.pointer().pointerDown(a);
    step();
    for (long i = 1; i <= frames && !quit(); ++i) {
        rt_.pointer().pointerMove(a + d * (float(i) / float(frames)));
        step();
    }
    rt_.pointer().pointerUp(b);
    step();
    return true;
}

bool Player::type(std::string_view text) {
    think();
    for (size_t i = 0; i < text.size() && !quit(); ++i) {
        std::string key = engine::Keys::keyForCharacter(text.substr(i, 1));
        if (!rt_.screen().onScreenKey(key)) return false;
        if (pad_) {
            if (!padKey(key)) return false;
            continue;
        }
        rt_.keys().press(key);
        if (speed_ == Speed::Human) wait(model_.perKey);
        else step();
    }
    return true;
}

bool Player::key(std::string_view name) {
    think();
    auto k = engine::Keys::canonicalName(name);
    if (!k) return false;
    if (pad_) return padKey(*k);
    rt_.keys().press(*k);
    step();
    return true;
}

// ---- the controller's way: the focus walked to the thing, A to press it ----

void Player::pad(engine::PadButton button) {
    pad_->set(button, true);
    step();
    pad_->set(button, false);
    // A player looks where the focus went before the next press.
    if (speed_ == Speed::Human) wait(kPadPress);
}

namespace {
float distance(engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
bool related(const engine::SceneObject* a, const engine::SceneObject* b) {
    return a == b || a->isDescendantOf(b) || b->isDescendantOf(a);
}
}  // namespace

bool Player::focusOn(engine::SceneObject& goal) {
    engine::FocusNavigator& focus = rt_.gamepad().focus();
    engine::Ref<engine::SceneObject> held(&goal);
    // Along the longer way first; the other when nothing lies that way, or the walk circles.
    std::vector<engine::SceneObject*> seen;
    for (int steps = 0; steps < 80 && !quit(); ++steps) {
        engine::SceneObject* g = held.get();
        if (!g || !g->activeInHierarchy()) return false;
        engine::SceneObject* at = focus.focused();
        if (at == g) return true;
        if (!at) {
            pad(engine::PadButton::Up);
            if (!focus.focused()) return false;
            continue;
        }
        engine::Vec2 d = engine::rectCentre(*g) - engine::rectCentre(*at);
        engine::PadButton horizontal = d.x > 0 ? engine::PadButton::Right : engine::PadButton::Left;
        engine::PadButton vertical = d.y > 0 ? engine::PadButton::Up : engine::PadButton::Down;
        bool wide = std::fabs(d.x) >= std::fabs(d.y);
        int visits = int(std::count(seen.begin(), seen.end(), at));
        seen.push_back(at);
        if (visits >= 2) wide = !wide;
        engine::PadButton ways[2] = {wide ? horizontal : vertical, wide ? vertical : horizontal};
        bool moved = false;
        for (engine::PadButton way : ways) {
            if ((way == horizontal && std::fabs(d.x) < 1) || (way == vertical && std::fabs(d.y) < 1)) continue;
            pad(way);
            if (focus.focused() != at) {
                moved = true;
                break;
            }
        }
        if (!moved) return false;
    }
    return focus.focused() == held.get();
}

bool Player::padTap(engine::SceneObject& o) {
    // The thing a finger would tap at its centre is what the focus can stand on.
    engine::SceneObject* hit = rt_.screen().fingerHit(engine::rectCentre(o), rt_.pointer().fingerWidth);
    engine::SceneObject* goal = engine::tapTarget(hit);
    if (!goal) goal = engine::dragTarget(hit);
    if (!goal || !focusOn(*goal)) return false;
    pad(engine::PadButton::A);
    if (speed_ == Speed::Fast) step();
    return true;
}

bool Player::padDrag(engine::SceneObject& fromObject, engine::SceneObject& toObject) {
    engine::Ref<engine::SceneObject> to(&toObject);
    engine::SceneObject* item =
        engine::dragTarget(rt_.screen().fingerHit(engine::rectCentre(fromObject), rt_.pointer().fingerWidth));
    engine::FocusNavigator& focus = rt_.gamepad().focus();
    if (!item || !focusOn(*item)) return false;
    pad(engine::PadButton::A);
    if (!focus.holding()) return false;
    // The drop target standing for the place: the place itself, inside it or around
    // it, else the one nearest its centre.
    engine::SceneObject* place = to.get();
    if (!place) {
        pad(engine::PadButton::B);
        return false;
    }
    engine::SceneObject* target = nullptr;
    for (engine::SceneObject* c : focus.candidates())
        if (related(c, place)) {
            target = c;
            break;
        }
    if (!target) {
        float best = 0;
        for (engine::SceneObject* c : focus.candidates()) {
            float dd = distance(engine::rectCentre(*c), engine::rectCentre(*place));
            if (!target || dd < best) {
                target = c;
                best = dd;
            }
        }
    }
    if (!target || !focusOn(*target)) {
        pad(engine::PadButton::B);
        return false;
    }
    pad(engine::PadButton::A);
    // The drop glides along the path a finger takes; it lands some frames on.
    for (int i = 0; i < 120 && rt_.gamepad().focus().busy() && !quit(); ++i) step();
    step();
    return true;
}

bool Player::padKey(const std::string& canonical) {
    if (canonical == "Escape") {
        pad(engine::PadButton::B);
        return true;
    }
    engine::OnScreenKey* k = rt_.screen().onScreenKey(canonical);
    if (!k) return false;
    if (!focusOn(k->object())) return false;
    pad(engine::PadButton::A);
    if (speed_ == Speed::Fast) step();
    return true;
}

}  // namespace app::autoplay
