/*
 * Shows the chosen level's figures, sells power-ups and pays out free coins before play begins.
 * GameManager holds the cash and power-up counts; nothing is cached here, so each change to them
 * is followed by refreshHud for the HUD and, while the card is there, UpdateUI for its own texts.
 * Play removes the card and then starts the playing screen beneath it, while Home ends the run
 * first. The video reward can arrive after the card has gone, which is why the payment itself is
 * static.
 */
#include "screens/LevelTarget.h"

#include <string>

#include "core/GameSession.h"
#include "core/GameManager.h"
#include "core/LevelRun.h"
#include "core/MenuManager.h"
#include "core/PlayingScreen.h"
#include "engine/scene/Scene.h"
#include "presentation/SoundCalls.h"
#include "presentation/SoundManager.h"
#include "progress/GameStats.h"
#include "screens/HUD.h"
#include "screens/CoinsToast.h"
#include "screens/ScreenNavigation.h"
#include "services/AdRequests.h"

TR_REFLECT(LevelTarget, BaseMenu) {
    t.field("rewardedPopup", &LevelTarget::rewardedPopup);
    t.field("level", &LevelTarget::level);
    t.field("customers", &LevelTarget::customers);
    t.field("levelRewardCoins", &LevelTarget::levelRewardCoins);
    t.field("lollipopCount", &LevelTarget::lollipopCount);
    t.field("candyCount", &LevelTarget::candyCount);
    t.field("cashCount", &LevelTarget::cashCount);
    t.op("PlayButtonClicked", &LevelTarget::PlayButtonClicked);
    t.op("HomeButtonClicked", &LevelTarget::HomeButtonClicked);
    t.op("BuyPowerUpButtonCallBack", &LevelTarget::BuyPowerUpButtonCallBack);
    t.op("FreeCoinsButtonCallBack", &LevelTarget::FreeCoinsButtonCallBack);
    t.op("CloseFreeCoinsClicked", &LevelTarget::CloseFreeCoinsClicked);
    t.op("Reward", &LevelTarget::Reward);
    t.op("freeCoins", &LevelTarget::freeCoins);
    t.op("UpdateUI", &LevelTarget::UpdateUI);
}

namespace {
// A text that is not set is skipped, so the card works without all of its labels.
void show(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.get()) t->text = value;
}
// A level with no record shows a dash rather than a made-up number.
std::string shown(const LevelRow* row, int LevelRow::*field) { return row ? std::to_string(row->*field) : "-"; }
void refreshHud() {
    if (HUD* hud = HUD::Instance()) hud->UpdateHUD();
}
}  // namespace

void LevelTarget::onStart() {
    instance.set(this);
    rect().setLocalPosition({0, 0, -1200});
    UpdateUI();
}

// Can be called at any time, as it reads every value afresh. currentLevel counts from 0, so index
// 20 is shown as level 21 while the table is still asked for 20.
void LevelTarget::UpdateUI() {
    GameManager& gm = GameManager::require();
    const LevelRow* row = GameSession::of(*this).tables().level(gm.currentLevel);
    show(cashCount, std::to_string(gm.cash));
    show(levelRewardCoins, shown(row, &LevelRow::levelReward));
    show(candyCount, std::to_string(gm.candies));
    show(lollipopCount, std::to_string(gm.lollipop));
    show(level, std::to_string(gm.currentLevel + 1));
    show(customers, shown(row, &LevelRow::customerCount));
}

void LevelTarget::PlayButtonClicked() {
    sounds::oneShot(&SoundManager::buttonclick);
    // The card is popped before Play runs, so the level does not begin with the card still in
    // front of it.
    MenuManager::require().PopMenu();
    scene().clock().setTimeScale(1);
    refreshHud();
    GameManager& gm = GameManager::require();
    // The family's first screen lies under the HUD; its Play begins the level's run.
    const GameState first = gm.currentCategory == 2   ? GameState::Gameplay
                            : gm.currentCategory == 1 ? GameState::ATM
                                                      : GameState::MainMenu;
    // If that screen is not live, the card still closes but no run is started from here.
    if (PlayingScreen* playing = PlayingScreen::live(first)) playing->Play();
}

void LevelTarget::HomeButtonClicked() {
    sounds::oneShot(&SoundManager::buttonclick);
    // Leaving before play: the level's queued customers go with it.
    GameSession::of(*this).endLevelRun(RunEnd::Left);
    homeToLevelMap();
}

// 1 buys a candy and 2 a lollipop, which is priced by kIceCreamPrice. Any other number leaves stat
// null, so nothing is charged or added and only the refresh at the end runs.
void LevelTarget::BuyPowerUpButtonCallBack(int powerUp) {
    sounds::oneShot(&SoundManager::candy);
    GameManager& gm = GameManager::require();
    int price = 0;
    int* stat = nullptr;
    if (powerUp == 1) price = kCandyPrice, stat = &gm.candies;
    else if (powerUp == 2) price = kIceCreamPrice, stat = &gm.lollipop;
    if (stat) {
        // Cash equal to the price is enough and leaves 0. A refused purchase changes neither cash
        // nor count, and the InsufficientCurrency screen is pushed last, over a card that is
        // already up to date.
        if (gm.cash < price) {
            gm.SetStats();
            refreshHud();
            UpdateUI();
            MenuManager::require().PushMenu(GameState::InsufficientCurrency);
            return;
        }
        gm.cash -= price;
        *stat += 1;
    }
    // Called once both the cash and the count have changed, so SetStats never sees a payment
    // without its power-up.
    gm.SetStats();
    refreshHud();
    UpdateUI();
}

void LevelTarget::FreeCoinsButtonCallBack() {
    sounds::oneShot(&SoundManager::buttonclick);
    if (engine::SceneObject* popup = rewardedPopup.get()) popup->setActive(true);
}

void LevelTarget::CloseFreeCoinsClicked() {
    sounds::oneShot(&SoundManager::buttonclick);
    if (engine::SceneObject* popup = rewardedPopup.get()) popup->setActive(false);
}

void LevelTarget::Reward() {
    // The callback holds a Ref and not a bare this, because the card may be gone by the time the
    // video ends. Either branch pays exactly once, since freeCoins calls grantFreeCoins itself.
    engine::Ref<LevelTarget> self(this);
    ads::ShowRewardedVideAdGeneric([self] {
        if (LevelTarget* target = self.get()) target->freeCoins();
        else grantFreeCoins();  // the card closed while the video ran: the coins are still earned
    });
}

// Static, so it can pay without a card; the toast is therefore given GameManager's scene. A
// balance of 250 becomes 350.
void LevelTarget::grantFreeCoins() {
    GameManager& gm = GameManager::require();
    gm.cash += kFreeCoins;
    // Saved at once: coins earned by watching must survive closing the game.
    gm.SetStoreStats();
    refreshHud();
    announceVideoReward(gm.scene(), kFreeCoins);
}

// Pays before UpdateUI, so that the cash text shows the new balance.
void LevelTarget::freeCoins() {
    grantFreeCoins();
    if (engine::SceneObject* popup = rewardedPopup.get()) popup->setActive(false);
    UpdateUI();
}
