/*
 * Picks the SDL renderer for a window and creates it. The automatic choice is tested twice: first
 * from the environment and the device nodes, before any renderer exists, then from the GL renderer
 * string once an accelerated renderer has made its context current. Each path that gives up on
 * acceleration ends in software(), which takes the reason for the log line and may itself return
 * null.
 */
#include "engine/backend/sdl/RendererChoice.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"

namespace engine::sdl {
namespace {

std::string lower(std::string s) {
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// An unset variable and an empty one look the same to the callers.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The renderer string of the GL context the accelerated renderer made current.
std::string currentGlRenderer() {
    // A renderer that isn't built on GL leaves no current context; the empty string then matches
    // none of the software names.
    if (!SDL_GL_GetCurrentContext()) return "";
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned int kGlRenderer = 0x1F01;
    const unsigned char* s = getString ? getString(kGlRenderer) : nullptr;
    return s ? reinterpret_cast<const char*>(s) : "";
}

SDL_Renderer* software(SDL_Window* window, const std::string& why) {
    // Without this SDL would put a GL texture behind the window surface, and with it
    // the software GL driver this choice avoids.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (r) logInfo("renderer: software, " + why);
    return r;
}

}  // namespace

bool isSoftwareGlRenderer(const std::string& glRenderer) {
    std::string s = lower(glRenderer);
    // Matched anywhere in the lowered string, so these words must stay in lower case.
    for (const char* word : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe", "swr "})
        if (s.find(word) != std::string::npos) return true;
    return false;
}

std::string softwareGlReason() {
    std::string always = env("LIBGL_ALWAYS_SOFTWARE");
    // Unset, empty, 0 and false in any case count as off; any other value, such as 1 or yes,
    // counts as on.
    if (!always.empty() && always != "0" && lower(always) != "false") return "LIBGL_ALWAYS_SOFTWARE is set";
    std::string gallium = lower(env("GALLIUM_DRIVER"));
    if (isSoftwareGlRenderer(gallium)) return "GALLIUM_DRIVER is " + gallium;
#ifdef __linux__
    // With an error code a missing /dev/dri gives an end iterator instead of an exception, so the
    // loop body is just not entered.
    std::error_code ec;
    bool gpu = std::filesystem::exists("/dev/nvidia0", ec);
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        (void)entry;
        gpu = true;
        break;
    }
    if (!gpu) return "no GPU device (/dev/dri) here, so GL would be a software rasteriser";
#endif
    return "";
}

SDL_Renderer* createWindowRenderer(SDL_Window* window, RendererChoice choice) {
    if (choice == RendererChoice::Software) return software(window, "as --renderer asks");
    if (choice == RendererChoice::Automatic) {
        if (std::string why = softwareGlReason(); !why.empty()) return software(window, why);
    }
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // The error text is copied into the reason before software() makes further SDL calls that
    // could replace it.
    if (!r) return software(window, std::string("no accelerated renderer (") + SDL_GetError() + ")");
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    std::string name = info.name ? info.name : "?";
    std::string gl = currentGlRenderer();
    // An explicit Accelerated keeps even a software GL driver. The renderer is destroyed first
    // because SDL allows a window one renderer at a time; gl is a copy, so it outlives the
    // context.
    if (choice == RendererChoice::Automatic && isSoftwareGlRenderer(gl)) {
        SDL_DestroyRenderer(r);
        return software(window, "the GL driver is a software rasteriser (" + gl + ")");
    }
    logInfo("renderer: accelerated (" + name + (gl.empty() ? "" : ", " + gl) + ")" +
            (choice == RendererChoice::Accelerated ? ", as --renderer asks" : ""));
    return r;
}

}  // namespace engine::sdl
