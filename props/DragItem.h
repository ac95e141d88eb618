#pragma once
// What the cash machine's and the counter's draggable items share: the canvas they are
// dragged over, following the pointer, and the jump back to where the drag began at the
// end of every drag (a drop has usually hidden the item by then). A drop is each kind's
// own: it works by contact while the finger is still down.
#include "engine/scene/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/TriggerArea.h"

class DragItem : public engine::Component, public engine::DragHandler, public engine::TriggerListener {
    TR_COMPONENT(DragItem)
public:
    engine::Vec2 pos{0, 0};
    engine::Ref<engine::Canvas> myCanvas;
    engine::Vec3 startPosition{0, 0, 0};

    void onStart() override;
    bool wantsUpdate() const override { return false; }
    void onBeginDrag(const engine::PointerEvent& e) override;
    void onDrag(const engine::PointerEvent& e) override;
    void onEndDrag(const engine::PointerEvent& e) override;
    void onTriggerEnter(engine::TriggerArea& other) override = 0;

protected:
    // Whether the item keeps its own depth while it follows the pointer (else it goes to
    // the canvas plane).
    virtual bool keepsDepth() const = 0;
};
