#include "screens/LevelComplete.h"

#include <algorithm>
#include <string>

#include "core/GameManager.h"
#include "core/LevelRun.h"
#include "core/MenuManager.h"
#include "core/SceneLookups.h"
#include "core/ScreenDepths.h"
#include "engine/base/Log.h"
#include "presentation/SoundCalls.h"
#include "presentation/SoundManager.h"
#include "progress/Economy.h"
#include "progress/GameStats.h"
#include "screens/HUD.h"
#include "screens/OutcomeNavigation.h"
#include "services/AdRequests.h"
#include "services/CustomAnalytics.h"

TR_REFLECT(LevelComplete, BaseMenu) {
    t.field("goldStars", &LevelComplete::goldStars);
    t.field("cashText", &LevelComplete::cashText);
    t.field("customersText", &LevelComplete::customersText);
    t.field("rewardedPopup", &LevelComplete::rewardedPopup);
    t.op("CalculateScore", &LevelComplete::CalculateScore);
    t.op("Starfall", &LevelComplete::Starfall);
    t.op("HomeButtonClicked", &LevelComplete::HomeButtonClicked);
    t.op("RestartButtonClicked", &LevelComplete::RestartButtonClicked);
    t.op("FreeCoinsButtonCallBack", &LevelComplete::FreeCoinsButtonCallBack);
    t.op("CloseFreeCoinsClicked", &LevelComplete::CloseFreeCoinsClicked);
    t.op("Reward", &LevelComplete::Reward);
}

namespace {
int cell(const std::vector<int>& column, int row) {
    return row >= 0 && size_t(row) < column.size() ? column[size_t(row)] : 0;
}
using scenelookups::show;
void stopMusic() {
    if (SoundManager* sm = SoundManager::Instance())
        if (engine::AudioSource* bgm = sm->bgm.get()) bgm->stop();
}
// Stars go to the slot one above the completed level, and a slot keeps the best stars
// the level was ever completed with; the last levels of the bank family lie past the
// table, and theirs are not kept.
void storeBestStars(int slot, int stars) {
    std::vector<int>& all = GameStats::levelStars;
    if (slot >= 0 && size_t(slot) < all.size()) all[size_t(slot)] = std::max(all[size_t(slot)], stars);
    else engine::logInfo("level stars for slot " + std::to_string(slot) + " lie past the star table; not kept");
}
}  // namespace

int LevelComplete::starsFor(int score) {
    return score >= economy::kThreeStarScore ? 3 : score >= economy::kTwoStarScore ? 2 : 1;
}

void LevelComplete::onStart() {
    GameManager& gm = GameManager::require();
    CustomAnalytics::logLevelCompleted("Level_" + std::to_string(gm.currentLevel + 1) + "_Completed");
    rect().setLocalPosition({0, 0, depths::kOverlay});
    stopMusic();
    sounds::oneShot(&SoundManager::levelComplete);
    endLevelRun(RunEnd::Completed);
    // Every customer of the level counts, both halves of a cash-machine level alike.
    gm.SetScore(float(gm.run.record().score));
    CalculateScore();
    for (size_t i = 0; i < goldStars.size(); ++i)
        if (engine::SceneObject* star = goldStars[i].get()) star->setActive(int(i) < starsCount);
    const int reward = cell(GameStats::levelReward, gm.currentLevel);
    show(cashText, reward);
    gm.cash += reward;
    show(customersText, cell(GameStats::customerCount, gm.currentLevel));
    if (gm.previousState2 == GameState::ATM && gm.currentLevel == gm.level) gm.level += 1;
    else if (gm.previousState2 == GameState::Gameplay && gm.currentLevel == gm.levelTwo) gm.levelTwo += 1;
    if (gm.previousState2 == GameState::ATM || gm.previousState2 == GameState::Gameplay)
        storeBestStars(gm.currentLevel + 1, starsCount);
    gm.SaveLevelEnd();
    // The HUD under the panel shows the coins with the reward in them.
    if (HUD* hud = HUD::Instance()) hud->UpdateHUD();
    ads::ShowGenericVideoAd();
    callLater("Starfall", kStarfallDelay);
}

void LevelComplete::CalculateScore() { starsCount = starsFor(GameManager::require().score); }

void LevelComplete::Starfall() { sounds::oneShot(&SoundManager::shimmer); }

void LevelComplete::HomeButtonClicked() {
    cancelDelayedCalls();
    sounds::oneShot(&SoundManager::buttonclick);
    CustomAnalytics::logDesignEvent("LevelComplete_Home");
    MenuManager::require().PopMenuToState(GameState::LevelSelection);
}

void LevelComplete::RestartButtonClicked() {
    cancelDelayedCalls();
    sounds::oneShot(&SoundManager::buttonclick);
    CustomAnalytics::logDesignEvent("LevelComplete_Restart");
    restartLevel(GameManager::require().previousState2);
}

void LevelComplete::FreeCoinsButtonCallBack() { showRewardedOffer(rewardedPopup, true); }
void LevelComplete::CloseFreeCoinsClicked() { showRewardedOffer(rewardedPopup, false); }
void LevelComplete::Reward() { watchVideoForCoins(rewardedPopup); }
