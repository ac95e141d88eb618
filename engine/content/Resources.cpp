#include "engine/content/Resources.h"

#include <cstdio>
#include <vector>

#include "engine/base/AppDescription.h"
#include "engine/base/Log.h"
#include "engine/content/JsonText.h"

namespace engine {
namespace {

#ifndef TR_CONTENT_DIR
// The program's own file, with links followed, so that an installed tree moved elsewhere
// still finds its content beside it.
std::filesystem::path programFile() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : p;
}
#endif

std::filesystem::path& dirRef() {
#ifdef TR_CONTENT_DIR
    // The browser's content is packed into its own file system at one place.
    static std::filesystem::path d = TR_CONTENT_DIR;
#else
    static std::filesystem::path d = Resources::findContentDir(programFile(), AppDescription::current().name);
#endif
    return d;
}
}  // namespace

std::filesystem::path Resources::findContentDir(const std::filesystem::path& program, const std::string& name) {
    std::error_code ec;
    if (!program.empty()) {
        const auto bin = program.parent_path();
        std::vector<std::filesystem::path> candidates{bin / "content"};
        if (!name.empty()) {
            // PREFIX/games/NAME and PREFIX/bin/NAME alike: the data of an installed prefix.
            candidates.push_back(bin.parent_path() / "share" / "games" / name);
            candidates.push_back(bin.parent_path() / "share" / name);
        }
        for (const auto& c : candidates)
            if (std::filesystem::is_regular_file(c / "scene" / "main.json", ec)) return c;
    }
    return "content";
}

void Resources::setContentDir(const std::filesystem::path& dir) { dirRef() = dir; }

const std::filesystem::path& Resources::contentDir() { return dirRef(); }

std::filesystem::path Resources::path(std::string_view relative) { return dirRef() / std::string(relative); }

std::optional<std::string> Resources::readFile(const std::filesystem::path& file, std::string* problem) {
    // In blocks with the C library rather than a file stream copied into a string stream,
    // which goes a character at a time (slow in the page, where every scene file is read
    // as the game starts).
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) {
        if (problem) *problem = "cannot open " + file.string();
        return std::nullopt;
    }
    std::string text;
    char block[16384];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0) text.append(block, got);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) {
        if (problem) *problem = "cannot read " + file.string();
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> Resources::loadTextFrom(const std::filesystem::path& dir, std::string_view name,
                                                   std::string* problem) {
    for (const char* ext : {".json", ".txt"}) {
        auto p = dir / (std::string(name) + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) {
            std::string why;
            auto text = readFile(p, &why);
            if (!text && problem) *problem = why;
            return text;
        }
    }
    if (problem) *problem = "not found in " + dir.string();
    return std::nullopt;
}

std::optional<std::string> Resources::loadText(std::string_view name) {
    std::string problem;
    auto text = loadTextFrom(dirRef(), name, &problem);
    if (!text) logError("resource \"" + std::string(name) + "\": " + problem);
    return text;
}

nlohmann::json parseJsonWithComments(std::string_view text) { return readJson(text); }

}  // namespace engine
