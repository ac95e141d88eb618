#pragma once
// Window events to the game's input: the mouse or the first finger is the one pointer
// (a second finger is ignored), window points reach it as canvas points through the
// letterbox, Escape is the back key, and typed text taps the on-screen keys it maps to.
#include <SDL_events.h>

#include "engine/base/Math.h"

namespace engine {
class Runtime;
}

namespace engine::sdl {

class DesktopInput {
public:
    enum class Action { None, Quit, ToggleFullscreen };

    // windowSize: the window in points, what mouse events are measured in. On HiDPI the
    // drawable has more pixels, in proportion, so the same letterbox holds in points.
    Action handle(const SDL_Event& e, Runtime& runtime, Vec2 windowSize);
    bool holding() const { return source_ != Source::None; }

    // The name Keys uses for a key that types no text (Escape, Enter, arrows...), or null.
    static const char* keyName(SDL_Keycode key);

private:
    enum class Source { None, Mouse, Finger };
    Source source_ = Source::None;
    SDL_FingerID finger_ = 0;
};

}  // namespace engine::sdl
