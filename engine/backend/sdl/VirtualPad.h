#pragma once
// A controller made in software: SDL's virtual joystick, opened through the same game
// controller events a real one sends, so a headless run (the autoplayer with
// `--input gamepad`) plays through exactly what the window hears from a pad.
#include <string>

#include "engine/backend/sdl/SdlGamepads.h"
#include "engine/ui/Gamepad.h"

namespace engine {
class Runtime;
}

namespace engine::sdl {

class VirtualPad {
public:
    explicit VirtualPad(Runtime& runtime);
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // Plugged in and heard by the game; otherwise `problem` says why not.
    bool ready() const { return joystick_ != nullptr && gamepads_.open() > 0; }
    const std::string& problem() const { return problem_; }

    // Sets a button and lets the game hear it (the events are pumped at once).
    void set(PadButton button, bool down);
    // The left stick, each axis -1 to 1, y up.
    void stick(float x, float y);

private:
    void pump();

    Runtime& runtime_;
    SdlGamepads gamepads_;
    int deviceIndex_ = -1;
    SDL_Joystick* joystick_ = nullptr;
    std::string problem_;
};

}  // namespace engine::sdl
