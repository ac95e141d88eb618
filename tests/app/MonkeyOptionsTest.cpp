/*
 * Checks how the random player's options are read from the command line. As well as the returned
 * options, the tests look at the arguments left in the list and at the problem text, which
 * separates a refused option from a plain start of the game.
 */
#include <gtest/gtest.h>

#include "app/monkey/Monkey.h"

namespace {

using app::monkey::takeOptions;

std::vector<std::string> argv(std::vector<std::string> rest) {
    rest.insert(rest.begin(), "teller-rush");
    return rest;
}

TEST(MonkeyOptionsTest, SessionsJobsFolderAndAllowedChecksAreTakenAndTheSeedLeftForTheEngineToo) {
    auto args = argv({"--headless", "--monkey", "40", "--seed", "9", "--jobs", "3", "--record-failures", "out", "--allow",
                      "level-left,purchase"});
    std::string problem;
    auto o = takeOptions(args, &problem);
    ASSERT_TRUE(o) << problem;
    EXPECT_EQ(o->sessions, 40);
    EXPECT_EQ(o->seed, 9u);
    EXPECT_EQ(o->jobs, 3);
    EXPECT_EQ(o->recordFailures, "out");
    // The value is split at the comma into a set, so the order of the names does not matter.
    EXPECT_EQ(o->rules.allowed, (std::set<std::string>{"level-left", "purchase"}));
    // The seed was read as 9 above and still stays in the list, while the other options are
    // removed together with their values.
    EXPECT_EQ(args, (std::vector<std::string>{"teller-rush", "--headless", "--seed", "9"}));

    auto replay = argv({"--headless", "--monkey-replay", "found"});
    ASSERT_TRUE(takeOptions(replay, &problem)) << problem;
    auto none = argv({"--headless", "--frames", "3"});
    // The string has been through the calls above, so it is emptied first; otherwise old text
    // could be taken for this call's.
    problem.clear();
    EXPECT_FALSE(takeOptions(none, &problem));
    EXPECT_EQ(problem, "");  // not asked for: no problem either
}

TEST(MonkeyOptionsTest, ABadOrMisplacedOptionIsRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        const char* problem;
    };
    const Case cases[] = {
        {{"--headless", "--monkey", "many"}, "--monkey needs a number of sessions"},
        {{"--headless", "--monkey"}, "--monkey needs a value"},
        {{"--headless", "--monkey", "3", "--jobs", "0"}, "--jobs needs a whole number from 1"},
        {{"--headless", "--monkey", "3", "--allow", "level-lft"}, "not \"level-lft\""},
        {{"--monkey", "3"}, "the random player needs --headless"},
        {{"--headless", "--monkey", "3", "--script", "x.txt"}, "leave out --script"},
        {{"--headless", "--jobs", "2"}, "go with --monkey"},
    };
    for (const auto& c : cases) {
        auto args = argv(c.args);
        std::string problem;
        EXPECT_FALSE(takeOptions(args, &problem)) << c.args.back();
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

}  // namespace
