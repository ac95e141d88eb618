#pragma once
// Shown when a purchase fails for lack of coins: close, open the store, or a
// free-coins offer (a rewarded video that pays the game's coin reward).
#include <string>

#include "core/BaseMenu.h"
#include "engine/ui/Graphic.h"

class InsufficientCurrency : public BaseMenu {
    TR_COMPONENT(InsufficientCurrency)
public:
    engine::Ref<engine::SceneObject> rewardedPopup;
    engine::Ref<engine::Text> messageText;
    std::string message1 = "You have insufficient coins.";
    std::string message2 = "You have insufficient candies.";

    void onStart() override;
    bool wantsUpdate() const override { return false; }

    void CloseButtonCallBack();
    void OpenStoreClicked();
    void FreeCoinsButtonClicked();
    // The free-coins offer's buttons: watch the video (coins once it has been
    // watched to the end), or let the offer go.
    void WatchVideoClicked();
    void CloseOfferClicked();
};
