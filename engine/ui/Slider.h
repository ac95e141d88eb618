#pragma once
// A horizontal slider: a value from 0 to 1 along the object's rectangle. A press, or a
// drag, puts the value where the pointer is; StepUp and StepDown (for buttons beside
// it, which a controller or the keyboard can reach) move it by `step`. A filled image
// and a handle show the value; onValueChanged runs on every change.
#include "engine/base/Ref.h"
#include "engine/scene/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Slider : public Component, public PointerDownHandler, public DragHandler {
    TR_COMPONENT(Slider)
public:
    float value = 1;
    float step = 0.1f;
    Ref<Image> fill;
    Ref<SceneObject> handle;
    Event onValueChanged;

    // Clamped to 0..1; the look follows and onValueChanged runs when the value changed.
    void setValue(float v);
    // The same without telling anyone (a dialog showing what is saved).
    void setValueWithoutNotify(float v);
    void StepUp() { setValue(value + step); }
    void StepDown() { setValue(value - step); }

    void onStart() override { showValue(); }
    bool wantsUpdate() const override { return false; }
    void onPointerDown(const PointerEvent& e) override { setFromPoint(e.position); }
    void onDrag(const PointerEvent& e) override { setFromPoint(e.position); }

private:
    void setFromPoint(Vec2 canvasPoint);
    void showValue();
};

}  // namespace engine
