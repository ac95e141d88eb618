/*
 * Turns JSON values into floats, enum indices and colours, and renders a JSON value as short text
 * for error messages. The loaders report a bad value through ctx.fail, quoting it with
 * describeJson, and rely on that call throwing, since the code after it assumes the value was
 * good.
 */
#include "engine/reflect/FieldTraits.h"

namespace engine {

namespace {
using nlohmann::json;

// Appends compact JSON until out holds more than limit characters.
void appendShort(const json& v, std::string& out, std::size_t limit) {
    if (out.size() > limit) return;
    if (v.is_object()) {
        out += '{';
        bool first = true;
        // The length is tested before each member, so a huge object is not walked to its end.
        // Closing brackets are still added on the way out, and describeJson trims the excess.
        for (auto it = v.begin(); it != v.end() && out.size() <= limit; ++it) {
            if (!first) out += ',';
            first = false;
            // The replace handler substitutes invalid UTF-8. The default one would throw here,
            // hiding the error being reported.
            out += json(it.key()).dump(-1, ' ', false, json::error_handler_t::replace);
            out += ':';
            appendShort(it.value(), out, limit);
        }
        out += '}';
    } else if (v.is_array()) {
        out += '[';
        bool first = true;
        for (auto it = v.begin(); it != v.end() && out.size() <= limit; ++it) {
            if (!first) out += ',';
            first = false;
            appendShort(*it, out, limit);
        }
        out += ']';
    } else {
        // A scalar is written whole, so one long string can carry out far past the limit.
        out += v.dump(-1, ' ', false, json::error_handler_t::replace);
    }
}

}  // namespace

std::string describeJson(const nlohmann::json& j, std::size_t maxChars) {
    std::string out;
    // Each level prints a character before descending, so the walk is at most maxChars+1 deep.
    appendShort(j, out, maxChars);
    // The dots count towards the limit: with maxChars 10, a longer text keeps 7 characters plus
    // "...". At 3 or less only the dots remain.
    if (out.size() > maxChars) out = out.substr(0, maxChars > 3 ? maxChars - 3 : 0) + "...";
    return out;
}

void loadFloats(const nlohmann::json& j, float* out, int n, LoadContext& ctx) {
    if (!j.is_array() || int(j.size()) != n)
        ctx.fail("expected a list of " + std::to_string(n) + " numbers, got " + describeJson(j));
    for (int i = 0; i < n; ++i) {
        if (!j[i].is_number()) ctx.fail("expected a number, got " + describeJson(j[i]));
        // Values are stored as they are checked, so a failure at the third element leaves the
        // first two already overwritten.
        out[i] = j[i].get<float>();
    }
}

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

int loadEnumIndex(const nlohmann::json& j, std::span<const std::string_view> names, LoadContext& ctx) {
    // A number written as 2.0 is a float to the library, so it falls through to the failure below.
    if (j.is_number_integer()) {
        auto x = j.get<long long>();
        // An unsigned value too large for long long turns negative in the conversion, so it is
        // refused here too.
        if (x < 0 || x >= (long long)names.size()) ctx.fail("value out of range: " + describeJson(j));
        return int(x);
    }
    if (j.is_string()) {
        auto s = j.get<std::string>();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == s) return int(i);
    }
    std::string all;
    for (auto n : names) {
        if (!all.empty()) all += ", ";
        all += n;
    }
    ctx.fail("expected one of " + all + ", got " + describeJson(j));
    return 0;  // not reached: fail throws
}

Color parseColor(const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_array()) {
        if (j.size() != 3 && j.size() != 4) ctx.fail("a colour list needs 3 or 4 numbers, got " + describeJson(j));
        // Alpha stays 1 when the list has three numbers. List values are not clamped to 0..1.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) ctx.fail("expected a number, got " + describeJson(j[i]));
            c[i] = j[i].get<float>();
        }
        return {c[0], c[1], c[2], c[3]};
    }
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') {
            std::string h = s.substr(1);
            if (h.size() == 3 || h.size() == 4) {
                std::string wide;
                // Doubles each digit of the short form: "f80" becomes "ff8800", and the next step
                // adds "ff" as opaque alpha.
                for (char ch : h) {
                    wide += ch;
                    wide += ch;
                }
                h = wide;
            }
            if (h.size() == 6) h += "ff";
            // Both short and long forms have 8 digits by now. Another length, such as 5, falls
            // through to the failure at the end.
            bool ok = h.size() == 8;
            for (char ch : h) ok = ok && hexDigit(ch) >= 0;
            if (ok) {
                // The index is that of the high digit: for "ff8800ff", byte(2) reads "88", 8 * 16
                // + 8 = 136, and gives about 0.533.
                auto byte = [&](int i) { return float(hexDigit(h[i]) * 16 + hexDigit(h[i + 1])) / 255.0f; };
                return {byte(0), byte(2), byte(4), byte(6)};
            }
        }
    }
    ctx.fail("expected a colour (\"#rrggbb\", \"#rrggbbaa\" or a list), got " + describeJson(j));
    return {};
}

}  // namespace engine
