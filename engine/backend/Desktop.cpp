#include "engine/backend/Desktop.h"

#include <cstdio>

#include "engine/base/AppDescription.h"

namespace engine {

// The desktop front end defines the real one; this stands in when it is not linked.
__attribute__((weak)) int runDesktop(const BootOptions&, const BootFunction&) {
    std::fprintf(stderr, "%sthis build has no desktop front end (engine/backend/sdl); run with --headless\n",
                 AppDescription::current().messagePrefix().c_str());
    return 2;
}

}  // namespace engine
