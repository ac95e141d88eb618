#pragma once
// Fades the object's visual: only the alpha of its colour changes. The visual is the
// first present of its UI image, sprite and UI text, else its group opacity.
#include "presentation/BaseTween.h"

class TransitionAlpha : public TransitionTween<float> {
    TR_COMPONENT(TransitionAlpha)
public:
    bool useDelayInLoop = false;

    TransitionAlpha() {
        from = 1;
        to = 0;
    }

    using TransitionTween::playForward;
    using TransitionTween::playReverse;
    void resetAlphaToBegin() { writeValue(from); }
    void resetAlphaToEnd() { writeValue(to); }

    // The resolved visual's colour; a group opacity reads as (0, 0, 0, alpha).
    // Fails when the object has none of the four.
    engine::Color target() const;
    void setTarget(const engine::Color& c);

    void onCreate() override;

protected:
    void writeValue(const float& alpha) override;
    bool waitsBeforeEveryLeg() const override { return useDelayInLoop; }

private:
    void lookUp();
    bool lookedUp_ = false;
    engine::Ref<engine::Image> image_;
    engine::Ref<engine::SpriteRenderer> spRend_;
    engine::Ref<engine::Text> text_;
    engine::Ref<engine::CanvasGroup> canvasGroup_;
    engine::Color temp_;
};
