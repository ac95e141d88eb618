/*
 * Evaluates the transition tweens' curves. changeValue turns a start and an end into a start and a
 * change and picks the curve by type; the vector versions run it once per component with the same
 * time and duration.
 */
#include "presentation/Easing.h"

#include "engine/tween/Ease.h"

namespace {
// The curve at t of d, scaled to the change and moved to the start.
float eased(engine::Ease ease, float t, float b, float c, float d) { return c * engine::applyEase(ease, t / d) + b; }
}  // namespace

float Easing::Linear(float t, float b, float c, float d) { return eased(engine::Ease::Linear, t, b, c, d); }
float Easing::EaseInQuad(float t, float b, float c, float d) { return eased(engine::Ease::InQuad, t, b, c, d); }
float Easing::EaseOutQuad(float t, float b, float c, float d) { return eased(engine::Ease::OutQuad, t, b, c, d); }
float Easing::changeValue(float from, float to, float t, float d, EaseType type) {
    // The curves take a change, not an end: 10 to 30 gives c = 20, and Linear at t = 1 of d = 4
    // returns 20 * 0.25 + 10 = 15. d must not be zero, since eased divides by it.
    float c = to - from;
    switch (type) {
        case EaseType::Linear: return Linear(t, from, c, d);
        case EaseType::EaseInQuad: return EaseInQuad(t, from, c, d);
        case EaseType::EaseOutQuad: return EaseOutQuad(t, from, c, d);
    }
    return 0;  // a value outside the enumeration
}

engine::Vec2 Easing::changeVector2(engine::Vec2 from, engine::Vec2 to, float t, float d, EaseType type) {
    return {changeValue(from.x, to.x, t, d, type), changeValue(from.y, to.y, t, d, type)};
}

engine::Vec3 Easing::changeVector3(engine::Vec3 from, engine::Vec3 to, float t, float d, EaseType type) {
    return {changeValue(from.x, to.x, t, d, type), changeValue(from.y, to.y, t, d, type), changeValue(from.z, to.z, t, d, type)};
}
