#pragma once
// Game controllers, by what their buttons mean rather than what they are called on one
// make of pad: the front ends (SDL's game controller API in the window and headless
// runs, the browser's Gamepad API on the web) feed buttons and the left stick here.
//   d-pad / left stick   move the focus (FocusNavigator.h)
//   A                    press the focused thing, pick up, drop
//   B                    put a held thing back; else the back key (Escape)
//   Start                the pause key ("Pause": the on-screen key standing for it)
// The stick repeats a direction while it is held over, like a held key.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Math.h"
#include "engine/ui/FocusNavigator.h"

namespace engine {

class Scene;
class PointerInput;
class Keys;

enum class PadButton { A, B, X, Y, Back, Start, Up, Down, Left, Right };

const char* padButtonName(PadButton b);
std::optional<PadButton> padButtonFromName(std::string_view name);

class Gamepad {
public:
    Gamepad(Scene& scene, PointerInput& pointer, Keys& keys);
    ~Gamepad();
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;

    // The newest live instance, for game code (nullptr when none).
    static Gamepad* current();

    // ---- from the front ends ----
    void connected(int id, const std::string& name);
    void disconnected(int id);
    void buttonDown(PadButton b);
    void buttonUp(PadButton b);
    // The left stick, each axis -1 to 1, y up.
    void stick(Vec2 position);

    // Hears every button pressed, before it is handled (recording hooks in here).
    std::function<void(PadButton)> onPress;

    // Buttons pressed and stick moves so far: the focus may have moved since a count seen before.
    long events() const { return events_; }

    int controllers() const { return controllers_; }
    // Whether a controller was the last thing the player used (hints show its buttons):
    // from a press of it until a finger or the mouse goes down on its own.
    bool inUse() const { return focus_.active(); }
    FocusNavigator& focus() { return focus_; }
    // Frames are wanted while the stick is held over or a drop glides.
    bool busy() const;

    // The controller's button that does what a key does, for hints: "Enter" -> "A",
    // "Escape" -> "B", "Pause" -> "Start"; empty for a key no button stands for.
    static std::string buttonForKey(std::string_view key);

private:
    long events_ = 0;
    void frame(float dt);
    void direction(PadButton b);

    Scene& scene_;
    PointerInput& pointer_;
    Keys& keys_;
    FocusNavigator focus_;
    int hook_ = 0;
    int controllers_ = 0;
    long playerDowns_ = 0;  // the pointer's presses not the focus's own, at the last frame
    std::optional<PadButton> stickHeld_;
    float stickRepeat_ = 0;
};

}  // namespace engine
