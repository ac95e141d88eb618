/*
 * Checks that a command line is turned into boot options, or refused with a message that names the
 * trouble. The options come back in a result that tests false on refusal, and the message goes out
 * through a separate string.
 */
#include <gtest/gtest.h>

#include "engine/backend/BootOptions.h"

using engine::parseBootOptions;

namespace {

// Puts a program name first, as main receives it, so the parser has to skip that word before it
// reads options.
std::vector<std::string> argv(std::initializer_list<const char*> a) {
    std::vector<std::string> v{"teller-rush"};
    for (const char* s : a) v.push_back(s);
    return v;
}

TEST(BootOptionsTest, ReadsEveryOption) {
    std::string problem;
    auto o = parseBootOptions(argv({"--headless", "--seed", "42", "--data-dir", "/tmp/d", "--content", "c", "--scene", "s.json",
                                    "--script", "-", "--frames", "3", "--screenshot", "out.png"}),
                              &problem);
    ASSERT_TRUE(o) << problem;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->dataDir, "/tmp/d");
    EXPECT_EQ(o->contentDir, "c");
    EXPECT_EQ(o->sceneFile, "s.json");
    EXPECT_EQ(o->script, "-");
    EXPECT_EQ(o->frames, 3);
    EXPECT_EQ(o->screenshot, "out.png");

    // No options at all is a valid command line: a window, no seed given, and the renderer left to
    // be chosen.
    auto plain = parseBootOptions(argv({}), &problem);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->headless);
    EXPECT_FALSE(plain->seed);
    EXPECT_EQ(plain->renderer, engine::RendererChoice::Automatic);

    for (auto [word, kind] : {std::pair{"software", engine::RendererChoice::Software},
                              std::pair{"accelerated", engine::RendererChoice::Accelerated}}) {
        auto forced = parseBootOptions(argv({"--renderer", word}), &problem);
        ASSERT_TRUE(forced) << problem;
        EXPECT_EQ(forced->renderer, kind) << word;
    }
}

TEST(BootOptionsTest, RefusesABadCommandLineSayingWhy) {
    struct Case {
        std::vector<std::string> args;
        const char* problem;
    };
    // The expected text need only occur somewhere in the message. 99999999999 is all digits but
    // more than 32 bits can hold, so a frame count that is too large is refused and not wrapped.
    // An empty word after --script counts as no value. Asking for help also yields no options, but
    // with an empty message, which tells it apart from a mistake.
    const Case cases[] = {
        {argv({"--headles"}), "unknown option \"--headles\""},
        {argv({"--headless", "--seed"}), "--seed needs a value"},
        {argv({"--headless", "--seed", "-3"}), "--seed needs a whole number from 0, got \"-3\""},
        {argv({"--headless", "--seed", "12x"}), "--seed needs a whole number"},
        {argv({"--headless", "--frames", "-1"}), "--frames needs a whole number from 0"},
        {argv({"--headless", "--frames", "99999999999"}), "--frames needs a whole number"},
        {argv({"--headless", "--script", ""}), "--script needs a value"},
        {argv({"--script", "play.txt"}), "need --headless"},
        {argv({"--renderer", "gpu"}), "--renderer needs software or accelerated, got \"gpu\""},
        {argv({"--headless", "--renderer", "software"}), "--renderer is for the window"},
        {argv({"--help"}), ""},
    };
    for (const auto& c : cases) {
        // Starts out filled, so the --help case passes only if the parser really clears the
        // string.
        std::string problem = "(untouched)";
        EXPECT_FALSE(parseBootOptions(c.args, &problem)) << c.problem;
        if (*c.problem) EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        else EXPECT_EQ(problem, "");
    }
}

}  // namespace
