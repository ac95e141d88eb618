// tr-check-content [content-dir]: checks the shipped level and customer tables.
// Prints one line per broken rule and exits 1, or a one-line summary and exits 0.
#include <cstdio>
#include <filesystem>

#include "progress/ContentRules.h"

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [content-dir]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argc == 2 ? std::filesystem::path(argv[1]) : std::filesystem::path(TR_CONTENT_DIR);
    const auto findings = tables::checkContentDir(dir);
    for (const auto& f : findings) std::printf("%s\n", f.text().c_str());
    if (!findings.empty()) {
        std::fprintf(stderr, "%zu problem(s) in the tables under %s\n", findings.size(), dir.string().c_str());
        return 1;
    }
    std::printf("content OK: %d levels and %d customers in %s\n", tables::kLevelCount, tables::kCustomerRowCount,
                dir.string().c_str());
    return 0;
}
