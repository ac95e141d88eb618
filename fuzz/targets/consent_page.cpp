// A fetched consent page: any bytes are judged plain text or not without a crash, what
// is shown never exceeds what a panel holds, and laying it out keeps to its lines.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/backend/sdl/TextRaster.h"
#include "services/Consent.h"
#include "targets/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog quiet;
    std::string_view page = fuzz::text(data, size);
    if (!Consent::replacesBuiltInText(page)) return 0;
    std::string shown = Consent::boundedText(page);
    if (shown.size() > Consent::kMaxShownBytes + 3 || !Consent::isPlainText(shown)) std::abort();
    const int lines = 1 + int(size % 7);
    std::string laid = engine::sdl::fitLines(shown, 40, lines, [](std::string_view s) { return int(s.size()); });
    if (std::count(laid.begin(), laid.end(), '\n') >= lines) std::abort();
    return 0;
}
