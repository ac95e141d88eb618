#pragma once
// Which SDL renderer the window draws with. A GL driver that is itself a software
// rasteriser (no GPU, a virtual display) costs far more start-up, memory and CPU than
// SDL's own software renderer writing straight to the window, so there the window
// draws in software; a real GPU keeps the accelerated renderer. One info line says
// which renderer runs and why.
#include <string>

#include "engine/backend/BootOptions.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine::sdl {

// True when the GL renderer string names a software rasteriser.
bool isSoftwareGlRenderer(const std::string& glRenderer);

// Why the GL driver here can only be a software one, or empty when a GPU may be there:
// the environment asks for software GL, or no GPU device node exists.
std::string softwareGlReason();

// The window's renderer, or null (SDL_GetError says why).
SDL_Renderer* createWindowRenderer(SDL_Window* window, RendererChoice choice);

}  // namespace engine::sdl
