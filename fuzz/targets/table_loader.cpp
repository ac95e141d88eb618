// The level and customer tables as the game loads them at start: the content checker's
// reader and rules included, so this covers the checker too. The input is split at its
// first NUL byte: the level table before it, the customer table after.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/Resources.h"
#include "progress/ContentRules.h"
#include "progress/GameStats.h"
#include "targets/FuzzInput.h"

namespace {

// Removed again when the run ends.
struct TableDir {
    std::filesystem::path path;
    ~TableDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::filesystem::path& tableDir() {
    static const TableDir dir{[] {
        // Memory-backed when there is such a folder: a disk file system flushes on every rewrite.
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "tr-fuzz-tables-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        engine::Resources::setContentDir(pattern);
        return std::filesystem::path(pattern);
    }()};
    return dir.path;
}

void write(const std::filesystem::path& file, std::string_view text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), std::streamsize(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog quiet;
    const std::string_view input = fuzz::text(data, size);
    const size_t split = input.find('\0');
    const auto& dir = tableDir();
    write(dir / tables::kLevelFile, input.substr(0, split));
    write(dir / tables::kCustomerFile, split == std::string_view::npos ? std::string_view{} : input.substr(split + 1));
    GameTables tables;
    GameStats::LoadTables(tables);
    return 0;
}
