/*
 * Registers the walk tween with reflection through the list that MoveTween.h shares.
 */
#include "presentation/CharacterMove.h"

TR_REFLECT(CharacterMove, BaseTween) { reflectMoveTween(t); }
