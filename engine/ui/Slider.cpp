/*
 * Turns pointer positions and step calls into a clamped, rounded value and redraws the fill and
 * handle from it. The setters share setValueWithoutNotify; setValue adds the event.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/scene/Reflect.h"
#include "engine/scene/SceneObject.h"

namespace engine {

TR_REFLECT(Slider, Component) {
    t.field("value", &Slider::value);
    t.field("step", &Slider::step);
    t.field("fill", &Slider::fill);
    t.field("handle", &Slider::handle);
    t.field("onValueChanged", &Slider::onValueChanged);
    t.op("StepUp", &Slider::StepUp);
    t.op("StepDown", &Slider::StepDown);
}

namespace {
// Steps of a tenth land on tenths, not on 0.30000001.
float tidy(float v) {
    v = v < 0 ? 0 : v > 1 ? 1 : v;
    return std::round(v * 1000.0f) / 1000.0f;
}
}  // namespace

void Slider::setValueWithoutNotify(float v) {
    value = tidy(v);
    showValue();
}

void Slider::setValue(float v) {
    float before = value;
    setValueWithoutNotify(v);
    // Compared after rounding: a drag from 0.5 to 0.5004 rounds back to 0.5 and raises nothing.
    if (value != before) onValueChanged.invoke();
}

void Slider::setFromPoint(Vec2 p) {
    Rect r = object().rect().worldRect();
    // Without a width there is no position to divide out, so the value stays as it was.
    if (r.w <= 0) return;
    setValue((p.x - r.x) / r.w);
}

void Slider::showValue() {
    if (Image* f = fill.get()) f->fillAmount = value;
    if (SceneObject* h = handle.get()) {
        Rect r = object().rect().worldRect();
        h->rect().setWorldPosition({r.x + r.w * value, r.y + r.h * 0.5f});
    }
}

}  // namespace engine
