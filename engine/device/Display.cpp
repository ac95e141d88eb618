/*
 * Remembers the full-screen wish and passes it to the attached function, if there is one.
 */
#include "engine/device/Display.h"

#include <utility>

namespace engine {
namespace {
// Main thread only, like the screens that ask.
struct DisplayWish {
    bool fullScreen = false;
    std::function<void(bool)> apply;
};
DisplayWish& wish() {
    static DisplayWish w;
    return w;
}
}  // namespace

bool Display::fullScreenWanted() { return wish().fullScreen; }

void Display::setFullScreen(bool on) {
    wish().fullScreen = on;
    if (wish().apply) wish().apply(on);
}

void Display::attach(std::function<void(bool)> apply) {
    wish().apply = std::move(apply);
    // Catches up on a wish made earlier: setFullScreen(true) before attach gives apply(true) here.
    if (wish().apply) wish().apply(wish().fullScreen);
}

}  // namespace engine
