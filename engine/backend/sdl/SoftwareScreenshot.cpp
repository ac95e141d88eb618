// Screenshots for headless runs: the software renderer into an image in memory.
#include <memory>

#include "engine/backend/Screenshot.h"
#include "engine/backend/sdl/OffscreenCanvas.h"
#include "engine/scene/Scene.h"

namespace engine::sdl {
namespace {

bool softwareScreenshot(Scene& scene, const std::string& path, std::string* error) {
    // One canvas for the whole run: a script's later screenshots reuse its rasters.
    static std::unique_ptr<OffscreenCanvas> canvas;
    static Vec2 size;
    if (canvas && size != scene.canvasSize()) canvas.reset();
    size = scene.canvasSize();
    if (!canvas) canvas = OffscreenCanvas::create(int(size.x), int(size.y), error);
    if (!canvas) return false;
    canvas->draw(scene);
    return canvas->savePng(path, error);
}

[[maybe_unused]] const bool registered = [] {
    setScreenshotFunction(&softwareScreenshot);
    return true;
}();

}  // namespace
}  // namespace engine::sdl
