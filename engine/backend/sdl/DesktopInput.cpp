/*
 * Turns SDL events into named keys, typed text and a single pointer for the runtime, and returns
 * an Action when the window should close or switch fullscreen. Mouse and fingers share that
 * pointer through source_: a press on the canvas claims it, and other presses are ignored until
 * the owner lets go or the window loses focus. Window positions pass through a Letterbox before
 * they reach the pointer.
 */
#include "engine/backend/sdl/DesktopInput.h"

#include "engine/backend/Runtime.h"
#include "engine/ui/Letterbox.h"

namespace engine::sdl {

// Gives nullptr for a key without a name here, such as a letter; handle then sends no press, and
// the character comes through SDL_TEXTINPUT instead.
const char* DesktopInput::keyName(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return "Escape";
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER: return "Enter";
        case SDLK_BACKSPACE: return "Backspace";
        case SDLK_TAB: return "Tab";
        case SDLK_DELETE: return "Delete";
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        case SDLK_LEFT: return "Left";
        case SDLK_RIGHT: return "Right";
        case SDLK_PAUSE: return "Pause";
        default: return nullptr;
    }
}

DesktopInput::Action DesktopInput::handle(const SDL_Event& e, Runtime& runtime, Vec2 windowSize) {
    // Fitted anew for each event, so a resized window or a changed canvas size needs no extra
    // handling.
    Letterbox box = Letterbox::fit(windowSize, runtime.scene().canvasSize());
    auto& pointer = runtime.pointer();
    switch (e.type) {
        case SDL_QUIT: return Action::Quit;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) return Action::Quit;
            // The pointer left with the button held: let go without a tap.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && source_ != Source::None) {
                pointer.cancel();
                // With no owner left, the button or finger release that may still arrive is
                // ignored and cannot end the press a second time.
                source_ = Source::None;
            }
            return Action::None;
        case SDL_KEYDOWN: {
            SDL_Keycode k = e.key.keysym.sym;
            // A held F11 toggles once; its repeats fall through to keyName, which has no name for
            // them.
            if (k == SDLK_F11 && !e.key.repeat) return Action::ToggleFullscreen;
            const char* name = keyName(k);
            // Held Backspace and arrows repeat; a held Escape or Enter is one press.
            bool repeats =
                k == SDLK_BACKSPACE || k == SDLK_DELETE || k == SDLK_LEFT || k == SDLK_RIGHT || k == SDLK_UP || k == SDLK_DOWN;
            if (name && (!e.key.repeat || repeats)) runtime.keys().press(name);
            return Action::None;
        }
        case SDL_TEXTINPUT: runtime.keys().typeText(e.text.text); return Action::None;

        // Touch also arrives as mouse events marked SDL_TOUCH_MOUSEID; fingers are read directly.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return Action::None;
            // A press on the bands outside the canvas claims nothing, so its later moves and
            // release are dropped too.
            if (source_ == Source::None && box.onCanvas({float(e.button.x), float(e.button.y)})) {
                source_ = Source::Mouse;
                pointer.pointerDown(box.toCanvas({float(e.button.x), float(e.button.y)}));
            }
            return Action::None;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || source_ != Source::Mouse) return Action::None;
            // There is no onCanvas test here, so a drag begun on the canvas goes on over the
            // bands.
            pointer.pointerMove(box.toCanvas({float(e.motion.x), float(e.motion.y)}));
            return Action::None;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || source_ != Source::Mouse)
                return Action::None;
            source_ = Source::None;
            pointer.pointerUp(box.toCanvas({float(e.button.x), float(e.button.y)}));
            return Action::None;

        // Finger positions are fractions of the window.
        case SDL_FINGERDOWN: {
            // For example, x 0.25 in a window 800 wide is 200.
            Vec2 w{e.tfinger.x * windowSize.x, e.tfinger.y * windowSize.y};
            if (source_ == Source::None && box.onCanvas(w)) {
                source_ = Source::Finger;
                // Remembered so that a second finger's moves and release do not disturb the first
                // one's press.
                finger_ = e.tfinger.fingerId;
                pointer.pointerDown(box.toCanvas(w));
            }
            return Action::None;
        }
        case SDL_FINGERMOTION:
            if (source_ == Source::Finger && e.tfinger.fingerId == finger_)
                pointer.pointerMove(box.toCanvas({e.tfinger.x * windowSize.x, e.tfinger.y * windowSize.y}));
            return Action::None;
        case SDL_FINGERUP:
            if (source_ == Source::Finger && e.tfinger.fingerId == finger_) {
                source_ = Source::None;
                pointer.pointerUp(box.toCanvas({e.tfinger.x * windowSize.x, e.tfinger.y * windowSize.y}));
            }
            return Action::None;
        default: return Action::None;
    }
}

}  // namespace engine::sdl
