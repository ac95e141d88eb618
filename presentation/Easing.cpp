#include "presentation/Easing.h"

float Easing::Linear(float t, float b, float c, float d) { return c * t / d + b; }

float Easing::EaseInQuad(float t, float b, float c, float d) {
    float u = t / d;
    return c * u * u + b;
}

float Easing::EaseOutQuad(float t, float b, float c, float d) {
    float u = t / d;
    return -c * u * (u - 2) + b;
}

float Easing::changeValue(float from, float to, float t, float d, EaseType type) {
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
    return {changeValue(from.x, to.x, t, d, type), changeValue(from.y, to.y, t, d, type),
            changeValue(from.z, to.z, t, d, type)};
}
