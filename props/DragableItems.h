#pragma once
// A draggable card, cash bundle or receipt at the cash machine: the card goes into the
// slot or the bag, the cash and the receipt into the bag.
#include "props/DragItem.h"

class DragableItems : public DragItem {
    TR_COMPONENT(DragableItems)
public:
    void onTriggerEnter(engine::TriggerArea& other) override;

protected:
    bool keepsDepth() const override { return false; }
};
