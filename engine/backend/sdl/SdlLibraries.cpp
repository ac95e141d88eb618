/*
 * Starts SDL_ttf once per process and asks SDL_image for PNG support; statics keep the outcome, so
 * after a failure every later call returns the same message without trying again.
 */
#include "engine/backend/sdl/SdlLibraries.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

namespace engine::sdl {

bool initDrawingLibraries(std::string* error) {
    static bool ready = false;
    static std::string failure;
    if (ready) return true;
    if (!failure.empty()) {
        if (error) *error = failure;
        return false;
    }
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        failure = std::string("SDL_ttf: ") + TTF_GetError();
        if (error) *error = failure;
        return false;
    }
    // PNG art and screenshots; SVG needs no set-up.
    IMG_Init(IMG_INIT_PNG);
    ready = true;
    return true;
}

}  // namespace engine::sdl
