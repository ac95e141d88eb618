#include "engine/ui/Gamepad.h"

#include <cmath>

#include "engine/base/InForce.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/Keys.h"

namespace engine {
namespace {

constexpr float kStickDeadZone = 0.5f;
// A held stick steps like a held key: a pause, then a steady repeat.
constexpr float kFirstRepeat = 0.4f;
constexpr float kRepeat = 0.2f;

struct NamedButton {
    PadButton button;
    const char* name;
};
constexpr NamedButton kButtons[] = {
    {PadButton::A, "A"},       {PadButton::B, "B"},         {PadButton::X, "X"},   {PadButton::Y, "Y"},
    {PadButton::Back, "Back"}, {PadButton::Start, "Start"}, {PadButton::Up, "Up"}, {PadButton::Down, "Down"},
    {PadButton::Left, "Left"}, {PadButton::Right, "Right"},
};

Vec2 way(PadButton b) {
    switch (b) {
        case PadButton::Up: return {0, 1};
        case PadButton::Down: return {0, -1};
        case PadButton::Left: return {-1, 0};
        case PadButton::Right: return {1, 0};
        default: return {0, 0};
    }
}

}  // namespace

const char* padButtonName(PadButton b) {
    for (const NamedButton& n : kButtons)
        if (n.button == b) return n.name;
    return "?";
}

std::optional<PadButton> padButtonFromName(std::string_view name) {
    for (const NamedButton& n : kButtons)
        if (name == n.name) return n.button;
    return std::nullopt;
}

Gamepad::Gamepad(Scene& scene, PointerInput& pointer, Keys& keys)
    : scene_(scene), pointer_(pointer), keys_(keys), focus_(scene, pointer) {
    playerDowns_ = pointer_.downs();
    hook_ = scene_.addHook(FramePhase::AfterUpdate, [this](float dt) { frame(dt); });
    InForce<Gamepad>::enter(this);
}

Gamepad::~Gamepad() {
    scene_.removeHook(hook_);
    InForce<Gamepad>::leave(this);
}

Gamepad* Gamepad::current() { return InForce<Gamepad>::newest(); }

void Gamepad::connected(int, const std::string& name) {
    ++controllers_;
    logInfo("gamepad: \"" + name + "\" connected");
}

void Gamepad::disconnected(int) {
    if (controllers_ > 0) --controllers_;
    logInfo("gamepad: a controller went away");
    // A thing held by the pad that went away goes back.
    focus_.back();
}

void Gamepad::direction(PadButton b) { focus_.move(way(b)); }

void Gamepad::buttonDown(PadButton b) {
    ++events_;
    if (onPress) onPress(b);
    switch (b) {
        case PadButton::Up:
        case PadButton::Down:
        case PadButton::Left:
        case PadButton::Right: direction(b); break;
        case PadButton::A:
            if (!focus_.focused()) focus_.activate();
            else focus_.press();
            break;
        case PadButton::B:
            if (!focus_.back()) keys_.press("Escape");
            break;
        case PadButton::Start:
            focus_.activate();
            keys_.press("Pause");
            break;
        default: break;
    }
}

void Gamepad::buttonUp(PadButton) {}

void Gamepad::stick(Vec2 p) {
    ++events_;
    std::optional<PadButton> over;
    if (std::fabs(p.x) >= kStickDeadZone || std::fabs(p.y) >= kStickDeadZone) {
        if (std::fabs(p.x) >= std::fabs(p.y)) over = p.x > 0 ? PadButton::Right : PadButton::Left;
        else over = p.y > 0 ? PadButton::Up : PadButton::Down;
    }
    if (over == stickHeld_) return;
    stickHeld_ = over;
    if (over) {
        if (onPress) onPress(*over);
        direction(*over);
        stickRepeat_ = kFirstRepeat;
    }
}

bool Gamepad::busy() const { return stickHeld_.has_value() || focus_.busy(); }

void Gamepad::frame(float) {
    // Real time: the stick repeats while a dialog has stopped the game's clock.
    if (stickHeld_) {
        stickRepeat_ -= scene_.clock().unscaledDeltaTime();
        if (stickRepeat_ <= 0) {
            direction(*stickHeld_);
            stickRepeat_ = kRepeat;
        }
    }
    // A press of the pointer since the last frame that the focus did not make, or the
    // pointer held down while the focus neither holds nor carries anything, is the
    // player's own finger or mouse: the controller was put aside. A quick click comes as
    // a down and an up in one batch of window events, so it is counted, not seen held.
    const long playerDowns = pointer_.downs() - focus_.ownDowns();
    const bool pressed = playerDowns != playerDowns_;
    playerDowns_ = playerDowns;
    if (focus_.active() && (pressed || pointer_.isDown()) && !focus_.holding() && !focus_.busy()) focus_.deactivate();
    focus_.frame();
}

std::string Gamepad::buttonForKey(std::string_view key) {
    auto k = Keys::canonicalName(key);
    if (!k) return {};
    if (*k == "Enter") return "A";
    if (*k == "Escape") return "B";
    if (*k == "Pause") return "Start";
    return {};
}

}  // namespace engine
