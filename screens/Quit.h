#pragma once
// The quit dialog. Yes ends the program on the desktop; in the browser, where a
// page cannot close itself, it goes back to the main menu.
#include "core/BaseMenu.h"

class Quit : public BaseMenu {
    TR_COMPONENT(Quit)
public:
    void onStart() override;
    bool wantsUpdate() const override { return false; }

    void YesClicked();
    void NoClicked();
};
