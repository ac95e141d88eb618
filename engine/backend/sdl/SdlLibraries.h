#pragma once
// SDL_ttf and SDL_image set-up shared by the window and the offscreen canvas: the first
// holder initialises them, the libraries then stay up for the rest of the process (fonts
// and textures may outlive any one holder in caches).
#include <string>

namespace engine::sdl {

// True when text and images can be drawn; otherwise *error says why.
bool initDrawingLibraries(std::string* error);

}  // namespace engine::sdl
