#include "presentation/BaseButtonsMenu.h"

#include "engine/base/Log.h"

TR_REFLECT(BaseButtonsMenu, engine::Component) {
    t.field("isNextButtonVisible", &BaseButtonsMenu::isNextButtonVisible);
    t.field("isBackButtonVisible", &BaseButtonsMenu::isBackButtonVisible);
    t.field("MenuButton", &BaseButtonsMenu::MenuButton);
    t.field("HomeButton", &BaseButtonsMenu::HomeButton);
    t.field("ReplayButton", &BaseButtonsMenu::ReplayButton);
    t.field("SoundButton", &BaseButtonsMenu::SoundButton);
    t.field("backButton", &BaseButtonsMenu::backButton);
    t.field("nextButton", &BaseButtonsMenu::nextButton);
    t.op("OnMenuButtonClicked", &BaseButtonsMenu::OnMenuButtonClicked);
    t.op("toogleEnable", &BaseButtonsMenu::toogleEnable);
    t.op("showNextButton", &BaseButtonsMenu::showNextButton);
    t.op("OnHomeButtonClicked", &BaseButtonsMenu::OnHomeButtonClicked);
    t.op("OnReplayButtonClicked", &BaseButtonsMenu::OnReplayButtonClicked);
    t.op("OnSoundButtonClicked", &BaseButtonsMenu::OnSoundButtonClicked);
}

void BaseButtonsMenu::applyButtonVisibility() {
    if (!isBackButtonVisible && backButton) backButton->setActive(false);
    if (!isNextButtonVisible && nextButton) nextButton->setActive(false);
}

void BaseButtonsMenu::onStart() {
    isMenuExpanded = false;
    isEnable = true;
    applyButtonVisibility();
}

void BaseButtonsMenu::onDisable() {
    // Collapse an open bar when the screen goes away, then hide back and next again. An
    // animation cut short by the disable may never call toogleEnable, or call it late, so
    // the bar comes back collapsed with its menu button live, and a late call is dropped.
    isMenuExpanded = false;
    isEnable = true;
    if (awaitingToggle_) staleToggle_ = true;
    awaitingToggle_ = false;
    applyButtonVisibility();
}

void BaseButtonsMenu::OnMenuButtonClicked() {
    if (!isEnable) return;  // dead until the open/close animation calls toogleEnable
    isEnable = false;
    isMenuExpanded = !isMenuExpanded;
    awaitingToggle_ = true;
}

void BaseButtonsMenu::toogleEnable() {
    if (staleToggle_ && !awaitingToggle_) {
        staleToggle_ = false;
        return;
    }
    isEnable = !isEnable;
    awaitingToggle_ = false;
}

void BaseButtonsMenu::showNextButton() {
    if (nextButton) nextButton->setActive(true);
}

void BaseButtonsMenu::OnHomeButtonClicked() { engine::logInfo("BaseButtonsMenu: home button"); }

void BaseButtonsMenu::OnReplayButtonClicked() { engine::logInfo("BaseButtonsMenu: replay button"); }

void BaseButtonsMenu::OnSoundButtonClicked() { engine::logInfo("BaseButtonsMenu: sound button"); }
