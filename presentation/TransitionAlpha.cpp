/*
 * Fades an object by rewriting the alpha of its visual. Each value passes through writeValue,
 * which reads the colour with target, replaces the alpha and hands it to setTarget. Both choose
 * the visual in the same order, from references that lookUp gathers.
 */
#include "presentation/TransitionAlpha.h"

TR_REFLECT(TransitionAlpha, BaseTween) {
    reflectTweenHead(t);
    t.field("useDelayInLoop", &TransitionAlpha::useDelayInLoop);
    reflectTweenTail(t);
    t.op("playForward", &TransitionAlpha::playForward);
    t.op("playReverse", &TransitionAlpha::playReverse);
    t.op("resetAlphaToBegin", &TransitionAlpha::resetAlphaToBegin);
    t.op("resetAlphaToEnd", &TransitionAlpha::resetAlphaToEnd);
}

void TransitionAlpha::onCreate() { lookUp(); }

void TransitionAlpha::lookUp() {
    // Set even when nothing was found, so a visual added later is not noticed unless lookUp runs
    // again.
    lookedUp_ = true;
    image_ = engine::Ref<engine::Image>(getComponent<engine::Image>());
    spRend_ = engine::Ref<engine::SpriteRenderer>(getComponent<engine::SpriteRenderer>());
    text_ = engine::Ref<engine::Text>(getComponent<engine::Text>());
    canvasGroup_ = engine::Ref<engine::CanvasGroup>(getComponent<engine::CanvasGroup>());
}

engine::Color TransitionAlpha::target() const {
    // A reset can arrive before onCreate, so the lookup also happens on first use. The cast is
    // needed because this method is const and lookUp fills the cache.
    if (!lookedUp_) const_cast<TransitionAlpha*>(this)->lookUp();
    if (engine::Graphic* g = firstVisual(image_, spRend_, text_)) return g->color;
    // A group has no colour of its own; setTarget writes back only the alpha.
    if (engine::CanvasGroup* cg = canvasGroup_.get()) return {0, 0, 0, cg->alpha};
    throw std::runtime_error("TransitionAlpha on " + object().path() + ": no image, sprite, text or canvas group to fade");
}

void TransitionAlpha::setTarget(const engine::Color& c) {
    if (!lookedUp_) lookUp();
    if (engine::Graphic* g = firstVisual(image_, spRend_, text_)) {
        g->color = c;
        return;
    }
    if (engine::CanvasGroup* cg = canvasGroup_.get()) {
        cg->alpha = c.a;
        return;
    }
    throw std::runtime_error("TransitionAlpha on " + object().path() + ": no image, sprite, text or canvas group to fade");
}

void TransitionAlpha::writeValue(const float& alpha) {
    // Read afresh for each value, so a tint changed by other code during the fade is kept.
    temp_ = target();
    temp_.a = alpha;
    setTarget(temp_);
}
