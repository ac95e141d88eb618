#pragma once
// The headless front end: no window, a fixed 1/60 s frame, as fast as the CPU allows.
// With a script: one frame (the scene as it first shows), the script, then --frames
// more frames. Without one: --frames frames (one by default). Then --screenshot is
// written. A failure is printed with the live tree.
#include <iosfwd>
#include <string>

#include "engine/backend/BootOptions.h"

namespace engine {

class Runtime;

// Returns the process exit status: 0 when everything passed, 1 on a failure.
int runHeadless(const BootOptions& options, Runtime& runtime, std::ostream& out, std::ostream& err);

// What --dump writes: the frames stepped, the game's state and the live tree. Two runs
// that reach the same frame alike write the same text.
std::string dumpState(Runtime& runtime);

}  // namespace engine
