/*
 * Closes a completed level: it ends the run, turns the score into stars, pays the reward, moves
 * progress on and saves, then presents the result and the ways out. Nearly all of it happens in
 * onStart, where the order matters, because the stars need the final score and the save comes
 * after the coins, level and stars have changed. Starfall and CountUp follow as delayed effects
 * and alter no progress. The buttons then leave through the shared navigation helpers, with next_
 * holding the level that NextButtonClicked opens.
 */
#include "screens/LevelComplete.h"

#include <algorithm>
#include <climits>
#include <string>

#include "core/GameSession.h"
#include "core/GameManager.h"
#include "core/LevelRun.h"
#include "core/MenuManager.h"
#include "core/SceneLookups.h"
#include "core/ScreenDepths.h"
#include "engine/base/Log.h"
#include "engine/ui/OnScreenKey.h"
#include "presentation/SoundCalls.h"
#include "presentation/SoundManager.h"
#include "progress/Economy.h"
#include "progress/GameStats.h"
#include "screens/HUD.h"
#include "screens/OutcomeNavigation.h"
#include "screens/ScreenNavigation.h"
#include "services/AdRequests.h"
#include "services/CustomAnalytics.h"

TR_REFLECT(LevelComplete, BaseMenu) {
    t.field("goldStars", &LevelComplete::goldStars);
    t.field("cashText", &LevelComplete::cashText);
    t.field("customersText", &LevelComplete::customersText);
    t.field("rewardedPopup", &LevelComplete::rewardedPopup);
    t.field("starsText", &LevelComplete::starsText);
    t.field("nextButton", &LevelComplete::nextButton);
    t.field("restartButton", &LevelComplete::restartButton);
    t.op("CalculateScore", &LevelComplete::CalculateScore);
    t.op("Starfall", &LevelComplete::Starfall);
    t.op("HomeButtonClicked", &LevelComplete::HomeButtonClicked);
    t.op("RestartButtonClicked", &LevelComplete::RestartButtonClicked);
    t.op("NextButtonClicked", &LevelComplete::NextButtonClicked);
    t.sequence("CountUp", &LevelComplete::CountUp);
    t.op("FreeCoinsButtonCallBack", &LevelComplete::FreeCoinsButtonCallBack);
    t.op("CloseFreeCoinsClicked", &LevelComplete::CloseFreeCoinsClicked);
    t.op("Reward", &LevelComplete::Reward);
}

namespace {
using scenelookups::show;
void stopMusic() {
    if (SoundManager* sm = SoundManager::Instance())
        if (engine::AudioSource* bgm = sm->bgm.get()) bgm->stop();
}
// Stars go to the slot one above the completed level, and a slot keeps the best stars
// the level was ever completed with; the last levels of the bank family lie past the
// table, and theirs are not kept.
void storeBestStars(std::vector<int>& all, int slot, int stars) {
    // Replaying with a worse result changes nothing: a slot at 3 stays 3 after a 1-star finish.
    if (slot >= 0 && size_t(slot) < all.size()) all[size_t(slot)] = std::max(all[size_t(slot)], stars);
    else engine::logInfo("level stars for slot " + std::to_string(slot) + " lie past the star table; not kept");
}
}  // namespace

int LevelComplete::starsFor(int score) { return score >= economy::kThreeStarScore ? 3 : score >= economy::kTwoStarScore ? 2 : 1; }

std::string LevelComplete::starsLine(int score) {
    // Held to what a player can read as a share of the time.
    const std::string left = std::to_string(std::clamp(score, 0, 100)) + "% of the time left: ";
    // The 70% and 40% are written out in these texts while starsFor tests the economy constants,
    // so the two have to change together.
    switch (starsFor(score)) {
        case 3: return left + "70% earns 3 stars";
        case 2: return left + "70% earns the third star";
        default: return left + "40% earns a second star";
    }
}

void LevelComplete::onStart() {
    GameManager& gm = GameManager::require();
    CustomAnalytics::logLevelCompleted("Level_" + std::to_string(gm.currentLevel + 1) + "_Completed");
    rect().setLocalPosition({0, 0, depths::kOverlay});
    stopMusic();
    sounds::oneShot(&SoundManager::levelComplete);
    GameSession& session = GameSession::of(*this);
    // The run is ended first so that its record, read just below, is the finished one.
    session.endLevelRun(RunEnd::Completed);
    // Every customer of the level counts, both halves of a cash-machine level alike.
    gm.SetScore(float(session.run.record().score));
    // Reads gm.score, so it has to follow SetScore; the star objects below then use starsCount.
    CalculateScore();
    for (size_t i = 0; i < goldStars.size(); ++i)
        if (engine::SceneObject* star = goldStars[i].get()) star->setActive(int(i) < starsCount);
    if (engine::Text* line = starsText.get()) line->text = starsLine(gm.score);
    const LevelRow* row = session.tables().level(gm.currentLevel);
    const int reward = valueOr(row, &LevelRow::levelReward);
    // Kept for CountUp, which starts later and shows it rising from the 0 written below.
    reward_ = reward;
    show(cashText, 0);
    // Summed wide: a table's reward must not wrap the coins round.
    const long long coins = static_cast<long long>(gm.cash) + reward;
    // Paid in full here, before the counting animation, so leaving early costs the player nothing.
    gm.cash = coins > INT_MAX ? INT_MAX : coins < INT_MIN ? INT_MIN : static_cast<int>(coins);
    show(customersText, valueOr(row, &LevelRow::customerCount));
    // Progress moves only when the level just completed is the one its counter stands at, and ATM
    // and Gameplay keep separate counters. Completing level 3 with the counter at 3 makes it 4;
    // with the counter at 5 it stays 5.
    if (gm.previousState2 == GameState::ATM && gm.currentLevel == gm.level) gm.level += 1;
    else if (gm.previousState2 == GameState::Gameplay && gm.currentLevel == gm.levelTwo) gm.levelTwo += 1;
    // The first level, currentLevel 0, keeps its stars in slot 1.
    if (gm.previousState2 == GameState::ATM || gm.previousState2 == GameState::Gameplay)
        storeBestStars(session.levelStars(), gm.currentLevel + 1, starsCount);
    // Called once the coins, level counters and stars are all updated, so none of them is saved
    // half done.
    gm.SaveLevelEnd();
    // The HUD under the panel shows the coins with the reward in them.
    if (HUD* hud = HUD::Instance()) hud->UpdateHUD();
    // Works from currentLevel and not from the counters just raised; a negative result means there
    // is no next level.
    next_ = nextLevel(session.tables(), gm.previousState2, gm.currentLevel);
    if (engine::SceneObject* next = nextButton.get()) next->setActive(next_ >= 0);
    // Without a next level, Enter plays this one again.
    if (engine::SceneObject* again = restartButton.get())
        if (auto* key = again->getComponent<engine::OnScreenKey>()) key->setEnabled(next_ < 0);
    ads::ShowGenericVideoAd();
    callLater("Starfall", kStarfallDelay);
    startSequence("CountUp");
}

engine::Sequence LevelComplete::CountUp() {
    co_await engine::wait(kCountUpDelay);
    if (reward_ > 0) sounds::oneShot(&SoundManager::walletOpen);
    constexpr int kSteps = 14;
    for (int i = 1; i <= kSteps; ++i) {
        // Multiplying before dividing makes the last step land exactly on the reward: 50 shows 3
        // at step 1, 25 at step 7 and 50 at step 14.
        show(cashText, reward_ * i / kSteps);
        co_await engine::wait(kCountUpSeconds / kSteps);
    }
}

void LevelComplete::CalculateScore() { starsCount = starsFor(GameManager::require().score); }

void LevelComplete::Starfall() { sounds::oneShot(&SoundManager::shimmer); }

void LevelComplete::HomeButtonClicked() {
    // Drops a shimmer still pending, which would otherwise sound after the player has chosen to
    // leave.
    cancelDelayedCalls();
    sounds::oneShot(&SoundManager::buttonclick);
    CustomAnalytics::logDesignEvent("LevelComplete_Home");
    homeToLevelMap();
}

void LevelComplete::RestartButtonClicked() {
    cancelDelayedCalls();
    sounds::oneShot(&SoundManager::buttonclick);
    CustomAnalytics::logDesignEvent("LevelComplete_Restart");
    restartLevel(GameSession::of(*this), GameManager::require().previousState2);
}

void LevelComplete::NextButtonClicked() {
    if (next_ < 0) return;
    cancelDelayedCalls();
    sounds::oneShot(&SoundManager::buttonclick);
    CustomAnalytics::logDesignEvent("LevelComplete_Next");
    GameManager& gm = GameManager::require();
    // Set before restartLevel, which is passed no level number.
    gm.currentLevel = next_;
    restartLevel(GameSession::of(*this), gm.previousState2);
}

void LevelComplete::FreeCoinsButtonCallBack() { showRewardedOffer(rewardedPopup, true); }
void LevelComplete::CloseFreeCoinsClicked() { showRewardedOffer(rewardedPopup, false); }
void LevelComplete::Reward() { watchVideoForCoins(rewardedPopup); }
