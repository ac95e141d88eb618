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
#ifdef __EMSCRIPTEN__
    MenuManager::require().PopMenuToState(GameState::MainMenu);
#else
    engine::Application::quit();
#endif
}

void Quit::NoClicked() {
    screens::playClick();
    MenuManager::require().PopMenu();
}
