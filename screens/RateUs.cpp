/*
 * Offers the store page: yes opens the link and closes the dialog, no just closes it, and either
 * way the screen underneath comes back.
 */
#include "screens/RateUs.h"

#include "core/MenuManager.h"
#include "services/DeploymentSettings.h"
#include "engine/device/WebOpener.h"
#include "screens/ScreenActions.h"

TR_REFLECT(RateUs, BaseMenu) {
    t.field("rateUsURL", &RateUs::rateUsURL);
    t.op("YesClicked", &RateUs::YesClicked);
    t.op("NoClicked", &RateUs::NoClicked);
}

void RateUs::onCreate() {
    // An address set in the scene wins over the one in the settings.
    if (rateUsURL.empty()) rateUsURL = services::DeploymentSettings::current().links.rateUs;
}

void RateUs::onStart() { screens::placeAtDepth(*this, screens::kDialogDepth); }

void RateUs::YesClicked() {
    engine::WebOpener::open(rateUsURL);
    MenuManager::require().PopMenu();
}

void RateUs::NoClicked() {
    screens::playClick();
    MenuManager::require().PopMenu();
}
