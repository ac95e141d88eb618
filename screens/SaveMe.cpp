/*
 * Gives the player a last chance on a lost customer while a countdown runs. The sequence started
 * in onStart ends in CloseButtonClicked, which replaces this screen with LevelFailed; a power-up
 * button goes through spend, which continues the level on the HUD or opens the store. Closing and
 * a successful spend both stop the countdown, so it cannot fail a level that was already decided.
 */
#include "screens/SaveMe.h"

#include <algorithm>
#include <string>

#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "core/SceneLookups.h"
#include "core/ScreenDepths.h"
#include "presentation/SoundCalls.h"
#include "presentation/SoundManager.h"
#include "screens/HUD.h"

TR_REFLECT(SaveMe, BaseMenu) {
    t.field("countdownText", &SaveMe::countdownText);
    t.field("candyCountText", &SaveMe::candyCountText);
    t.field("lollipopCountText", &SaveMe::lollipopCountText);
    t.op("CandyButtonClicked", &SaveMe::CandyButtonClicked);
    t.op("LollipopButtonClicked", &SaveMe::LollipopButtonClicked);
    t.op("CloseButtonClicked", &SaveMe::CloseButtonClicked);
    t.sequence("Countdown", &SaveMe::Countdown);
}

namespace {
using scenelookups::show;
void lowerVolume() {
    if (SoundManager* sm = SoundManager::Instance()) sm->LowerVolume();
}
void raiseVolume() {
    if (SoundManager* sm = SoundManager::Instance()) sm->RaiseVolume();
}
// Continuing needs a HUD, so its absence is an error here, unlike a missing sound manager, which
// is skipped.
HUD& hud() {
    HUD* h = HUD::Instance();
    if (!h) throw std::runtime_error("the save-me screen has no HUD underneath to continue");
    return *h;
}
}  // namespace

void SaveMe::onStart() {
    GameManager& gm = GameManager::require();
    show(lollipopCountText, gm.lollipop);
    show(candyCountText, gm.candies);
    startSequence(&SaveMe::Countdown);
    // In front of the computer screen (a dialog), under which a timer can run out.
    rect().setLocalPosition({0, 0, depths::kOutcome});
    lowerVolume();
}

engine::Sequence SaveMe::Countdown() {
    // Shows 5, 4, 3, 2, 1 for a second each, then takes the same path as the close button.
    for (int count = kSeconds;; --count) {
        if (count <= 0) {
            CloseButtonClicked();
            co_return;
        }
        show(countdownText, count);
        co_await engine::wait(1.0f);
    }
}

void SaveMe::onUpdate(float) {
    // A power-up bought in the store over this screen shows here when the store closes.
    GameManager& gm = GameManager::require();
    // The remembered counts start at -1, so the first update writes even a count of 0; after that
    // the text is touched only on a change.
    if (shownCandies_ != gm.candies) show(candyCountText, shownCandies_ = gm.candies);
    if (shownLollipops_ != gm.lollipop) show(lollipopCountText, shownLollipops_ = gm.lollipop);
}

void SaveMe::CloseButtonClicked() {
    raiseVolume();
    sounds::oneShot(&SoundManager::buttonclick);
    stopAllSequences();
    MenuManager& menus = MenuManager::require();
    // The store may have been opened over this screen; the level is lost all the same.
    const NavigationStack& stack = menus.navigationStack;
    // With HUD, SaveMe, Store on the stack, the store goes first. The pop below then removes
    // SaveMe itself, and LevelFailed lands on the HUD.
    if (std::find(stack.begin(), stack.end(), GameState::SaveMe) != stack.end() && stack.back() != GameState::SaveMe)
        menus.PopMenuToState(GameState::SaveMe);
    menus.PopMenu();
    menus.PushMenu(GameState::LevelFailed);
}

void SaveMe::CandyButtonClicked() {
    // The action is a plain function pointer, so the lambda captures nothing and looks up the HUD
    // when it runs.
    spend(GameManager::require().candies, [] { hud().Candy(); });
}

void SaveMe::LollipopButtonClicked() {
    spend(GameManager::require().lollipop, [] { hud().Icecream(); });
}

void SaveMe::spend(int owned, void (*use)()) {
    raiseVolume();
    sounds::oneShot(&SoundManager::candy);
    if (owned < 1) {
        // The countdown goes on under the store.
        MenuManager::require().PushMenu(GameState::Store);
        // Returns with the sequence still running and this screen still on the stack.
        return;
    }
    // The timer is started again before the power-up acts on it.
    hud().StartTimerAgain();
    use();
    stopAllSequences();
    MenuManager::require().PopMenu();
}
