/*
 * Feeds text to the two JSON readers and compares good input with the library's own parse.
 * readJson throws a JsonError that carries line, column, path and reason, while
 * readJsonOrDiscarded turns the same kinds of fault into a discarded value.
 */
#include "engine/content/JsonText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::JsonError;
using engine::kMaxJsonDepth;
using nlohmann::json;

// The innermost pair is left empty, so with the object opener used below the text is not valid
// JSON at its core; the depth bound has to stop the reader before it gets there.
std::string nested(std::size_t depth, const std::string& open = "[", const std::string& close = "]") {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += open;
    for (std::size_t i = 0; i < depth; ++i) text += close;
    return text;
}

TEST(JsonTextTest, ReadsWhatTheLibraryReadsCommentsIncluded) {
    const std::string text = R"(// a table
        { "Level": [ { "WaitTime": 25, "Name": "ANNA", "x": 1.5, "u": 18446744073709551615 } ], /* tail */
          "flag": true, "none": null, "s": "a\"b" })";
    const json expected = json::parse(text, nullptr, true, /*ignore_comments=*/true);
    EXPECT_EQ(engine::readJson(text), expected);
    // Nesting up to the bound is fine.
    EXPECT_EQ(engine::readJson(nested(kMaxJsonDepth)), json::parse(nested(kMaxJsonDepth)));
}

TEST(JsonTextTest, EveryFaultIsOneLineWithPositionAndPath) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t line, column;
        const char* path;
        const char* reason;  // part of it
    };
    // Columns count from 1 and point at the offending token. In the arrays row the outer object is
    // level 1 and the first bracket sits in column 8, so the 100th bracket, level 101, is in
    // column 107, which is 7 + 100. In the objects row each opener is 5 characters long, so the
    // 101st brace is in column 501.
    const Case cases[] = {
        {"number past a double", "{\n  \"Customer\": [ {}, { \"Bill\": 1e400 } ] }", 2, 31, "/Customer/1/Bill",
         "number 1e400 is too large"},
        {"arrays past the bound", "{ \"a\": " + nested(100000) + " }", 1, 7 + kMaxJsonDepth, "/a/0/0",
         "nested deeper than 100 levels"},
        {"objects past the bound", "// deep\n" + nested(kMaxJsonDepth + 1, "{\"c\":", "}"), 2, 1 + 5 * kMaxJsonDepth, "/c/c",
         "nested deeper"},
        {"syntax", "{ \"a\": [1, 2,, 3] }", 1, 14, "/a/2", "syntax error"},
        {"cut short", "{ \"Level\": [ ", 1, 13, "/Level/0", "unexpected end of input"},
        {"trailing text", "{} x", 1, 4, "", "expected end of input"},
        {"comment not closed", "{ /* ", 1, 5, "", "comment"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            engine::readJson(c.text);
            ADD_FAILURE() << "read without an error";
        } catch (const JsonError& e) {
            EXPECT_EQ(e.line(), c.line) << e.what();
            EXPECT_EQ(e.column(), c.column) << e.what();
            // Only the start of the path is compared, as a deep path is long; an empty expected
            // path therefore matches whatever is reported.
            EXPECT_EQ(e.path().substr(0, std::string(c.path).size()), c.path) << e.what();
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
            const std::string message = e.what();
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
            // The library's own exception tag must not leak into the message.
            EXPECT_EQ(message.find("json.exception"), std::string::npos) << message;
            EXPECT_EQ(message.rfind("line " + std::to_string(c.line) + ", column ", 0), 0u) << message;
        }
    }
}

// What the page hands the program (stored values, the clip list): a value, or none
// for anything that is not one, never a throw.
TEST(JsonTextTest, OrDiscardedGivesTheValueOrNone) {
    EXPECT_EQ(engine::readJsonOrDiscarded(R"({"a": [1, "b"]})"), json::parse(R"({"a": [1, "b"]})"));
    EXPECT_EQ(engine::readJsonOrDiscarded("\"text\""), json("text"));
    for (const std::string& bad :
         {std::string(""), std::string("{\"a\": "), std::string("[1,,2]"), std::string("1 2"), nested(kMaxJsonDepth + 1)}) {
        // Cut to 20 characters so that the deeply nested text does not flood the trace.
        SCOPED_TRACE(bad.substr(0, 20));
        // Discarded is a state of its own, distinct from a JSON null, which is a proper value.
        EXPECT_TRUE(engine::readJsonOrDiscarded(bad).is_discarded());
    }
}

}  // namespace
