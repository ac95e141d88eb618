#pragma once
// The pause dialog over a level: resume, home, restart the level, rate. The HUD
// freezes the game before it opens this; every way out but rating sets time going again.
#include <vector>

#include "core/BaseMenu.h"

class Pause : public BaseMenu {
    TR_COMPONENT(Pause)
public:
    void onStart() override;
    bool wantsUpdate() const override { return false; }

    void ResumeClicked();
    void HomeClicked();
    void RestartClicked();
    void RateUsClicked();
};
