#include "screens/Pause.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "presentation/SoundManager.h"
#include "screens/ScreenActions.h"
#include "screens/ScreenNavigation.h"
#include "services/CustomAnalytics.h"

TR_REFLECT(Pause, BaseMenu) {
    t.op("ResumeClicked", &Pause::ResumeClicked);
    t.op("HomeClicked", &Pause::HomeClicked);
    t.op("RestartClicked", &Pause::RestartClicked);
    t.op("RateUsClicked", &Pause::RateUsClicked);
}

std::vector<GameState> Pause::restartScreens(GameState family) {
    switch (family) {
        // The shop is the second half of an ATM level: the level starts again at the ATM.
        case GameState::ATM:
        case GameState::Shopping: return {GameState::ATM, GameState::HUD, GameState::LevelTarget};
        case GameState::Gameplay:
        case GameState::TokenSelection: return {GameState::Gameplay, GameState::HUD, GameState::LevelTarget};
        default: return {};
    }
}

void Pause::onStart() {
    CustomAnalytics::logDesignEvent("Pause_Dialogue_Open");
    screens::placeAtDepth(*this, screens::kDialogDepth);
    if (SoundManager* s = SoundManager::Instance()) s->LowerVolume();
}

void Pause::ResumeClicked() {
    CustomAnalytics::logDesignEvent("Pause_Resume");
    screens::setTimeScale(1);
    screens::playClick();
    // The volumes stay lowered until the next RaiseVolume.
    MenuManager::require().PopMenu();
}

void Pause::HomeClicked() {
    CustomAnalytics::logDesignEvent("Pause_Home");
    screens::setTimeScale(1);
    GameManager::require().customers.clear();
    if (SoundManager* s = SoundManager::Instance()) s->RaiseVolume();
    screens::playClick();
    homeToLevelMap();
    screens::requestInterstitial();
}

void Pause::RestartClicked() {
    CustomAnalytics::logDesignEvent("Pause_Restart");
    screens::setTimeScale(1);
    GameManager& gm = GameManager::require();
    gm.customers.clear();
    if (SoundManager* s = SoundManager::Instance()) s->RaiseVolume();
    screens::playClick();
    MenuManager& menus = MenuManager::require();
    menus.PopMenu();  // this dialog
    // The computer screen may lie over the HUD (paused from its own button): it goes too.
    const NavigationStack& stack = menus.navigationStack;
    if (std::find(stack.begin(), stack.end(), GameState::HUD) != stack.end())
        while (!stack.empty() && stack.back() != GameState::HUD) menus.PopMenu();
    menus.PopMenu();  // the HUD
    for (GameState g : restartScreens(gm.previousState2)) menus.PushMenu(g);
    screens::requestInterstitial();
}

void Pause::RateUsClicked() {
    screens::playClick();
    MenuManager::require().PushMenu(GameState::RateUs);
}
