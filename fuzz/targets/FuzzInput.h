#pragma once
// What every fuzz target shares: the input as text, and the log kept off the terminal
// (a target logs on every refused input, and printing would be most of the work).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Log.h"

namespace fuzz {

inline std::string_view text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// A capture that is cleared after each input, so memory does not grow with the run.
class QuietLog {
public:
    QuietLog() { capture_.echo = false; }
    ~QuietLog() { capture_.clear(); }

private:
    engine::LogCapture capture_;
};

}  // namespace fuzz
