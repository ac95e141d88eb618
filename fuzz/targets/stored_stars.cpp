// The stored "LevelStars" text: Base64, then the packed array, then the stars of a launch.
// Text that is not Base64 is a FormatError; anything else reads as some array.
#include <string>

#include "engine/storage/ArrayPacker.h"
#include "engine/storage/Base64.h"
#include "engine/storage/Storage.h"
#include "progress/GameStats.h"
#include "targets/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog quiet;
    const std::string stored(fuzz::text(data, size));
    engine::Storage::useMemory();
    engine::Storage::get().setString("LevelStars", stored);
    try {
        engine::ArrayPacker::getIntArray(engine::Storage::get(), "LevelStars");
        // What decodes must encode back to the very same text: the decoder is strict.
        if (engine::base64Encode(engine::base64Decode(stored)) != stored) __builtin_trap();
    } catch (const engine::FormatError&) {}
    try {
        std::vector<int> levelStars;
        GameStats::InitilizeStars(levelStars);
        if (levelStars.size() < size_t(GameStats::kLevelStarSlots)) __builtin_trap();
    } catch (const engine::FormatError&) {}
    return 0;
}
