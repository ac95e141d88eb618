/*
 * Publishes the colour tween's members for reflection and applies its colours to one visual
 * component. Reads and writes both go through visual(), which picks from the references that
 * lookUp() caches.
 */
#include "presentation/TransitionColor.h"

TR_REFLECT(TransitionColor, BaseTween) {
    reflectTweenHead(t);
    reflectTweenTail(t);
    t.op("resetColorToBegining", &TransitionColor::resetColorToBegining);
    t.op("resetColorToEnd", &TransitionColor::resetColorToEnd);
}

void TransitionColor::onCreate() { lookUp(); }

void TransitionColor::lookUp() {
    // Set whatever the search finds, so visual() does not search again by itself.
    lookedUp_ = true;
    image_ = engine::Ref<engine::Image>(getComponent<engine::Image>());
    spRend_ = engine::Ref<engine::SpriteRenderer>(getComponent<engine::SpriteRenderer>());
    text_ = engine::Ref<engine::Text>(getComponent<engine::Text>());
}

engine::Graphic& TransitionColor::visual() const {
    // Covers a call arriving before onCreate(); the const_cast lets the const target() fill the
    // cache.
    if (!lookedUp_) const_cast<TransitionColor*>(this)->lookUp();
    if (engine::Graphic* g = firstVisual(image_, spRend_, text_)) return *g;
    throw std::runtime_error("TransitionColor on " + object().path() + ": no image, sprite or text to colour");
}

engine::Color TransitionColor::target() const { return visual().color; }

void TransitionColor::setTarget(const engine::Color& c) { visual().color = c; }

void TransitionColor::writeValue(const engine::Color& c) {
    temp_ = c;
    setTarget(temp_);
}
