/*
 * Checks how the autoplayer's options are read from the command line. takeOptions edits the
 * argument list it is given, so the tests look at the returned options and at the arguments left
 * behind. An empty result has two meanings, told apart by the problem text: it is filled when an
 * option is wrong and stays empty when autoplay was not asked for.
 */
#include <gtest/gtest.h>

#include "app/autoplay/Autoplay.h"

namespace {

using app::autoplay::Input;
using app::autoplay::Speed;
using app::autoplay::takeOptions;

std::vector<std::string> argv(std::vector<std::string> rest) {
    // The program's name goes first, as in a real argument list, so the cases need to give only
    // the options.
    rest.insert(rest.begin(), "teller-rush");
    return rest;
}

TEST(AutoplayOptionsTest, LevelsSpeedPowerUpsAndInputAreTakenAndTheRestLeftForTheEngine) {
    struct Case {
        std::vector<std::string> args;
        std::vector<int> levels;
        Speed speed;
        bool powerups;
        Input input = Input::Pointer;
    };
    std::vector<int> all;
    // Levels count from 0, so "all" has to give 0 to 59.
    for (int i = 0; i < 60; ++i) all.push_back(i);
    const Case cases[] = {
        {{"--headless", "--autoplay", "7"}, {7}, Speed::Human, false},
        {{"--headless", "--autoplay", "18-21", "--speed", "fast"}, {18, 19, 20, 21}, Speed::Fast, false},
        {{"--autoplay", "all", "--powerups", "--headless", "--speed", "human"}, all, Speed::Human, true},
        {{"--headless", "--autoplay", "59-59"}, {59}, Speed::Human, false},
        {{"--headless", "--autoplay", "0", "--input", "gamepad"}, {0}, Speed::Human, false, Input::Gamepad},
    };
    for (const auto& c : cases) {
        auto args = argv(c.args);
        // The seed is added after each case's own options, so every row must leave the same
        // remainder, wherever --headless stood in it.
        args.push_back("--seed");
        args.push_back("3");
        std::string problem;
        auto o = takeOptions(args, &problem);
        ASSERT_TRUE(o) << problem;
        EXPECT_EQ(o->levels, c.levels);
        EXPECT_EQ(o->speed, c.speed);
        EXPECT_EQ(o->powerups, c.powerups);
        EXPECT_EQ(o->input, c.input);
        EXPECT_EQ(args, (std::vector<std::string>{"teller-rush", "--headless", "--seed", "3"}));
    }
}

TEST(AutoplayOptionsTest, ABadOrMisplacedOptionIsRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        const char* problem;
    };
    // The level rows press on each edge: 60 is one past the last level, -1 one before the first,
    // 25-20 runs backwards, and 3x must not pass as 3.
    const Case cases[] = {
        {{"--headless", "--autoplay", "60"}, "--autoplay needs a level from 0 to 59"},
        {{"--headless", "--autoplay", "-1"}, "--autoplay needs a level from 0 to 59"},
        {{"--headless", "--autoplay", "25-20"}, "--autoplay needs a level from 0 to 59"},
        {{"--headless", "--autoplay", "3x"}, "--autoplay needs a level from 0 to 59"},
        {{"--headless", "--autoplay"}, "--autoplay needs a value"},
        {{"--headless", "--autoplay", "3", "--speed", "slow"}, "--speed is human or fast, not \"slow\""},
        {{"--autoplay", "3"}, "--autoplay needs --headless"},
        {{"--headless", "--autoplay", "3", "--script", "x.txt"}, "leave out --script"},
        {{"--headless", "--speed", "fast"}, "--speed, --powerups, --input and --player go with --autoplay"},
        {{"--headless", "--input", "gamepad"}, "--speed, --powerups, --input and --player go with --autoplay"},
        {{"--headless", "--autoplay", "3", "--input", "joystick"}, "--input is pointer or gamepad, not \"joystick\""},
    };
    for (const auto& c : cases) {
        auto args = argv(c.args);
        std::string problem;
        EXPECT_FALSE(takeOptions(args, &problem)) << c.problem;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
    // Without --autoplay there is nothing to take, and nothing wrong.
    auto args = argv({"--headless", "--frames", "3"});
    std::string problem;
    EXPECT_FALSE(takeOptions(args, &problem));
    EXPECT_EQ(problem, "");
    // The name and three arguments make 4, so nothing was removed.
    EXPECT_EQ(args.size(), 4u);
}

}  // namespace
