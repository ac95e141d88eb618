#pragma once
// The window's renderer drawing into a target texture, so that vsync does not pace it,
// for the benchmarks that time the accelerated path; each frame ends by reading one pixel
// back, which waits for the GPU to finish. Without a display, SDL's offscreen driver may
// still offer GL (a software GL such as llvmpipe): the label says which driver ran.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/backend/sdl/SdlLibraries.h"

namespace bench {

class AcceleratedTarget {
public:
    AcceleratedTarget() {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no display: ") + SDL_GetError();
            return;
        }
        video_ = true;
        engine::sdl::initDrawingLibraries(&error);
        window_ = SDL_CreateWindow("bench", 0, 0, 1280, 720, SDL_WINDOW_HIDDEN);
        renderer = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
        target_ = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1280, 720) : nullptr;
        if (!target_) {
            error = std::string("no accelerated renderer: ") + SDL_GetError();
            return;
        }
        error.clear();
        SDL_SetRenderTarget(renderer, target_);
    }
    ~AcceleratedTarget() {
        if (target_) SDL_DestroyTexture(target_);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window_) SDL_DestroyWindow(window_);
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    AcceleratedTarget(const AcceleratedTarget&) = delete;
    AcceleratedTarget& operator=(const AcceleratedTarget&) = delete;

    explicit operator bool() const { return target_ != nullptr; }

    // The renderer's and the video driver's names, for the benchmark's label.
    std::string label() const {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        return std::string(info.name) + " on the " + SDL_GetCurrentVideoDriver() + " video driver";
    }

    // Times draw() a frame: three frames first (rasters and glyphs made once), then one per
    // iteration, each waited for.
    template <class Draw>
    void timeFrames(benchmark::State& state, Draw draw) {
        state.SetLabel(label());
        Uint32 px = 0;
        SDL_Rect one{0, 0, 1, 1};
        for (int i = 0; i < 3; ++i) draw();
        for (auto _ : state) {
            draw();
            SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
        }
        benchmark::DoNotOptimize(px);
    }

    SDL_Renderer* renderer = nullptr;
    std::string error;  // why there is no target

private:
    bool video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Texture* target_ = nullptr;
};

}  // namespace bench
