/*
 * Handles the dialog that lies over a frozen level. Resume, home and restart first put the time
 * scale back to 1 and then change the menu stack; rating only pushes another dialog. Home and
 * restart both end the current run, home directly and restart through restartLevel, and both ask
 * for an interstitial once the navigation is done.
 */
#include "screens/Pause.h"

#include <algorithm>

#include "core/GameSession.h"
#include "core/GameManager.h"
#include "core/LevelRun.h"
#include "core/MenuManager.h"
#include "presentation/SoundManager.h"
#include "screens/OutcomeNavigation.h"
#include "screens/ScreenActions.h"
#include "screens/ScreenNavigation.h"
#include "services/CustomAnalytics.h"

TR_REFLECT(Pause, BaseMenu) {
    t.op("ResumeClicked", &Pause::ResumeClicked);
    t.op("HomeClicked", &Pause::HomeClicked);
    t.op("RestartClicked", &Pause::RestartClicked);
    t.op("RateUsClicked", &Pause::RateUsClicked);
}

void Pause::onStart() {
    CustomAnalytics::logDesignEvent("Pause_Dialogue_Open");
    screens::placeAtDepth(*this, screens::kDialogDepth);
    // Paired with the RaiseVolume in HomeClicked and RestartClicked.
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
    // Ended before homeToLevelMap takes the level's screens off the stack.
    GameSession::of(*this).endLevelRun(RunEnd::Left);
    if (SoundManager* s = SoundManager::Instance()) s->RaiseVolume();
    screens::playClick();
    homeToLevelMap();
    screens::requestInterstitial();
}

// Does not end the run itself, because restartLevel does that as its first step.
void Pause::RestartClicked() {
    CustomAnalytics::logDesignEvent("Pause_Restart");
    screens::setTimeScale(1);
    if (SoundManager* s = SoundManager::Instance()) s->RaiseVolume();
    screens::playClick();
    // Back to the level map and in again, as the outcome screens restart: nothing of the
    // shop or the machine stays under the new level.
    restartLevel(GameSession::of(*this), GameManager::require().previousState2);
    screens::requestInterstitial();
}

// Leaves the time scale alone: this dialog stays underneath and the level is still paused.
void Pause::RateUsClicked() {
    screens::playClick();
    MenuManager::require().PushMenu(GameState::RateUs);
}
