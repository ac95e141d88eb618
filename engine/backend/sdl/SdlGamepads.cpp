/*
 * Feeds SDL's game controller events into a Gamepad. Controllers are opened as SDL announces them
 * and kept in open_ under their joystick instance id until they are removed or this object goes.
 * Stick events look their controller up there, while button events pass straight through. All
 * controllers drive the same pad.
 */
#include "engine/backend/sdl/SdlGamepads.h"

#include <cmath>
#include <optional>
#include <string>

#include "engine/base/Log.h"
#include "engine/ui/Gamepad.h"

namespace engine::sdl {
namespace {

// A button without a counterpart gives nullopt, and handle() then drops it.
std::optional<PadButton> padButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::Right;
        default: return std::nullopt;
    }
}

// The range of Sint16 is lopsided: -32768 / 32767 falls just below -1 and is held there, while
// 32767 gives exactly 1.
float axis(Sint16 v) { return std::fmax(-1.0f, float(v) / 32767.0f); }

}  // namespace

SdlGamepads::SdlGamepads() {
    // Failure is only logged; the object stays usable without controller support.
    on_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!on_) logWarning(std::string("gamepad: no controller support (") + SDL_GetError() + ")");
}

SdlGamepads::~SdlGamepads() {
    // Controllers are closed before their subsystem quits, and the quit is made only to match an
    // init that succeeded, as SDL counts them.
    for (auto& [id, c] : open_) SDL_GameControllerClose(c);
    if (on_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Returns true for each event type dealt with here, even when the event itself is ignored, and
// false for the rest.
bool SdlGamepads::handle(const SDL_Event& e, Gamepad& pad) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
            if (!c) return true;
            // In an added event, which is a device index; the later events carry the instance id,
            // so that is the key to store.
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            // SDL counts repeated opens of one controller, so the extra one is given back here and
            // the pad is not told twice.
            if (open_.count(id)) {
                SDL_GameControllerClose(c);
                return true;
            }
            open_[id] = c;
            const char* name = SDL_GameControllerName(c);
            pad.connected(int(id), name ? name : "a controller");
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = open_.find(e.cdevice.which);
            // Covers a controller that could not be opened, of which the pad never heard.
            if (it == open_.end()) return true;
            SDL_GameControllerClose(it->second);
            open_.erase(it);
            pad.disconnected(int(e.cdevice.which));
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (auto b = padButton(e.cbutton.button)) {
                if (e.type == SDL_CONTROLLERBUTTONDOWN) pad.buttonDown(*b);
                else pad.buttonUp(*b);
            }
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            // Only the left stick is used. Either of its axes triggers a read of both, so the pad
            // gets a complete position each time.
            if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return true;
            auto it = open_.find(e.caxis.which);
            if (it == open_.end()) return true;
            // SDL's y runs down.
            Vec2 p{axis(SDL_GameControllerGetAxis(it->second, SDL_CONTROLLER_AXIS_LEFTX)),
                   -axis(SDL_GameControllerGetAxis(it->second, SDL_CONTROLLER_AXIS_LEFTY))};
            pad.stick(p);
            return true;
        }
        default: return false;
    }
}

}  // namespace engine::sdl
