#pragma once
// Uniform random integers for the game. One generator for the whole run (the
// runtime's), seeded from --seed in headless runs so that scripted play is repeatable.
#include <cstdint>
#include <random>

namespace engine {

// A run's generator; the one in force (InForce) serves the calls below.
struct RandomState {
    std::mt19937_64 generator{std::random_device{}()};
};

class Random {
public:
    static void seed(uint64_t seed);
    // A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    // A float in [0, 1).
    static float value();

    // The arithmetic under both, given the generator's draws: a whole number below span
    // (1 and up) from as many 64-bit draws as it takes, and a float in [0, 1) from one.
    static uint32_t below(uint64_t (*next)(void*), void* state, uint32_t span);
    static float unit(uint64_t draw);
};

}  // namespace engine
