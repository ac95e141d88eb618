/*
 * Maps linear progress to eased progress with one closed-form curve per enumerator and keeps no
 * state. The bounce curves share one piecewise parabola: the In form is the Out form run backwards
 * and flipped, and the InOut form fits one of each into half the range. Progress is not clamped.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

float outBounce(float p) {
    // Four parabolic hops, each lower than the last, landing at 1.
    constexpr float k = 7.5625f, w = 2.75f;
    if (p < 1 / w) return k * p * p;
    if (p < 2 / w) {
        // Centres the hop on its lowest point. At p = 1/2.75 the shifted value is -0.5/2.75, and k
        // times its square is 0.25, so the hop starts at 0.25 + 0.75 = 1, where the previous one
        // ended.
        p -= 1.5f / w;
        return k * p * p + 0.75f;
    }
    if (p < 2.5f / w) {
        p -= 2.25f / w;
        return k * p * p + 0.9375f;
    }
    p -= 2.625f / w;
    return k * p * p + 0.984375f;
}

float inBounce(float p) { return 1 - outBounce(1 - p); }

}  // namespace

float applyEase(Ease ease, float p) {
    switch (ease) {
        case Ease::Linear: return p;
        case Ease::InQuad: return p * p;
        case Ease::OutQuad: return p * (2 - p);
        case Ease::InOutQuad: return p < 0.5f ? 2 * p * p : -1 + (4 - 2 * p) * p;
        case Ease::InCubic: return p * p * p;
        case Ease::OutCubic: {
            float q = p - 1;
            return q * q * q + 1;
        }
        case Ease::InOutCubic: {
            if (p < 0.5f) return 4 * p * p * p;
            float q = 2 * p - 2;
            return 0.5f * q * q * q + 1;
        }
        case Ease::InSine: return 1 - std::cos(p * kPi / 2);
        case Ease::OutSine: return std::sin(p * kPi / 2);
        case Ease::InOutSine: return 0.5f * (1 - std::cos(p * kPi));
        case Ease::InBounce: return inBounce(p);
        case Ease::OutBounce: return outBounce(p);
        case Ease::InOutBounce: return p < 0.5f ? 0.5f * inBounce(2 * p) : 0.5f * outBounce(2 * p - 1) + 0.5f;
    }
    return p;
}

}  // namespace engine
