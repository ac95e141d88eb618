/*
 * Turns a press on a mode button into the current category and a level map pushed over this
 * screen, and sends Back to the main menu.
 */
#include "screens/ModeSelection.h"

#include <string>

#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "presentation/SoundCalls.h"
#include "presentation/SoundManager.h"
#include "screens/ScreenNavigation.h"
#include "services/AdRequests.h"
#include "services/CustomAnalytics.h"

TR_REFLECT(ModeSelection, BaseMenu) {
    t.op("ModeButtonClicked", &ModeSelection::ModeButtonClicked);
    t.op("BackButtonCallBack", &ModeSelection::BackButtonCallBack);
}

void ModeSelection::ModeButtonClicked(int modeNumber) {
    sounds::oneShot(&SoundManager::buttonclick);
    // Stored before the push, so the choice is in place when the level map opens.
    GameManager::require().currentCategory = modeNumber;
    MenuManager::require().PushMenu(GameState::LevelSelection);
    // Mode 2 logs "Mode_2_Selected".
    CustomAnalytics::logDesignEvent("Mode_" + std::to_string(modeNumber) + "_Selected");
    ads::ShowGenericVideoAd();
}

void ModeSelection::BackButtonCallBack() {
    sounds::oneShot(&SoundManager::buttonclick);
    backToMainMenu();
}
