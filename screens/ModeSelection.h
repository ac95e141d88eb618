#pragma once
// Chooses the family of levels: 1 the cash machine and shop, 2 the bank counter.
#include "core/BaseMenu.h"

class ModeSelection : public BaseMenu {
    TR_COMPONENT(ModeSelection)
public:
    void ModeButtonClicked(int modeNumber);
    void BackButtonCallBack();
    bool wantsUpdate() const override { return false; }
};
