/*
 * Publishes the fields and operations common to the screens under the names the scene uses, and
 * supplies the default handlers for the scene's buttons.
 */
#include "core/BaseMenu.h"

#include "core/MenuManager.h"

TR_REFLECT(BaseMenu, engine::Component) {
    t.field("state", &BaseMenu::state);
    t.field("isPopup", &BaseMenu::isPopup);
    t.field("baseButtonsMenu", &BaseMenu::baseButtonsMenu);
    t.op("BackBtnPressed", &BaseMenu::BackBtnPressed);
    t.op("NextButtonPressed", &BaseMenu::NextButtonPressed);
    t.op("MenuWillAppear", &BaseMenu::MenuWillAppear);
    t.op("MenuDidAppear", &BaseMenu::MenuDidAppear);
    t.op("MenuWillDisappear", &BaseMenu::MenuWillDisappear);
    t.op("MenuDidDisappear", &BaseMenu::MenuDidDisappear);
}

// Goes through the menu manager because the navigation stack decides which screen closes, not the
// button's own screen.
void BaseMenu::BackBtnPressed() { MenuManager::require().PopMenu(); }

void BaseMenu::NextButtonPressed() {}
