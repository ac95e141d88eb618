/*
 * Keeps the last requested orientation in one process-wide atomic, so threads may set and read it
 * without a lock, and gives each enumerator a fixed name.
 */
#include "engine/device/ScreenOrientation.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<Orientation> g_orientation{Orientation::Portrait};
}

const char* orientationName(Orientation orientation) {
    switch (orientation) {
        case Orientation::Portrait: return "portrait";
        case Orientation::PortraitUpsideDown: return "portrait-upside-down";
        case Orientation::LandscapeLeft: return "landscape-left";
        case Orientation::LandscapeRight: return "landscape-right";
        case Orientation::AutoRotation: return "auto-rotation";
    }
    // Reached only by a value cast from outside the enumerators.
    return "?";
}

Orientation ScreenOrientation::get() { return g_orientation.load(); }

void ScreenOrientation::set(Orientation orientation) { g_orientation.store(orientation); }

}  // namespace engine
