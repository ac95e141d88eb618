#pragma once
// Screenshots of the live scene to PNG. The drawing code registers itself here from a
// static initialiser (the software renderer of the desktop front end); until one is
// registered, taking a screenshot fails with a message saying so.
#include <string>

namespace engine {

class Scene;

using ScreenshotFunction = bool (*)(Scene& scene, const std::string& path, std::string* error);

void setScreenshotFunction(ScreenshotFunction fn);
bool screenshotsAvailable();
// Draws the scene into a PNG at path. False with the reason in *error.
bool takeScreenshot(Scene& scene, const std::string& path, std::string* error);

}  // namespace engine
