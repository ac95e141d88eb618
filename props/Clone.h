#pragma once
// A note button of the counter's cash tray. A tap sends a copy of the note flying (to
// the register for the customer's notes, to the customer for the bank's); the amount
// counts down when the copy lands, and a note that no longer fits what is left to move,
// counting the copies still in the air, is refused.
#include "engine/scene/Reflect.h"
#include "engine/scene/SceneObject.h"

class Clone : public engine::Component {
    TR_COMPONENT(Clone)
public:
    int value = 0;
    engine::Ref<engine::SceneObject> clone;

    bool wantsUpdate() const override { return false; }

    void ToRegister();
    void ToCustomer();
    void CloneAndMove();
    void DepositUpdate();
    void CashUpdate();
};
