/*
 * Registers the move tween for reflection, delegating its member list to reflectMoveTween().
 */
#include "presentation/TransitionMove.h"

TR_REFLECT(TransitionMove, BaseTween) { reflectMoveTween(t); }
