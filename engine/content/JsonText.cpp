#include "engine/content/JsonText.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

using nlohmann::json;

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// The library's message without its "[json.exception...] parse error at line 1, column 2: " head.
std::string libraryReason(const nlohmann::json::exception& e) {
    std::string_view text = e.what();
    if (auto close = text.find("] "); close != std::string_view::npos) text.remove_prefix(close + 2);
    if (text.starts_with("parse error"))
        if (auto colon = text.find(": "); colon != std::string_view::npos) text.remove_prefix(colon + 2);
    return oneLine(std::string(text));
}

// Builds the tree as the library's own builder does, but refuses to open a container
// past kMaxJsonDepth and remembers where in the tree a fault occurred.
class BoundedBuilder {
public:
    json root;
    bool tooDeep = false;
    // Set by parse_error.
    bool failed = false;
    std::size_t errorByte = 0;
    std::string errorReason;

    bool null() { return put(nullptr); }
    bool boolean(bool v) { return put(v); }
    bool number_integer(json::number_integer_t v) { return put(v); }
    bool number_unsigned(json::number_unsigned_t v) { return put(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return put(v); }
    bool string(json::string_t& v) { return put(v); }
    bool binary(json::binary_t& v) { return put(json::binary(std::move(v))); }

    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(json::string_t& k) {
        keys_.back() = k;
        slot_ = &(*stack_.back())[k];
        return true;
    }

    bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& e) {
        failed = true;
        // The parser's offset counts the characters read, the one it stopped on included.
        errorByte = position > 0 ? position - 1 : 0;
        // Out of range is the only non-syntax fault the reader can meet: a number past a
        // double, read whole before it is refused; point at its start.
        if (e.id == 406) {
            errorByte = position >= lastToken.size() ? position - lastToken.size() : 0;
            errorReason = "number " + lastToken + " is too large";
        } else {
            errorReason = libraryReason(e);
        }
        return false;
    }

    // Where the builder is: /Level/3/WaitTime; a deep path keeps its head and its end.
    std::string path() const {
        std::vector<std::string> parts;
        for (std::size_t i = 0; i < stack_.size(); ++i) {
            const json& c = *stack_[i];
            if (c.is_object()) {
                if (keys_[i].empty()) break;
                parts.push_back(keys_[i]);
            } else {
                // The element being read is the last one when it is an open container, else the next.
                std::size_t index = c.size();
                if (i + 1 < stack_.size() && index > 0) --index;
                parts.push_back(std::to_string(index));
            }
        }
        constexpr std::size_t kHead = 6, kTail = 2;
        std::string out;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (parts.size() > kHead + kTail + 1 && i == kHead) {
                out += "/...";
                i = parts.size() - kTail - 1;
                continue;
            }
            out += "/" + parts[i];
        }
        return out;
    }

private:
    template <class V>
    json* place(V&& v) {
        if (stack_.empty()) {
            root = json(std::forward<V>(v));
            return &root;
        }
        json& top = *stack_.back();
        if (top.is_array()) {
            top.emplace_back(std::forward<V>(v));
            return &top.back();
        }
        *slot_ = json(std::forward<V>(v));
        json* placed = slot_;
        slot_ = nullptr;
        return placed;
    }

    template <class V>
    bool put(V&& v) {
        place(std::forward<V>(v));
        return true;
    }

    bool open(json container) {
        if (stack_.size() >= kMaxJsonDepth) {
            tooDeep = true;
            return false;
        }
        // Pointers to the open containers stay valid: only the innermost one grows.
        stack_.push_back(place(std::move(container)));
        keys_.emplace_back();
        return true;
    }

    bool close() {
        stack_.pop_back();
        keys_.pop_back();
        return true;
    }

    std::vector<json*> stack_;
    std::vector<std::string> keys_;
    json* slot_ = nullptr;
};

// The offset of the bracket that opens one level past the limit. Only called once the
// parser stopped there, so everything before it is valid JSON and strings and
// comments are skipped exactly as the parser read them.
std::size_t offsetPastDepth(std::string_view text) {
    std::size_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i += 2;
            while (i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/')) ++i;
            ++i;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;
        }
    }
    return text.size();
}

}  // namespace

JsonError::JsonError(std::size_t line, std::size_t column, std::string path, std::string reason)
    : nlohmann::json::exception(0, ("line " + std::to_string(line) + ", column " + std::to_string(column) +
                                    (path.empty() ? "" : " (at " + path + ")") + ": " + reason)
                                       .c_str()),
      line_(line),
      column_(column),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

TextPosition positionOf(std::string_view text, std::size_t byte) {
    TextPosition p;
    const std::size_t end = std::min(byte, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

json readJson(std::string_view text) {
    BoundedBuilder builder;
    bool ok = false;
    try {
        ok = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, /*strict=*/true,
                             /*ignore_comments=*/true);
    } catch (const json::exception& e) {
        // The builder itself does not throw; this is the library refusing something it read.
        builder.failed = true;
        builder.errorReason = libraryReason(e);
    }
    if (ok) return std::move(builder.root);
    if (builder.tooDeep) {
        const auto at = positionOf(text, offsetPastDepth(text));
        throw JsonError(at.line, at.column, builder.path(), "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    // At the end of the text the parser counts one more than there is.
    const auto at = positionOf(text, std::min(builder.errorByte, text.empty() ? 0 : text.size() - 1));
    throw JsonError(at.line, at.column, builder.path(),
                    builder.failed ? builder.errorReason : "the text ended before the value did");
}

json readJsonOrDiscarded(std::string_view text) {
    try {
        return readJson(text);
    } catch (const JsonError&) {
        return json(json::value_t::discarded);
    }
}

}  // namespace engine
