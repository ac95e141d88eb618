#include "engine/content/Resources.h"

#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/content/JsonText.h"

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
