#pragma once
// Recolours the object's visual, all four channels: the first present of its UI image,
// sprite and UI text.
#include "presentation/BaseTween.h"

class TransitionColor : public TransitionTween<engine::Color> {
    TR_COMPONENT(TransitionColor)
public:
    void resetColorToBegining() { writeValue(from); }
    void resetColorToEnd() { writeValue(to); }

    // Fails when the object has none of the three visuals.
    engine::Color target() const;
    void setTarget(const engine::Color& c);

    void onCreate() override;

protected:
    void writeValue(const engine::Color& c) override;

private:
    void lookUp();
    engine::Graphic& visual() const;
    bool lookedUp_ = false;
    engine::Ref<engine::Image> image_;
    engine::Ref<engine::SpriteRenderer> spRend_;
    engine::Ref<engine::Text> text_;
    engine::Color temp_;
};
