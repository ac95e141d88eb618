#pragma once
// Scales the object's UI rectangle (its local scale) from `from` to `to`.
#include "presentation/BaseTween.h"

class TransitionScale : public TransitionTween<engine::Vec3> {
    TR_COMPONENT(TransitionScale)
public:
    using TransitionTween::playForward;
    using TransitionTween::playReverse;
    void resetPositionToBegin() { writeValue(from); }
    void resetPositionToEnd() { writeValue(to); }

    void onCreate() override { transform_ = &rect(); }

protected:
    void writeValue(const engine::Vec3& v) override { (transform_ ? *transform_ : rect()).localScale = v; }

private:
    engine::RectTransform* transform_ = nullptr;
};
