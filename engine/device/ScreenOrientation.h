#pragma once
// The orientation the game asks the device for. A desktop window does not rotate,
// so the request is only recorded; a phone backend would apply it.
namespace engine {

enum class Orientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

const char* orientationName(Orientation orientation);

class ScreenOrientation {
public:
    // Starts as Portrait, what a phone reports before the game asks for anything.
    static Orientation get();
    static void set(Orientation orientation);
};

}  // namespace engine
