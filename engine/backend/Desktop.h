#pragma once
// The desktop front end: a window, mouse, touch, keyboard and sound. It lives in
// engine/backend/sdl; a build without it links the fallback here, which says so.
//
// What runDesktop does: set up the window, install its mixer (engine::setMixer) so that
// the scene's audio sources open their channels on it, call `boot` to build the game,
// open the audio device once the first frame is on screen, then loop until the window closes or runtime.quitRequested():
// window points go through a Letterbox to canvas points for runtime.pointer(), key
// presses to runtime.keys().press(name) (Escape is the device back key), typed text to
// runtime.keys().typeText(utf8), then runtime.frame(seconds) and drawing.
#include <functional>
#include <memory>
#include <string>

#include "engine/backend/BootOptions.h"

namespace engine {

class Runtime;

// Builds the game (content, save store, random seed, scene) for a front end.
// Returns nothing with the reason in *error when the game cannot start.
using BootFunction = std::function<std::unique_ptr<Runtime>(const BootOptions&, std::string* error)>;

// Runs the game in a window; returns the process exit status.
int runDesktop(const BootOptions& options, const BootFunction& boot);

}  // namespace engine
