#pragma once
// What the program tells the engine about itself at start, the way a window library
// takes its title and size from the program: the engine knows no game of its own.
// The front ends start the runtime with it; engine parts that need a name, a folder or
// the canvas read the one in force. Until a program describes itself, names are empty
// (messages carry no prefix, nothing is saved to disk, pages go without a user agent)
// and the canvas has no size.
#include <string>

#include "engine/base/Math.h"

namespace engine {

struct AppDescription {
    std::string name;        // the program's name: usage text and "name: problem" messages
    std::string title;       // the window title
    std::string saveFolder;  // the folder of its saves under the user's data directory
    std::string userAgent;   // sent with every page fetched
    Vec2 canvasSize;         // the canvas the scene is laid out on, in canvas units
    std::string version;     // "1.2.0", or "1.2.0+g<commit>" for a build that is not a release

    // The description in force, and the program's way to give its own.
    static const AppDescription& current();
    static void use(AppDescription description);

    // "name: " for messages, or nothing when the program has no name.
    std::string messagePrefix() const { return name.empty() ? std::string() : name + ": "; }
};

}  // namespace engine
