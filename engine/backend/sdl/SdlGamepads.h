#pragma once
// SDL's game controllers to the engine's Gamepad: each controller is opened when it is
// plugged in (and those there at the start, which SDL announces the same way) and closed
// when it is pulled out. SDL's controller mappings give every known make the same
// layout: A at the bottom of the four face buttons, B to its right, Start on the right.
#include <SDL.h>

#include <map>

namespace engine {
class Gamepad;
}

namespace engine::sdl {

class SdlGamepads {
public:
    SdlGamepads();
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // False when SDL has no controller support here (said once).
    bool available() const { return on_; }
    // Feeds a controller event to pad; false when the event is not a controller's.
    bool handle(const SDL_Event& e, Gamepad& pad);
    int open() const { return int(open_.size()); }

private:
    bool on_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> open_;
};

}  // namespace engine::sdl
