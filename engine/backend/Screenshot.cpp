/*
 * Keeps one drawing function in a slot and hands screenshot requests to it, so a missing function
 * or a failure without a reason still ends in a message.
 */
#include "engine/backend/Screenshot.h"

namespace engine {
namespace {
// A local static, ready even if another file's static initialiser registers first.
ScreenshotFunction& registered() {
    static ScreenshotFunction fn = nullptr;
    return fn;
}
}  // namespace

void setScreenshotFunction(ScreenshotFunction fn) { registered() = fn; }

bool screenshotsAvailable() { return registered() != nullptr; }

bool takeScreenshot(Scene& scene, const std::string& path, std::string* error) {
    if (!registered()) {
        if (error) *error = "screenshots need the software renderer of the desktop front end, which this build lacks";
        return false;
    }
    std::string problem;
    if (registered()(scene, path, &problem)) return true;
    if (error) *error = problem.empty() ? "the screenshot of " + path + " failed" : problem;
    return false;
}

}  // namespace engine
