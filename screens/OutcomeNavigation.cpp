/*
 * Works out where a finished, failed or paused level leads and edits the menu stack to get there.
 * Everything about a level's family goes through firstPlayingScreen, which restartLevel uses to
 * rebuild the stack and nextLevel uses to pick the level range and unlock count. The rewarded
 * offer is separate: a popup is switched on or off, and the ad service calls back to pay.
 */
#include "screens/OutcomeNavigation.h"

#include <algorithm>

#include "core/GameSession.h"
#include "core/GameManager.h"
#include "core/LevelRun.h"
#include "core/MenuManager.h"
#include "presentation/SoundCalls.h"
#include "progress/ContentRules.h"
#include "progress/GameStats.h"
#include "screens/CoinsToast.h"
#include "presentation/SoundManager.h"
#include "services/AdRequests.h"

// Writes the screen only when it returns true, so a caller must test the result before reading it.
bool firstPlayingScreen(GameState family, GameState& screen) {
    switch (family) {
        case GameState::ATM:
        case GameState::Shopping: screen = GameState::ATM; return true;
        case GameState::Gameplay:
        case GameState::TokenSelection: screen = GameState::Gameplay; return true;
        default: return false;
    }
}

void restartLevel(GameSession& session, GameState family) {
    // The old run is closed while its screens are still on the stack.
    session.endLevelRun(RunEnd::Left);
    MenuManager& menus = MenuManager::require();
    const NavigationStack& stack = menus.navigationStack;
    if (std::find(stack.begin(), stack.end(), GameState::LevelSelection) != stack.end()) {
        menus.PopMenuToState(GameState::LevelSelection);
    } else {
        // No level map below (a level opened some other way): back to what lies under the
        // level's first screen, so no screen of the old level stays under the new one.
        auto playing = std::find_if(stack.begin(), stack.end(), [](GameState g) {
            GameState first;
            return firstPlayingScreen(g, first) || g == GameState::BankCounter;
        });
        // With MainMenu, ATM, HUD on the stack the search stops at ATM and the pop goes to
        // MainMenu. A playing screen at the very bottom has nothing under it, so the stack is left
        // as it is.
        if (playing != stack.end() && playing != stack.begin()) menus.PopMenuToState(*(playing - 1));
    }
    GameState first;
    // The run has ended and the pop is done by now, so an unknown family just stays there.
    if (!firstPlayingScreen(family, first)) return;
    menus.PushMenu(first);
    menus.PushMenu(GameState::HUD);
    menus.PushMenu(GameState::LevelTarget);
}

int nextLevel(const GameTables& tables, GameState family, int current) {
    const GameManager& gm = GameManager::require();
    const int next = current + 1;
    GameState first;
    if (!firstPlayingScreen(family, first)) return -1;
    const bool bank = first == GameState::Gameplay;
    // An exclusive end: the cash machine's levels stop just before the first bank level.
    const int end = bank ? tables::kLevelCount : tables::kFirstBankLevel;
    // Each family has its own unlock count. With gm.level at 5, level 4 leads to 5, but 5 gives
    // -1.
    const int unlocked = bank ? gm.levelTwo : gm.level;
    if (next >= end || next > unlocked || !tables.level(next)) return -1;
    return next;
}

void showRewardedOffer(const engine::Ref<engine::SceneObject>& popup, bool show) {
    sounds::oneShot(&SoundManager::buttonclick);
    if (engine::SceneObject* p = popup.get()) p->setActive(show);
}

void watchVideoForCoins(const engine::Ref<engine::SceneObject>& popup) {
    // The callback can run after the caller's reference is gone, so it holds its own copy of the
    // handle.
    engine::Ref<engine::SceneObject> offer = popup;
    ads::ShowRewardedVideAdGeneric([offer] {
        // Paid even when the screen closed while the video ran.
        payVideoReward();
        if (engine::SceneObject* p = offer.get()) p->setActive(false);
    });
}
