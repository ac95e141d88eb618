#pragma once
// Turns the object about z: its world rotation becomes the Euler angles (0, 0, value),
// value in degrees.
#include "presentation/BaseTween.h"

class TransitionRotate : public TransitionTween<float> {
    TR_COMPONENT(TransitionRotate)
public:
    bool useDelayInLoop = false;

    using TransitionTween::playForward;
    using TransitionTween::playReverse;
    // Named like the fade's resets; here they reset the angle.
    void resetAlphaToBegin() { writeValue(from); }
    void resetAlphaToEnd() { writeValue(to); }

    void onCreate() override { transform_ = &rect(); }

protected:
    void writeValue(const float& degrees) override { (transform_ ? *transform_ : rect()).setWorldRotationZ(degrees); }
    bool waitsBeforeEveryLeg() const override { return useDelayInLoop; }

private:
    engine::RectTransform* transform_ = nullptr;
};
