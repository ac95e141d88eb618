#pragma once
// The one way the game reads JSON text from a file: scene files, the level and
// customer tables, the deployment settings and the content checker. Comments
// (// and /* */) are allowed; nesting is bounded before any tree is built, so no
// later walk over the tree can run out of stack; and every fault, whatever the
// library says, comes back as one JsonError with a position.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Deeper than any hand-written file needs (a screen is a few dozen levels deep);
// shallow enough that the recursive scene builder and describers stay far from the
// stack's end, sanitizers included.
inline constexpr std::size_t kMaxJsonDepth = 100;

// A file that could not be read as JSON. what() is one line without the file name:
// `line 4, column 17 (at /Customer/3/Bill): number 1e400 is too large`.
// It derives from the library's own error so that older catch sites still hold.
class JsonError : public nlohmann::json::exception {
public:
    JsonError(std::size_t line, std::size_t column, std::string path, std::string reason);
    std::size_t line() const { return line_; }
    std::size_t column() const { return column_; }
    // Where in the tree the fault is, as a JSON pointer ("/objects/0/name"); empty at the top.
    const std::string& path() const { return path_; }
    // What is wrong, without the position.
    const std::string& reason() const { return reason_; }

private:
    std::size_t line_;
    std::size_t column_;
    std::string path_;
    std::string reason_;
};

// Parses text; throws JsonError.
nlohmann::json readJson(std::string_view text);

// As readJson, for text where a fault only means "no value": a discarded value
// (is_discarded()) instead of a throw. The same reader as readJson, so that a program
// carries one JSON parser.
nlohmann::json readJsonOrDiscarded(std::string_view text);

// Line and column (from 1) of a byte offset into text.
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;
};
TextPosition positionOf(std::string_view text, std::size_t byte);

}  // namespace engine
