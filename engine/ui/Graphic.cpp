/*
 * Registers the fields of the UI components under string names for reflection, and answers two
 * questions that depend on an object's ancestors: whether a button takes input, and what opacity
 * the groups give an object. Both climb the parent links from the object itself and read the
 * enabled CanvasGroups on the way. Nothing is cached, so a changed group counts at the next call.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/Reflect.h"
#include "engine/scene/SceneObject.h"

namespace engine {

TR_REFLECT(Graphic, Component) {
    t.field("color", &Graphic::color);
    t.field("raycastTarget", &Graphic::raycastTarget);
}

TR_REFLECT(Image, Graphic) {
    t.field("sprite", &Image::sprite);
    t.field("imageType", &Image::imageType);
    t.field("fillMethod", &Image::fillMethod);
    t.field("fillAmount", &Image::fillAmount);
    t.field("fillOrigin", &Image::fillOrigin);
    t.field("fillClockwise", &Image::fillClockwise);
    t.field("preserveAspect", &Image::preserveAspect);
}

TR_REFLECT(SpriteRenderer, Graphic) {
    t.field("sprite", &SpriteRenderer::sprite);
    t.field("flipX", &SpriteRenderer::flipX);
}

TR_REFLECT(Text, Graphic) {
    t.field("text", &Text::text);
    t.field("fontSize", &Text::fontSize);
    t.field("bold", &Text::bold);
    t.field("alignment", &Text::alignment);
    t.field("wrap", &Text::wrap);
    t.field("overflow", &Text::overflow);
    t.field("outlineWidth", &Text::outlineWidth);
    t.field("outlineColor", &Text::outlineColor);
}

TR_REFLECT(CanvasGroup, Component) {
    t.field("alpha", &CanvasGroup::alpha);
    t.field("interactable", &CanvasGroup::interactable);
    t.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

TR_REFLECT(Canvas, Component) { t.field("referenceSize", &Canvas::referenceSize); }

// The held state behind pressed() is not registered, only the settings and the Click operation.
TR_REFLECT(Button, Component) {
    t.field("interactable", &Button::interactable);
    t.field("onClick", &Button::onClick);
    t.field("pressedScale", &Button::pressedScale);
    t.op("Click", &Button::click);
}

void Button::click() { onClick.invoke(); }

// One enabled group with its flag off, on the button's own object or above, is enough for false. A
// disabled group is passed over, whatever its flag says.
bool isInteractable(const Button& b) {
    if (!b.interactable || !b.isActiveAndEnabled()) return false;
    for (const SceneObject* o = &b.object(); o; o = o->parent())
        if (auto* g = o->getComponent<CanvasGroup>())
            if (g->isActiveAndEnabled() && !g->interactable) return false;
    return true;
}

float groupAlpha(const SceneObject& o) {
    float a = 1;
    // Alphas multiply: a group at 0.5 inside another at 0.5 gives 0.25. With no enabled group the
    // result stays 1.
    for (const SceneObject* p = &o; p; p = p->parent())
        if (auto* g = p->getComponent<CanvasGroup>())
            if (g->isActiveAndEnabled()) a *= g->alpha;
    return a;
}

}  // namespace engine
