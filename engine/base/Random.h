#pragma once
// Uniform random integers for the game. One generator for the whole run,
// seeded from --seed in headless runs so that scripted play is repeatable.
#include <cstdint>

namespace engine {

class Random {
public:
    static void seed(uint64_t seed);
    // A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    // A float in [0, 1).
    static float value();
};

}  // namespace engine
