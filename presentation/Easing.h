#pragma once
// The transition tweens' curves and the types that choose them.
#include "engine/reflect/FieldTraits.h"
#include "engine/base/Math.h"

enum class TweenType { Once = 0, Loop = 1, PingPong = 2 };
enum class EaseType { Linear = 0, EaseInQuad = 1, EaseOutQuad = 2 };

TR_ENUM_NAMES(TweenType, "Once", "Loop", "PingPong");
TR_ENUM_NAMES(EaseType, "Linear", "EaseInQuad", "EaseOutQuad");

// The quadratic easing equations over (t: time, b: begin, c: change, d: duration),
// drawn from the tween facility's curves. t is not clamped: outside 0..d the curve goes on.
class Easing {
public:
    static float changeValue(float from, float to, float t, float d, EaseType type);
    static engine::Vec2 changeVector2(engine::Vec2 from, engine::Vec2 to, float t, float d, EaseType type);
    static engine::Vec3 changeVector3(engine::Vec3 from, engine::Vec3 to, float t, float d, EaseType type);

    static float Linear(float t, float b, float c, float d);
    static float EaseInQuad(float t, float b, float c, float d);
    static float EaseOutQuad(float t, float b, float c, float d);
};
