#pragma once
// Loadable text resources by name, and reading JSON with comments.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Resources {
public:
    // The folder content is read from: --content, else the first of these beside the
    // program that holds a scene: content/ (a build folder), ../share/games/NAME or
    // ../share/NAME (an installed prefix); else ./content.
    static void setContentDir(const std::filesystem::path& dir);
    static const std::filesystem::path& contentDir();
    static std::filesystem::path path(std::string_view relative);
    // That lookup for the program at `program` named `name` (AppDescription's).
    static std::filesystem::path findContentDir(const std::filesystem::path& program, const std::string& name);

    // The text of resource `name`: content/<name>.json or content/<name>.txt.
    // Empty when there is none (the reason is logged).
    static std::optional<std::string> loadText(std::string_view name);
    // The same lookup in another folder (the content checker's); nothing is logged,
    // the reason goes to *problem.
    static std::optional<std::string> loadTextFrom(const std::filesystem::path& dir, std::string_view name,
                                                   std::string* problem = nullptr);
    // A whole file, or empty with the reason in *problem.
    static std::optional<std::string> readFile(const std::filesystem::path& file, std::string* problem = nullptr);
};

// Parses JSON that may carry // and /* */ comments, with bounded nesting: readJson
// (JsonText.h) under the name older callers know. Throws JsonError.
nlohmann::json parseJsonWithComments(std::string_view text);

}  // namespace engine
