/*
 * Registers the z-rotation tween for reflection, adding its own loop-delay flag between the shared
 * head and tail.
 */
#include "presentation/TransitionRotate.h"

TR_REFLECT(TransitionRotate, BaseTween) {
    reflectTweenHead(t);
    // waitsBeforeEveryLeg() returns this flag.
    t.field("useDelayInLoop", &TransitionRotate::useDelayInLoop);
    reflectTweenTail(t);
    t.op("playForward", &TransitionRotate::playForward);
    t.op("playReverse", &TransitionRotate::playReverse);
    t.op("resetAlphaToBegin", &TransitionRotate::resetAlphaToBegin);
    t.op("resetAlphaToEnd", &TransitionRotate::resetAlphaToEnd);
}
