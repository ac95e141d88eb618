#include "engine/backend/sdl/OffscreenCanvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/backend/sdl/SdlLibraries.h"

namespace engine::sdl {

std::unique_ptr<OffscreenCanvas> OffscreenCanvas::create(int width, int height, std::string* error) {
    // Without this a hidden GL context costs tens of milliseconds and megabytes at start.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    std::string problem;
    if (!initDrawingLibraries(&problem)) {
        if (error) *error = problem;
        return nullptr;
    }
    std::unique_ptr<OffscreenCanvas> c(new OffscreenCanvas);
    c->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (c->surface_) c->renderer_ = SDL_CreateSoftwareRenderer(c->surface_);
    if (!c->renderer_) {
        if (error) *error = std::string("software renderer: ") + SDL_GetError();
        return nullptr;
    }
    c->scene_ = std::make_unique<SceneRenderer>(c->renderer_);
    return c;
}

OffscreenCanvas::~OffscreenCanvas() {
    scene_.reset();  // its textures belong to the renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenCanvas::draw(Scene& scene, bool keepUnchanged) {
    scene_->draw(scene, keepUnchanged);
    SDL_RenderFlush(renderer_);
}

int OffscreenCanvas::width() const { return surface_->w; }
int OffscreenCanvas::height() const { return surface_->h; }

Rgba OffscreenCanvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {};
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    Uint32 v = reinterpret_cast<const Uint32*>(row)[x];
    Rgba out;
    SDL_GetRGBA(v, surface_->format, &out.r, &out.g, &out.b, &out.a);
    return out;
}

bool OffscreenCanvas::savePng(const std::string& path, std::string* error) const {
    // The canvas is opaque: without the alpha channel the file is smaller and written
    // in about two thirds of the time.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGB24, 0);
    if (!rgb) {
        if (error) *error = "cannot write " + path + ": " + SDL_GetError();
        return false;
    }
    bool ok = IMG_SavePNG(rgb, path.c_str()) == 0;
    SDL_FreeSurface(rgb);
    if (!ok && error) *error = "cannot write " + path + ": " + IMG_GetError();
    return ok;
}

}  // namespace engine::sdl
