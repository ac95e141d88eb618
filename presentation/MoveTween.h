#pragma once
// What TransitionMove and CharacterMove share: a tween of the anchored position of the
// object's UI rectangle. They are two types so that a character's walk tweens can be
// found apart from its other move tweens.
#include "presentation/BaseTween.h"

class MoveTween : public TransitionTween<engine::Vec2> {
public:
    using TransitionTween::playForward;
    using TransitionTween::playReverse;

    void resetPositionToBegin() { writeValue(from); }
    void resetPositionToEnd() { writeValue(to); }

    void onCreate() override { rectTransform_ = &rect(); }

protected:
    void writeValue(const engine::Vec2& v) override { moved().anchoredPosition = v; }
    bool ignoresCompletionFault() const override { return true; }

private:
    engine::RectTransform& moved() { return rectTransform_ ? *rectTransform_ : rect(); }
    engine::RectTransform* rectTransform_ = nullptr;
};

template <class T>
void reflectMoveTween(engine::TypeBuilder<T>& t) {
    reflectTweenHead(t);
    reflectTweenTail(t);
    t.op("playForward", &T::playForward);
    t.op("playReverse", &T::playReverse);
    t.op("resetPositionToBegin", &T::resetPositionToBegin);
    t.op("resetPositionToEnd", &T::resetPositionToEnd);
}
