/*
 * Turns JSON cells into C++ ints, bools and strings, strictly: a value that does not fit its
 * column is refused, not rounded or replaced by a default. readTableFile supplies the parsed tree
 * and reports failure by returning nullopt, while the converters throw TableValueError through
 * fail, so a caller has to handle both ways. Nothing is kept between calls.
 */
#include "progress/TableValues.h"

#include <cstdint>
#include <limits>

#include "engine/content/JsonText.h"
#include "engine/content/Resources.h"
#include "engine/reflect/FieldTraits.h"

namespace tables {

namespace {

constexpr std::size_t kMaxShownValue = 40;

// The shown value goes in twice, as its own field and at the head of the reason, so the message
// reads key, value, complaint. Being noreturn, it lets a converter end here without a return.
[[noreturn]] void fail(std::string_view key, const nlohmann::json& value, const std::string& what) {
    std::string shown = describeValue(value);
    throw TableValueError(std::string(key), shown, shown + " " + what);
}

bool inIntRange(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// Strict decimal: optional sign, then one or more digits, nothing else (no spaces).
bool parseDecimal(const std::string& text, std::int64_t& out) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Refuses empty text and a lone sign, which would otherwise pass as 0.
    if (i == text.size()) return false;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return false;
        // From the cap of 2^40 one more digit gives about 1.1e13, which int64 holds. The loop runs
        // on past the cap so that a later non-digit is still refused as malformed.
        magnitude = magnitude * 10 + (c - '0');
        // Past this the value is out of range anyway; stop before int64 overflows.
        if (magnitude > (std::int64_t{1} << 40)) magnitude = std::int64_t{1} << 40;
    }
    out = negative ? -magnitude : magnitude;
    return true;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

// The base is built first, while key and reason still hold their text; the moves into the members
// come after.
TableValueError::TableValueError(std::string key, std::string value, std::string reason)
    : std::runtime_error("\"" + key + "\": " + reason),
      key_(std::move(key)),
      value_(std::move(value)),
      reason_(std::move(reason)) {}

std::string describeValue(const nlohmann::json& value) { return engine::describeJson(value, kMaxShownValue); }

int toInteger(const nlohmann::json& value, std::string_view key) {
    // Unsigned goes first because is_number_integer is true for it too: 18446744073709551615 read
    // as int64 would become -1 and pass the range check.
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            fail(key, value, "is outside the 32-bit integer range");
        return static_cast<int>(v);
    }
    if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        if (!inIntRange(v)) fail(key, value, "is outside the 32-bit integer range");
        return static_cast<int>(v);
    }
    // Goes by the JSON type, so 3.0 is refused as well as 3.5.
    if (value.is_number_float()) fail(key, value, "is not a whole number");
    if (value.is_string()) {
        std::int64_t v = 0;
        if (!parseDecimal(value.get<std::string>(), v)) fail(key, value, "is not a decimal integer");
        if (!inIntRange(v)) fail(key, value, "is outside the 32-bit integer range");
        return static_cast<int>(v);
    }
    fail(key, value, "is not an integer");
}

// Takes a JSON boolean or its word in any letter case; the numbers 0 and 1 are refused.
bool toBoolean(const nlohmann::json& value, std::string_view key) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (equalsIgnoringCase(text, "true")) return true;
        if (equalsIgnoringCase(text, "false")) return false;
    }
    fail(key, value, "is not True or False");
}

std::string toText(const nlohmann::json& value, std::string_view key) {
    if (value.is_string()) return value.get<std::string>();
    // An integer becomes its digits, 42 giving "42"; fractions, booleans and null are refused.
    if (value.is_number_integer()) return value.dump();
    fail(key, value, "is not text");
}

std::optional<nlohmann::json> readTableFile(const std::filesystem::path& dir, std::string_view resource, std::string* text,
                                            std::string* problem) {
    std::string why;
    std::optional<std::string> loaded = engine::Resources::loadTextFrom(dir, resource, &why);
    if (!loaded) {
        if (problem) *problem = "cannot be read: the resource is missing or unreadable (" + why + ")";
        return std::nullopt;
    }
    try {
        nlohmann::json tree = engine::readJson(*loaded);
        // Moved out only after parsing, which still needs the string; when parsing fails, *text is
        // left untouched.
        if (text) *text = std::move(*loaded);
        return tree;
    } catch (const engine::JsonError& e) {
        if (problem) *problem = std::string("not valid JSON: ") + e.what();
        return std::nullopt;
    }
}

CellValue convert(ValueKind kind, const nlohmann::json& value, std::string_view key) {
    switch (kind) {
        case ValueKind::Integer: return toInteger(value, key);
        case ValueKind::Boolean: return toBoolean(value, key);
        case ValueKind::Text: return toText(value, key);
    }
    // Reached only by a kind outside the three cases.
    fail(key, value, "has an unknown column kind");
}

}  // namespace tables
