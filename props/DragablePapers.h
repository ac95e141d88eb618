#pragma once
// A draggable paper, card or bundle at the bank counter: each goes to its own target
// (the card machine, the safe, the customer, the keyboard).
#include "props/DragItem.h"

class DragablePapers : public DragItem {
    TR_COMPONENT(DragablePapers)
public:
    engine::Vec3 currentPosition{0, 0, 0};

    void onDrag(const engine::PointerEvent& e) override;
    void onTriggerEnter(engine::TriggerArea& other) override;

protected:
    bool keepsDepth() const override { return true; }
};
