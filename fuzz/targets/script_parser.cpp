// Headless play scripts: every line either parses or is refused with its line number.
#include <string>

#include "engine/backend/headless/Script.h"
#include "targets/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog quiet;
    std::string error;
    auto script = engine::parseScript(fuzz::text(data, size), "fuzz.txt", &error);
    if (!script && error.rfind("fuzz.txt:", 0) != 0) __builtin_trap();  // a refusal must name its line
    return 0;
}
