#pragma once
// A character's walk: the same move as TransitionMove under its own type. Every
// customer figure carries two, walk in and walk out, in that order.
#include "presentation/MoveTween.h"

class CharacterMove : public MoveTween {
    TR_COMPONENT(CharacterMove)
};
