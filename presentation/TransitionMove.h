#pragma once
// Moves the object's UI rectangle (its anchored position) from `from` to `to`.
#include "presentation/MoveTween.h"

class TransitionMove : public MoveTween {
    TR_COMPONENT(TransitionMove)
};
