#include "engine/content/Resources.h"

#include <fstream>
#include <sstream>

#include "engine/base/Log.h"

namespace engine {
namespace {
std::filesystem::path& dirRef() {
#ifdef TR_CONTENT_DIR
    static std::filesystem::path d = TR_CONTENT_DIR;
#else
    static std::filesystem::path d = "content";
#endif
    return d;
}
}  // namespace

void Resources::setContentDir(const std::filesystem::path& dir) { dirRef() = dir; }

const std::filesystem::path& Resources::contentDir() { return dirRef(); }

std::filesystem::path Resources::path(std::string_view relative) { return dirRef() / std::string(relative); }

std::optional<std::string> Resources::readFile(const std::filesystem::path& file, std::string* problem) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (problem) *problem = "cannot open " + file.string();
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        if (problem) *problem = "cannot read " + file.string();
        return std::nullopt;
    }
    return ss.str();
}

std::optional<std::string> Resources::loadText(std::string_view name) {
    for (const char* ext : {".json", ".txt"}) {
        auto p = dirRef() / (std::string(name) + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) {
            std::string problem;
            auto text = readFile(p, &problem);
            if (!text) logError("resource \"" + std::string(name) + "\": " + problem);
            return text;
        }
    }
    logError("resource \"" + std::string(name) + "\" not found in " + dirRef().string());
    return std::nullopt;
}

nlohmann::json parseJsonWithComments(std::string_view text) {
    return nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
}

}  // namespace engine
