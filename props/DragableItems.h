#pragma once
// A draggable card, cash bundle or receipt at the cash machine. A drop works by
// contact while the finger is still down; at the end of every drag the item jumps
// back to where the drag began.
#include "engine/scene/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/TriggerArea.h"

class DragableItems : public engine::Component, public engine::DragHandler, public engine::TriggerListener {
    TR_COMPONENT(DragableItems)
public:
    engine::Vec2 pos{0, 0};
    engine::Ref<engine::Canvas> myCanvas;
    engine::Vec3 startPosition{0, 0, 0};

    void onStart() override;
    bool wantsUpdate() const override { return false; }
    void onBeginDrag(const engine::PointerEvent& e) override;
    void onDrag(const engine::PointerEvent& e) override;
    void onEndDrag(const engine::PointerEvent& e) override;
    void onTriggerEnter(engine::TriggerArea& other) override;
};
