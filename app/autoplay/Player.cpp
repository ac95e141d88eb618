#include "app/autoplay/Player.h"

#include <cmath>
#include <sstream>

#include "engine/base/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Raycast.h"

namespace app::autoplay {
namespace {

std::ostringstream g_quiet;  // the finder's dump stream; the player never dumps

}  // namespace

Player::Player(engine::Runtime& runtime, Speed speed) : rt_(runtime), speed_(speed), finder_(runtime, g_quiet) {}

engine::SceneObject* Player::shown(std::string_view path) const {
    std::string reason;
    engine::SceneObject* o = finder_.find(path, &reason);
    return o && o->activeInHierarchy() ? o : nullptr;
}

namespace {
engine::SceneObject* findShown(const engine::SceneObject& o, std::string_view name) {
    for (const auto& c : o.children()) {
        if (!c->activeInHierarchy() || c->isPendingDestroy()) continue;
        if (c->name == name) return c.get();
        if (auto* f = findShown(*c, name)) return f;
    }
    return nullptr;
}
}  // namespace

engine::SceneObject* Player::shownIn(std::string_view root, std::string_view name) const {
    engine::SceneObject* r = shown(root);
    return r ? findShown(*r, name) : nullptr;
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
    engine::SceneObject* hit = rt_.pointer().hitTest(p);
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
    engine::Vec2 p = engine::rectCentre(*o);
    rt_.pointer().pointerDown(p);
    if (speed_ == Speed::Human) wait(model_.pressHold);
    else step();
    rt_.pointer().pointerUp(p);
    step();
    return true;
}

bool Player::drag(engine::SceneObject& fromObject, engine::SceneObject& toObject) {
    engine::Ref<engine::SceneObject> heldFrom(&fromObject), heldTo(&toObject);
    think();
    engine::SceneObject *from = heldFrom.get(), *to = heldTo.get();
    if (!from || !to || from->isPendingDestroy() || !tappable(*from) || !to->activeInHierarchy()) return false;
    return slide(engine::rectCentre(*from), engine::rectCentre(*to));
}

bool Player::tapAt(engine::Vec2 p) {
    think();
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
        if (!rt_.keys().findOnScreenKey(key)) return false;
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
    rt_.keys().press(*k);
    step();
    return true;
}

}  // namespace app::autoplay
