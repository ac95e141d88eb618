#include "engine/base/Random.h"

#include <cmath>

#include "engine/base/InForce.h"

namespace engine {
namespace {
std::mt19937_64& generator() { return InForce<RandomState>::get().generator; }
}  // namespace

// The generator's numbers are the same everywhere, but the standard library's
// distributions are each library's own: the desktop's and the browser's would turn one
// seed into different games. These are written out here, as the desktop's library
// computes them, so a seed plays the same in every front end and replays old runs.

void Random::seed(uint64_t s) { generator().seed(s); }

uint32_t Random::below(uint64_t (*next)(void*), void* state, uint32_t span) {
    // Multiply and keep the high half; redraw the few low halves that would favour some results.
    unsigned __int128 product = static_cast<unsigned __int128>(next(state)) * span;
    uint64_t low = static_cast<uint64_t>(product);
    if (low < span) {
        uint64_t threshold = (0 - uint64_t(span)) % span;
        while (low < threshold) {
            product = static_cast<unsigned __int128>(next(state)) * span;
            low = static_cast<uint64_t>(product);
        }
    }
    return static_cast<uint32_t>(product >> 64);
}

float Random::unit(uint64_t draw) {
    float r = float(draw) / 18446744073709551616.0f;  // 2^64
    return r >= 1.0f ? std::nextafter(1.0f, 0.0f) : r;
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    uint32_t span = uint32_t(int64_t(maxExclusive) - int64_t(minInclusive));
    auto next = [](void* g) -> uint64_t { return (*static_cast<std::mt19937_64*>(g))(); };
    return int(int64_t(minInclusive) + below(next, &generator(), span));
}

float Random::value() { return unit(generator()()); }

}  // namespace engine
