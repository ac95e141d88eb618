#include "engine/base/Random.h"

#include "engine/base/InForce.h"

namespace engine {
namespace {
std::mt19937_64& generator() { return InForce<RandomState>::get().generator; }
}  // namespace

void Random::seed(uint64_t s) { generator().seed(s); }

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(generator());
}

float Random::value() {
    std::uniform_real_distribution<float> d(0.0f, 1.0f);
    return d(generator());
}

}  // namespace engine
