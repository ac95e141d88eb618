#pragma once
// The card over a freshly started level: its number, customers and reward, the coins
// and power-ups in hand with buy buttons, a free-coins offer, home and play.
#include "core/BaseMenu.h"
#include "engine/scene/Instance.h"
#include "engine/ui/Graphic.h"
#include "progress/Economy.h"

class LevelTarget : public BaseMenu {
    TR_COMPONENT(LevelTarget)
public:
    static constexpr int kCandyPrice = economy::kCandyPrice;
    static constexpr int kIceCreamPrice = economy::kIceCreamPrice;
    static constexpr int kFreeCoins = 100;

    inline static engine::InstanceCache<LevelTarget> instance;

    engine::Ref<engine::SceneObject> rewardedPopup;
    engine::Ref<engine::Text> level;
    engine::Ref<engine::Text> customers;
    engine::Ref<engine::Text> levelRewardCoins;
    engine::Ref<engine::Text> lollipopCount;
    engine::Ref<engine::Text> candyCount;
    engine::Ref<engine::Text> cashCount;

    void onStart() override;
    bool wantsUpdate() const override { return false; }

    void PlayButtonClicked();
    void HomeButtonClicked();
    void BuyPowerUpButtonCallBack(int powerUp);
    void FreeCoinsButtonCallBack();
    void CloseFreeCoinsClicked();
    void Reward();
    void freeCoins();
    void UpdateUI();

private:
    static void grantFreeCoins();
};
