// The desktop main loop: a window, its input, sound, and the scene drawn when what it
// shows changes. FramePacer says when to step and when to draw; between frames the
// loop sleeps in the event wait, so a still screen costs next to nothing.
#include <SDL.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/backend/Desktop.h"
#include "engine/backend/FramePacer.h"
#include "engine/backend/Runtime.h"
#include "engine/backend/sdl/DesktopInput.h"
#include "engine/backend/sdl/SdlGamepads.h"
#include "engine/backend/sdl/RasterDiskCache.h"
#include "engine/backend/sdl/RasterPrefetch.h"
#include "engine/backend/sdl/RendererChoice.h"
#include "engine/backend/sdl/SceneRenderer.h"
#include "engine/backend/sdl/SdlLibraries.h"
#include "engine/backend/sdl/SdlMixer.h"
#include "engine/base/AppDescription.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/StartGate.h"
#include "engine/device/Display.h"
#include "engine/device/PageFetcher.h"
#include "engine/storage/Storage.h"

namespace engine {
namespace {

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

// A launcher or the window benchmark may ask to hear when the first frame is on screen:
// TR_FIRST_FRAME_FD names a file descriptor that gets one line and is closed.
void reportFirstFrame() {
    const char* fd = std::getenv("TR_FIRST_FRAME_FD");
    if (!fd || !*fd) return;
    int n = std::atoi(fd);
    if (n <= STDERR_FILENO) return;
    [[maybe_unused]] ssize_t written = write(n, "1\n", 2);
    close(n);
}

double secondsNow() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

// Waits for the first event or the deadline, whichever is first. The event wait counts
// in whole milliseconds, so the last fraction is slept precisely: frames keep to the
// pacer's schedule instead of running early.
bool waitForEvent(SDL_Event* e, double deadline) {
    double left = deadline - secondsNow();
    if (left == std::numeric_limits<double>::infinity()) return SDL_WaitEvent(e) != 0;
    if (left <= 0) return SDL_PollEvent(e) != 0;
    int ms = int(std::floor(left * 1000.0));
    if (ms > 0 && SDL_WaitEventTimeout(e, ms)) return true;
    if (SDL_PollEvent(e)) return true;
    left = deadline - secondsNow();
    if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
    return SDL_PollEvent(e) != 0;
}

// TR_START_TRACE=1 prints how long each step of the start took, to see what the first
// frame waits on.
class StartTrace {
public:
    StartTrace() : on_(hasEnv("TR_START_TRACE")), last_(secondsNow()) {}
    void step(const char* what) {
        if (!on_) return;
        double now = secondsNow();
        std::fprintf(stderr, "start: %-22s %6.1f ms\n", what, (now - last_) * 1000.0);
        last_ = now;
    }
    void note(const std::string& what) {
        if (on_) std::fprintf(stderr, "start: %s\n", what.c_str());
    }

private:
    bool on_;
    double last_;
};

bool redrawsWindow(const SDL_Event& e) {
    if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) return true;
    if (e.type != SDL_WINDOWEVENT) return false;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: return true;
        default: return false;
    }
}

struct Sdl {
    ~Sdl() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (videoOn) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool videoOn = false;
};

// SDL's drivers that make windows nobody sees.
bool showsNothing(const char* driver) {
    return driver && (SDL_strcasecmp(driver, "dummy") == 0 || SDL_strcasecmp(driver, "offscreen") == 0);
}

// Video, the window and its renderer into *sdl; false (with *status set and the reason
// said) when there is no window to be had.
bool openWindow(const BootOptions& options, Sdl* sdl, StartTrace* trace, int* status) {
    *status = 1;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        noDisplay(SDL_GetError());
        return false;
    }
    sdl->videoOn = true;
    trace->step("video");
    if (const char* driver = SDL_GetCurrentVideoDriver(); showsNothing(driver)) {
        noDisplay(std::string("the SDL video driver is \"") + driver + "\"");
        return false;
    }
    int w, h;
    windowSize(&w, &h);
    sdl->window = SDL_CreateWindow(AppDescription::current().title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!sdl->window) {
        noDisplay(SDL_GetError());
        return false;
    }
    trace->step("window");
    SDL_SetWindowMinimumSize(sdl->window, 320, 180);
    sdl->renderer = sdl::createWindowRenderer(sdl->window, options.renderer);
    if (!sdl->renderer) {
        complain(std::string("cannot draw in the window: ") + SDL_GetError());
        return false;
    }
    trace->step("renderer");
    *status = 0;
    return true;
}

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
    // Said before the game is built (which would save and log) when the driver is named.
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"); showsNothing(driver))
        return noDisplay(std::string("the SDL video driver is \"") + driver + "\"");
    StartTrace trace;
    // Pages (the consent text) are fetched in a helper process: libcurl and its TLS stack
    // would otherwise stay in the window's memory for the rest of the session.
    std::error_code selfError;
    if (auto self = std::filesystem::read_symlink("/proc/self/exe", selfError); !selfError)
        PageFetcher::fetchInHelper(self.string());
    // Work on other threads that can wait (a page fetch loading its library) waits for
    // the first frame, and does not hold the loader while SDL loads the display's.
    startGate::Closed untilFirstFrame;
    std::string problem;
    if (!sdl::initDrawingLibraries(&problem)) {
        complain(problem);
        return 1;
    }
    trace.step("drawing libraries");

    // Sources open their channels when the scene is built, so the mixer goes in first;
    // its device opens after the first frame, which does not wait on the sound system.
    std::shared_ptr<sdl::SdlMixer> mixer = sdl::SdlMixer::create();
    setMixer(mixer);
    int status = 0;
    {
        // Art rasterised in an earlier start is loaded from the user's cache folder.
        std::filesystem::path cacheDir = defaultCacheDir(AppDescription::current().saveFolder);
        std::unique_ptr<sdl::RasterDiskCache> rasterCache;
        if (!cacheDir.empty()) rasterCache = std::make_unique<sdl::RasterDiskCache>(cacheDir / "rasters");
        auto prefetch = std::make_unique<sdl::RasterPrefetch>(rasterCache.get());
        // The first screen is most often the last start's: its rasters are loaded while
        // the game is built and the window set up (a plan then takes or drops them).
        if (rasterCache) prefetch->recall(rasterCache->firstFrame());
#if defined(__SANITIZE_ADDRESS__)
        // Setting the window up may fork (SDL asking for a session bus that is started on
        // demand), and the address sanitizer's allocator is not safe to fork while other
        // threads allocate: in such a build the rasters wait for the window.
        prefetch->hold(true);
#endif
        // The game is built, and takes its first step, on a thread of its own while this
        // one sets the window up (which mostly waits on the display server): the first
        // screen is then known, and its art and texts are made ahead on the prefetch's
        // threads, by the time the window is there.
        std::string error;
        std::unique_ptr<Runtime> runtime;
        std::optional<FramePacer> pacer;
        auto build = [&] {
            StartTrace buildTrace;
            try {
                runtime = boot(options, &error);
            } catch (const std::exception& e) {
                error = std::string("the game could not start: ") + e.what();
            }
            buildTrace.step("game");
            if (!runtime) return;
            pacer.emplace(*runtime, secondsNow());
            pacer->advance(secondsNow());
            buildTrace.step("first step");
            // The window is expected at the canvas's own size (the screen is not known
            // yet); any other size makes the first frame rasterise as it always did.
            Vec2 canvas = AppDescription::current().canvasSize;
            prefetch->plan(runtime->scene(), int(canvas.x), int(canvas.y));
            buildTrace.step("first rasters planned");
        };
        Sdl sdl;
        bool windowOpen = false;
#if defined(__SANITIZE_ADDRESS__)
        // Forking while another thread allocates is not safe there either: one after the other.
        build();
        windowOpen = runtime && openWindow(options, &sdl, &trace, &status);
#else
        {
            std::thread builder(build);
            windowOpen = openWindow(options, &sdl, &trace, &status);
            builder.join();
            trace.step("waited for the game");
        }
#endif
        if (!runtime) {
            complain(error.empty() ? "the game could not start" : error);
            status = 1;
        } else if (windowOpen) {
            auto renderer = std::make_unique<sdl::SceneRenderer>(sdl.renderer);
            renderer->sprites().setDiskCache(rasterCache.get());
            renderer->sprites().setPrefetch(prefetch.get());
            renderer->texts().setPrefetch(prefetch.get());
            sdl::DesktopInput input;
            // Controllers plugged in now or later; SDL announces both as plug-ins.
            sdl::SdlGamepads gamepads;
            // The game's full-screen wish (the saved one from its start, then the settings').
            SDL_Window* window = sdl.window;
            Display::attach([window](bool on) { SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); });
            SDL_StartTextInput();
            prefetch->hold(false);
            // Setting the window up took real time the game did not see: the first frame
            // shows the first step.
            pacer->restartClock(secondsNow());
            // A software renderer draws into the window's own pixels, which hold the last
            // frame: only what changed is drawn again, unless the window lost its pixels.
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(sdl.renderer, &info);
            const bool keepsPixels = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
            bool whole = true;
            bool running = true, presented = false;
            // Work posted from another thread (a fetched page) wakes a resting window.
            MainThreadQueue::main().setWakeUp([] {
                SDL_Event wake{};
                wake.type = SDL_USEREVENT;
                SDL_PushEvent(&wake);
            });
            SDL_Event e;
            bool have = false;
            while (running) {
                bool hidden = (SDL_GetWindowFlags(sdl.window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
                // Minimised, the game waits for the window to come back: nothing to draw,
                // and no customer's time runs out unseen.
                if (hidden && !have) have = SDL_WaitEventTimeout(&e, 100) != 0;
                while (have) {
                    if (redrawsWindow(e)) {
                        pacer->redraw();
                        whole = true;
                    }
                    int ww = 0, wh = 0;
                    SDL_GetWindowSize(sdl.window, &ww, &wh);
                    if (e.type != SDL_WINDOWEVENT || e.window.event != SDL_WINDOWEVENT_MOVED) pacer->inputArrived();
                    if (!gamepads.handle(e, runtime->gamepad())) {
                        switch (input.handle(e, *runtime, {float(ww), float(wh)})) {
                            case sdl::DesktopInput::Action::Quit: running = false; break;
                            case sdl::DesktopInput::Action::ToggleFullscreen: {
                                bool full = (SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                                SDL_SetWindowFullscreen(sdl.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                                break;
                            }
                            case sdl::DesktopInput::Action::None: break;
                        }
                    }
                    have = SDL_PollEvent(&e) != 0;
                }
                if (!running) break;
                if (hidden) {
                    pacer->redraw();
                    whole = true;
                    continue;
                }

                bool draw = pacer->advance(secondsNow());
                if (!presented) {
                    trace.step("events");
                    // What the first screen asks for at the size the window came out is
                    // made ahead too, while this thread draws (planned already when that
                    // is the size expected).
                    int ow = 0, oh = 0;
                    SDL_GetRendererOutputSize(sdl.renderer, &ow, &oh);
                    Vec2 canvas = AppDescription::current().canvasSize;
                    if (ow != int(canvas.x) || oh != int(canvas.y)) prefetch->plan(runtime->scene(), ow, oh);
                }
                if (runtime->quitRequested()) break;
                if (draw) {
                    const bool onlyChanges = keepsPixels && !whole;
                    renderer->draw(runtime->scene(), onlyChanges);
                    if (!presented) trace.step("first drawing");
                    whole = false;
                    if (onlyChanges) {
                        // The window's pixels are the renderer's: only the part drawn again
                        // goes to the display, and nothing when nothing changed.
                        const SDL_Rect& area = renderer->redrawnArea();
                        if (area.w > 0 && area.h > 0) {
                            SDL_RenderFlush(sdl.renderer);
                            SDL_UpdateWindowSurfaceRects(sdl.window, &area, 1);
                        }
                    } else {
                        SDL_RenderPresent(sdl.renderer);
                    }
                    if (renderer->usedStandIns()) pacer->drawAgain();
                    if (!presented) {
                        presented = true;
                        trace.step("first present");
                        reportFirstFrame();
                        startGate::open();
                        trace.note("first rasters made ahead: " + std::to_string(prefetch->taken()) + " of " +
                                   std::to_string(prefetch->planned()) + " planned were drawn, and " +
                                   std::to_string(prefetch->textsTaken()) + " of " + std::to_string(prefetch->textsPlanned()) +
                                   " texts");
                        renderer->sprites().setPrefetch(nullptr);
                        renderer->texts().setPrefetch(nullptr);
                        if (rasterCache) rasterCache->rememberFirstFrame(prefetch->takenRasters());
                        prefetch.reset();
#ifdef __GLIBC__
                        // The rasters made ahead were the other threads' own heap: what they
                        // freed goes back to the system rather than staying in the window's memory.
                        malloc_trim(0);
#endif
                        if (rasterCache) {
                            trace.note("raster cache on (" + rasterCache->folder().string() +
                                       "): " + std::to_string(rasterCache->hits()) + " of " +
                                       std::to_string(rasterCache->hits() + rasterCache->misses()) + " rasters from disk");
                            rasterCache->startWriting();
                        } else {
                            trace.note("raster cache off (no cache folder: neither XDG_CACHE_HOME nor HOME is set)");
                        }
                        mixer->openDevice();
                        trace.step("sound device");
                    }
                }
                have = waitForEvent(&e, pacer->nextWake());
            }
            MainThreadQueue::main().setWakeUp(nullptr);
            Display::attach(nullptr);
            SDL_StopTextInput();
            // The writer reads the formats of rasters the renderer made: it ends first.
            if (rasterCache) rasterCache->stop();
            renderer.reset();  // its textures belong to the SDL renderer
        }
        prefetch.reset();     // it may be loading from the disk cache
        rasterCache.reset();  // after the renderer, which points at it
        // The scene closes its sources' channels before the mixer goes.
        runtime.reset();
    }
    setMixer(nullptr);
    mixer.reset();
    return status;
}

}  // namespace engine
