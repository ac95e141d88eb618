#pragma once
// One parameter set of a transition tween's leg, as the scene writes it:
//   "transitionParams": [ { "duration": 0.4, "delay": 0.2, "easing": "EaseOutQuad" } ]
#include "presentation/Easing.h"

struct TransitionParams {
    float duration = 1;
    float delay = 0;
    EaseType easing = EaseType::Linear;

    template <class V>
    void visitFields(V& v) {
        v("duration", duration);
        v("delay", delay);
        v("easing", easing);
    }
};
