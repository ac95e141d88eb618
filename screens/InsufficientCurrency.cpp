/*
 * Handles the shortage dialog and the free-coins offer inside it. The offer is a popup object
 * switched on and off here, while leaving the dialog goes through the menu manager, either by
 * popping or by pushing the store. A watched video pays through payVideoReward, which also
 * refreshes the coin counts and shows the toast.
 */
#include "screens/InsufficientCurrency.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "screens/CoinsToast.h"
#include "screens/ScreenActions.h"
#include "services/AdRequests.h"

TR_REFLECT(InsufficientCurrency, BaseMenu) {
    t.field("rewardedPopup", &InsufficientCurrency::rewardedPopup);
    t.field("messageText", &InsufficientCurrency::messageText);
    t.field("message1", &InsufficientCurrency::message1);
    t.field("message2", &InsufficientCurrency::message2);
    t.op("CloseButtonCallBack", &InsufficientCurrency::CloseButtonCallBack);
    t.op("OpenStoreClicked", &InsufficientCurrency::OpenStoreClicked);
    t.op("FreeCoinsButtonClicked", &InsufficientCurrency::FreeCoinsButtonClicked);
    t.op("WatchVideoClicked", &InsufficientCurrency::WatchVideoClicked);
    t.op("CloseOfferClicked", &InsufficientCurrency::CloseOfferClicked);
}

void InsufficientCurrency::onStart() {
    screens::placeAtDepth(*this, screens::kOverlayDepth);
    screens::playWrongInput();
    if (engine::Text* t = messageText.get()) t->text = GameManager::require().hasSufficientCoins ? message1 : message2;
}

void InsufficientCurrency::CloseButtonCallBack() {
    screens::playClick();
    MenuManager::require().PopMenu();
}

void InsufficientCurrency::OpenStoreClicked() {
    screens::playClick();
    MenuManager& menus = MenuManager::require();
    // Opened from the store itself: back to that store, not a second one over it.
    const NavigationStack& stack = menus.navigationStack;
    if (std::find(stack.begin(), stack.end(), GameState::Store) != stack.end()) {
        menus.PopMenu();
        return;
    }
    menus.PushMenu(GameState::Store);
}

void InsufficientCurrency::FreeCoinsButtonClicked() {
    screens::playClick();
    // The offer opens over the dialog without a navigation step, so PopMenu is not what closes it.
    if (engine::SceneObject* p = rewardedPopup.get()) p->setActive(true);
}

void InsufficientCurrency::WatchVideoClicked() {
    screens::playClick();
    // The screen may be gone by the time the video pays; the coins are paid anyway.
    engine::Ref<engine::SceneObject> popup = rewardedPopup;
    // The callback captures only the popup reference, not this component, so it does not depend on
    // the dialog still existing; the null check covers a popup that has gone.
    ads::ShowRewardedVideAdGeneric([popup] {
        payVideoReward();
        if (engine::SceneObject* p = popup.get()) p->setActive(false);
    });
}

void InsufficientCurrency::CloseOfferClicked() {
    screens::playClick();
    // Declining hides the offer and pays nothing; the dialog itself stays up.
    if (engine::SceneObject* p = rewardedPopup.get()) p->setActive(false);
}
