// The desktop main loop: a window, its input, sound, and the scene drawn every frame.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/backend/Desktop.h"
#include "engine/backend/Runtime.h"
#include "engine/backend/sdl/DesktopInput.h"
#include "engine/backend/sdl/SceneRenderer.h"
#include "engine/backend/sdl/SdlLibraries.h"
#include "engine/backend/sdl/SdlMixer.h"
#include "engine/base/AppDescription.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

// A frame lasts at least this long even when vsync does not hold the loop back (a
// software renderer, a driver or virtual display that ignores it), so the loop never
// spins a core; a little under 1/60 s, so that with vsync at 60 Hz no frame is missed.
constexpr Uint64 kMinFrameMicros = 1000000 / 60 - 1000;
// A long stall (a dragged window, a debugger) is not played as one huge step.
constexpr float kMaxStep = 0.1f;

bool hasEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// "name: problem" on standard error.
void complain(const std::string& problem) {
    std::fprintf(stderr, "%s%s\n", AppDescription::current().messagePrefix().c_str(), problem.c_str());
}

int noDisplay(const std::string& why) {
    const std::string& name = AppDescription::current().name;
    complain("no display to open a window on (" + why + "); to play without one: " + (name.empty() ? "run" : name) +
             " --headless --script FILE");
    return 1;
}

// The largest window of the canvas's shape, up to the canvas's own size, that fits on the screen.
void windowSize(int* w, int* h) {
    Vec2 canvas = AppDescription::current().canvasSize;
    const float cw = std::max(canvas.x, 1.0f), ch = std::max(canvas.y, 1.0f);
    *w = int(cw);
    *h = int(ch);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    float s = std::min({1.0f, usable.w * 0.95f / cw, usable.h * 0.9f / ch});
    if (s > 0.2f) {
        *w = int(cw * s);
        *h = int(ch * s);
    }
}

struct Sdl {
    ~Sdl() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

}  // namespace

int runDesktop(const BootOptions& options, const BootFunction& boot) {
    // Touch is read as fingers; the mouse events SDL would make from it are not wanted.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
#ifdef __linux__
    // Without either, SDL would try every driver in turn (some print to the terminal as
    // they fail) and settle on one that shows nothing. SDL_VIDEODRIVER still picks one.
    if (!hasEnv("SDL_VIDEODRIVER") && !hasEnv("DISPLAY") && !hasEnv("WAYLAND_DISPLAY"))
        return noDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return noDisplay(SDL_GetError());
    Sdl sdl;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0))
        return noDisplay(std::string("the SDL video driver is \"") + driver + "\"");
    std::string problem;
    if (!sdl::initDrawingLibraries(&problem)) {
        complain(problem);
        return 1;
    }

    int w, h;
    windowSize(&w, &h);
    sdl.window = SDL_CreateWindow(AppDescription::current().title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!sdl.window) return noDisplay(SDL_GetError());
    SDL_SetWindowMinimumSize(sdl.window, 320, 180);
    sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl.renderer) {
        logInfo(std::string("no accelerated renderer (") + SDL_GetError() + "), drawing in software");
        sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl.renderer) {
        complain(std::string("cannot draw in the window: ") + SDL_GetError());
        return 1;
    }

    // Sources open their channels when the scene is built, so the mixer goes in first.
    std::shared_ptr<sdl::SdlMixer> mixer = sdl::SdlMixer::open();
    setMixer(mixer);
    int status = 0;
    {
        std::string error;
        std::unique_ptr<Runtime> runtime = boot(options, &error);
        if (!runtime) {
            complain(error.empty() ? "the game could not start" : error);
            status = 1;
        } else {
            auto renderer = std::make_unique<sdl::SceneRenderer>(sdl.renderer);
            sdl::DesktopInput input;
            SDL_StartTextInput();
            Uint64 frequency = SDL_GetPerformanceFrequency();
            Uint64 last = SDL_GetPerformanceCounter();
            bool running = true;
            while (running) {
                Uint64 frameStart = SDL_GetPerformanceCounter();
                Uint32 flags = SDL_GetWindowFlags(sdl.window);
                bool hidden = (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
                SDL_Event e;
                // Minimised, the game waits for the window to come back: nothing to draw,
                // and no customer's time runs out unseen.
                bool have = hidden ? SDL_WaitEventTimeout(&e, 100) != 0 : SDL_PollEvent(&e) != 0;
                while (have) {
                    int ww = 0, wh = 0;
                    SDL_GetWindowSize(sdl.window, &ww, &wh);
                    switch (input.handle(e, *runtime, {float(ww), float(wh)})) {
                        case sdl::DesktopInput::Action::Quit: running = false; break;
                        case sdl::DesktopInput::Action::ToggleFullscreen: {
                            bool full = (SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                            SDL_SetWindowFullscreen(sdl.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                            break;
                        }
                        case sdl::DesktopInput::Action::None: break;
                    }
                    have = SDL_PollEvent(&e) != 0;
                }
                if (!running) break;
                Uint64 now = SDL_GetPerformanceCounter();
                float dt = std::min(float(double(now - last) / double(frequency)), kMaxStep);
                last = now;
                if (hidden) continue;

                runtime->frame(dt);
                if (runtime->quitRequested()) break;
                renderer->draw(runtime->scene());
                SDL_RenderPresent(sdl.renderer);

                Uint64 spent = (SDL_GetPerformanceCounter() - frameStart) * 1000000 / frequency;
                if (spent < kMinFrameMicros) SDL_Delay(Uint32((kMinFrameMicros - spent) / 1000));
            }
            SDL_StopTextInput();
            renderer.reset();  // its textures belong to the SDL renderer
        }
        // The scene closes its sources' channels before the mixer goes.
    }
    setMixer(nullptr);
    mixer.reset();
    return status;
}

}  // namespace engine
