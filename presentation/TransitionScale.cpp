/*
 * Registers the scale tween for reflection, with its play and reset operations.
 */
#include "presentation/TransitionScale.h"

TR_REFLECT(TransitionScale, BaseTween) {
    reflectTweenHead(t);
    reflectTweenTail(t);
    t.op("playForward", &TransitionScale::playForward);
    t.op("playReverse", &TransitionScale::playReverse);
    // Despite the names, both resets write localScale, not a position.
    t.op("resetPositionToBegin", &TransitionScale::resetPositionToBegin);
    t.op("resetPositionToEnd", &TransitionScale::resetPositionToEnd);
}
