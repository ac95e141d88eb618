/*
 * Compares the engine's random arithmetic with the standard library's distributions, draw by draw,
 * and then checks the edges of its ranges. Random::below takes its raw 64-bit numbers through a
 * function pointer and an opaque state pointer, which draw() fills with a Mersenne Twister.
 */
#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <random>

namespace {

uint64_t draw(void* g) { return (*static_cast<std::mt19937_64*>(g))(); }

// A seed gives the same numbers in every front end, and the same as runs recorded on
// the desktop before: the arithmetic matches the desktop library's distributions.
#ifdef __GLIBCXX__
TEST(Random, MatchesTheDesktopLibrarysDistributions) {
    const int ranges[][2] = {
        {0, 2}, {0, 3}, {0, 7}, {-5, 5}, {1, 61}, {0, 1000}, {100, 100003}, {0, 1 << 30}, {-2147483647 - 1, 2147483647}};
    for (uint64_t seed : {1ull, 7ull, 12345678901ull}) {
        for (const auto& r : ranges) {
            // Both generators start equal and must stay in step: using one raw number more or less
            // than the library would shift the later results.
            std::mt19937_64 ours(seed), theirs(seed);
            std::uniform_int_distribution<int> d(r[0], r[1] - 1);
            for (int i = 0; i < 2000; ++i) {
                // The span is taken in 64 bits because the widest range has 4294967295 values,
                // which overflows int but fits uint32_t.
                int mine = int(int64_t(r[0]) + engine::Random::below(&draw, &ours, uint32_t(int64_t(r[1]) - r[0])));
                ASSERT_EQ(mine, d(theirs)) << "seed " << seed << ", range [" << r[0] << ", " << r[1] << "), draw " << i;
            }
        }
        std::mt19937_64 ours(seed), theirs(seed);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(engine::Random::unit(ours()), u(theirs)) << "seed " << seed << ", draw " << i;
    }
}
#endif

TEST(Random, StaysInsideItsRanges) {
    EXPECT_LT(engine::Random::unit(~0ull), 1.0f);
    EXPECT_EQ(engine::Random::unit(0), 0.0f);
    engine::Random::seed(3);
    for (int i = 0; i < 1000; ++i) {
        int v = engine::Random::range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
    }
    // An empty or reversed range gives its lower bound.
    EXPECT_EQ(engine::Random::range(5, 5), 5);
    EXPECT_EQ(engine::Random::range(5, 2), 5);
}

}  // namespace
