#pragma once
// The rating dialog: yes opens the game's store page, no closes it.
#include <string>

#include "core/BaseMenu.h"

class RateUs : public BaseMenu {
    TR_COMPONENT(RateUs)
public:
    // Deployment setting; empty takes the address from content/settings.json.
    std::string rateUsURL;

    void onCreate() override;
    void onStart() override;
    bool wantsUpdate() const override { return false; }

    void YesClicked();
    void NoClicked();
};
