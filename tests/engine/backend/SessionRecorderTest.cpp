/*
 * Checks that a recorded session, read back by the script parser, gives the same events, seed and
 * number of frames. The recorder writes text, so each test goes the whole way round: write, parse,
 * compare.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/backend/Runtime.h"
#include "engine/backend/SessionRecorder.h"
#include "engine/backend/headless/Script.h"

namespace {

using namespace engine;

// The frames a parsed wait steps, as the script runner counts them.
long framesOf(const Script& s) {
    long n = 0;
    // Seconds are a float, so the quotient can land a hair off a whole number; it is rounded,
    // since cutting it off could lose a frame.
    for (const auto& c : s.commands)
        if (c.verb == ScriptVerb::Wait) n += std::lround(double(c.seconds) / double(Runtime::kFixedStep));
    return n;
}

TEST(SessionRecorderTest, WaitsReadBackAsExactlyTheFramesWritten) {
    // One wait takes at most 3600 s, which is 216000 frames at 60 a second. The values on both
    // sides of that show where a second line is needed, and 1000003 needs at least five.
    for (long frames : {1L, 7L, 59L, 60L, 61L, 3599L, 215999L, 216000L, 216001L, 1000003L}) {
        std::string error;
        auto s = parseScript(SessionRecorder::waitLines(frames), "w.txt", &error);
        ASSERT_TRUE(s) << error;
        EXPECT_EQ(framesOf(*s), frames);
    }
}

TEST(SessionRecorderTest, EventsKeysAndTheSeedReadBackAsTheyWereGiven) {
    auto file = std::filesystem::temp_directory_path() /
                ("tr-recorder-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".txt");
    SessionRecorder r;
    std::string problem;
    // The largest 64-bit unsigned number, which a signed integer or a double on the way would not
    // keep.
    ASSERT_TRUE(r.open(file, 18446744073709551615ull, &problem)) << problem;
    r.pointer(PointerPhase::Down, {0.1f, -333.333f}, 0);  // before the first frame: replays after it
    // Six fixed decimals would turn 1e-7 into zero, so the numbers must be written with enough
    // digits to read back as the same float.
    r.pointer(PointerPhase::Move, {1e-7f, 12345.678f}, 3);
    r.pointer(PointerPhase::Up, {-0.0f, 5}, 3);
    r.pointer(PointerPhase::Cancel, {}, 4);
    // The quote, the hash and the backslash have a meaning in the script language, so they come
    // back only if the recorder quotes them.
    for (const char* key : {"A", "Enter", "\"", "#", "\\", "-"}) r.key(key, 5);
    r.finish(70);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(file);

    std::string error;
    auto s = parseScript(text.str(), "rec.txt", &error);
    ASSERT_TRUE(s) << error << "\n" << text.str();
    EXPECT_EQ(scriptSeed(*s), 18446744073709551615ull);
    std::vector<std::string> presses;
    std::vector<Vec2> points;
    for (const auto& c : s->commands) {
        if (c.verb == ScriptVerb::Press) presses.push_back(c.args[0]);
        // A cancel has no point, which leaves three from the four pointer events.
        if (c.verb == ScriptVerb::Pointer && c.args[0] != "cancel") points.push_back({c.x, c.y});
    }
    EXPECT_EQ(presses, (std::vector<std::string>{"A", "Enter", "\"", "#", "\\", "-"}));
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].y, -333.333f);
    EXPECT_EQ(points[1].x, 1e-7f);
    EXPECT_EQ(points[1].y, 12345.678f);
    // Frames 1 -> 70 in all: the script starts after the first.
    EXPECT_EQ(framesOf(*s), 69);
}

}  // namespace
