/*
 * Ends the current run as failed, shows how many customers it served, and leads on to the level
 * map or a restart. onStart does its work once and there is no frame step; after that only the
 * button handlers act, each passing on to a navigation or reward helper. The count shown comes
 * from the GameSession's run record, not from a copy kept here.
 */
#include "screens/LevelFailed.h"

#include <string>

#include "core/GameSession.h"
#include "core/GameManager.h"
#include "core/LevelRun.h"
#include "core/MenuManager.h"
#include "core/ScreenDepths.h"
#include "presentation/SoundCalls.h"
#include "presentation/SoundManager.h"
#include "screens/HUD.h"
#include "screens/OutcomeNavigation.h"
#include "screens/ScreenNavigation.h"
#include "services/AdRequests.h"
#include "services/CustomAnalytics.h"

TR_REFLECT(LevelFailed, BaseMenu) {
    t.field("customerText", &LevelFailed::customerText);
    t.field("rewardedPopup", &LevelFailed::rewardedPopup);
    t.op("HomeButtonClicked", &LevelFailed::HomeButtonClicked);
    t.op("RestartButtonClicked", &LevelFailed::RestartButtonClicked);
    t.op("FreeCoinsButtonCallBack", &LevelFailed::FreeCoinsButtonCallBack);
    t.op("CloseFreeCoinsClicked", &LevelFailed::CloseFreeCoinsClicked);
    t.op("Reward", &LevelFailed::Reward);
}

void LevelFailed::onStart() {
    GameManager& gm = GameManager::require();
    // currentLevel counts from 0 and the logged name from 1, so index 4 is logged as
    // Level_5_Failed.
    CustomAnalytics::logLevelFailed("Level_" + std::to_string(gm.currentLevel + 1) + "_Failed");
    GameSession& session = GameSession::of(*this);
    session.endLevelRun(RunEnd::Failed);
    // In front of the computer screen: a time-out there ends the level under it.
    rect().setLocalPosition({0, 0, depths::kOutcome});
    if (SoundManager* sm = SoundManager::Instance())
        if (engine::AudioSource* bgm = sm->bgm.get()) bgm->stop();
    sounds::oneShot(&SoundManager::levelFail);
    // The record is read after endLevelRun, so ending a run must leave its served count in place;
    // a reset there would put the wrong number on this screen.
    if (engine::Text* t = customerText.get()) t->text = std::to_string(session.run.record().served);
    ads::ShowGenericVideoAd();
}

void LevelFailed::HomeButtonClicked() {
    sounds::oneShot(&SoundManager::buttonclick);
    CustomAnalytics::logDesignEvent("LevelFail_Home");
    homeToLevelMap();
    ads::ShowGenericVideoAd();
}

void LevelFailed::RestartButtonClicked() {
    sounds::oneShot(&SoundManager::buttonclick);
    CustomAnalytics::logDesignEvent("LevelFail_Restart");
    restartLevel(GameSession::of(*this), GameManager::require().previousState2);
    ads::ShowGenericVideoAd();
}

void LevelFailed::FreeCoinsButtonCallBack() { showRewardedOffer(rewardedPopup, true); }
void LevelFailed::CloseFreeCoinsClicked() { showRewardedOffer(rewardedPopup, false); }
void LevelFailed::Reward() { watchVideoForCoins(rewardedPopup); }
