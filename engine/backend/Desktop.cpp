#include "engine/backend/Desktop.h"

#include <cstdio>

namespace engine {

// The desktop front end defines the real one; this stands in when it is not linked.
__attribute__((weak)) int runDesktop(const BootOptions&, const BootFunction&) {
    std::fprintf(stderr, "teller-rush: this build has no desktop front end (engine/backend/sdl); run with --headless\n");
    return 2;
}

}  // namespace engine
