#pragma once
// Easing curves by name: progress 0..1 in, eased progress out (0 at 0, 1 at 1; the
// bounce and back curves leave 0..1 on the way).
#include "engine/reflect/FieldTraits.h"

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBounce,
    OutBounce,
    InOutBounce,
};

float applyEase(Ease ease, float progress);

}  // namespace engine

TR_ENUM_NAMES(engine::Ease, "Linear", "InQuad", "OutQuad", "InOutQuad", "InCubic", "OutCubic", "InOutCubic", "InSine", "OutSine",
              "InOutSine", "InBounce", "OutBounce", "InOutBounce");
