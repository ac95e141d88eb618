#pragma once
// Full screen, as the game asks for it and the front end gives it. A window switches at
// once; a browser only from a player's tap, so the page applies the wish on the next
// one; without a front end (headless, tests) the wish is only kept.
#include <functional>

namespace engine {

class Display {
public:
    // What the game last asked for (false until it asks).
    static bool fullScreenWanted();
    static void setFullScreen(bool on);

    // The front end's way to apply a wish; it is called at once with the current one.
    // An empty function detaches it.
    static void attach(std::function<void(bool)> apply);
};

}  // namespace engine
