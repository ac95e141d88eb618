/*
 * Plays a controller from code by feeding SDL a virtual joystick and passing the resulting events
 * to the runtime's gamepad. The constructor attaches the device, opens it and pumps once so the
 * plug-in is heard; set() and stick() then change its state and pump again. If a setup step fails,
 * the reason stays in problem_.
 */
#include "engine/backend/sdl/VirtualPad.h"

#include "engine/backend/Runtime.h"

namespace engine::sdl {
namespace {

SDL_GameControllerButton sdlButton(PadButton b) {
    switch (b) {
        case PadButton::A: return SDL_CONTROLLER_BUTTON_A;
        case PadButton::B: return SDL_CONTROLLER_BUTTON_B;
        case PadButton::X: return SDL_CONTROLLER_BUTTON_X;
        case PadButton::Y: return SDL_CONTROLLER_BUTTON_Y;
        case PadButton::Back: return SDL_CONTROLLER_BUTTON_BACK;
        case PadButton::Start: return SDL_CONTROLLER_BUTTON_START;
        case PadButton::Up: return SDL_CONTROLLER_BUTTON_DPAD_UP;
        case PadButton::Down: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
        case PadButton::Left: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
        case PadButton::Right: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    }
    return SDL_CONTROLLER_BUTTON_INVALID;
}

// Clamped first, as a float outside Sint16's range has no defined conversion; 0.5 gives 16383 and
// -1 gives -32767.
Sint16 axisValue(float v) {
    v = v < -1 ? -1 : v > 1 ? 1 : v;
    return Sint16(v * 32767.0f);
}

}  // namespace

VirtualPad::VirtualPad(Runtime& runtime) : runtime_(runtime) {
    if (!gamepads_.available()) {
        problem_ = SDL_GetError();
        return;
    }
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual controller";
    deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
    if (deviceIndex_ < 0) {
        problem_ = std::string("no virtual controller: ") + SDL_GetError();
        return;
    }
    joystick_ = SDL_JoystickOpen(deviceIndex_);
    if (!joystick_) {
        problem_ = std::string("the virtual controller does not open: ") + SDL_GetError();
        return;
    }
    // The plug-in event, as a real controller's.
    pump();
    if (gamepads_.open() == 0) problem_ = "the virtual controller was not taken as a game controller";
}

// The queue is read once more after detaching so the game hears the unplugging; runtime_ must
// outlive the pad for that.
VirtualPad::~VirtualPad() {
    if (joystick_) SDL_JoystickClose(joystick_);
    if (deviceIndex_ >= 0) SDL_JoystickDetachVirtual(deviceIndex_);
    SDL_Event e;
    while (SDL_PollEvent(&e)) gamepads_.handle(e, runtime_.gamepad());
}

// Empties the whole SDL queue, so events of other kinds are taken off it too.
void VirtualPad::pump() {
    SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) gamepads_.handle(e, runtime_.gamepad());
}

void VirtualPad::set(PadButton button, bool down) {
    if (!joystick_) return;
    // The device was given as many buttons as SDL's controller list, so a controller button's
    // number serves as its index.
    SDL_JoystickSetVirtualButton(joystick_, sdlButton(button), down ? 1 : 0);
    pump();
}

void VirtualPad::stick(float x, float y) {
    if (!joystick_) return;
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, axisValue(x));
    // SDL's y axis grows downwards, so 1 (up) is sent as -32767.
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, axisValue(-y));
    pump();
}

}  // namespace engine::sdl
