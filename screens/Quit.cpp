#include "screens/Quit.h"

#include "core/MenuManager.h"
#include "engine/device/Application.h"
#include "screens/ScreenActions.h"

TR_REFLECT(Quit, BaseMenu) {
    t.op("YesClicked", &Quit::YesClicked);
    t.op("NoClicked", &Quit::NoClicked);
}

void Quit::onStart() { screens::requestInterstitial(); }

void Quit::YesClicked() {
    screens::playClick();
    // In the browser, where a page cannot close itself, the front end starts the game
    // again at its main menu.
    engine::Application::quit();
}

void Quit::NoClicked() {
    screens::playClick();
    MenuManager::require().PopMenu();
}
