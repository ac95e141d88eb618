/*
 * Sells power-ups for the coins held in the game manager and shows the balance. Opening it selects
 * a tab, and TabSwitch ends in UpdateStore, which fills in the counts when the power-up panel is
 * showing. A purchase changes the manager's counts directly, then saves and refreshes; a shortage
 * leads to the InsufficientCurrency screen. Where closing leads depends on whether save-me is on
 * the stack.
 */
#include "screens/Store.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "core/SceneLookups.h"
#include "screens/ScreenActions.h"

TR_REFLECT(Store, BaseMenu) {
    t.field("storeTabs", &Store::storeTabs);
    t.field("uiCandyCountText", &Store::uiCandyCountText);
    t.field("uiIcecreamCountText", &Store::uiIcecreamCountText);
    t.field("uiCoinsCountText", &Store::uiCoinsCountText);
    t.field("candyPriceText", &Store::candyPriceText);
    t.field("icecreamPriceText", &Store::icecreamPriceText);
    t.field("tabButtons", &Store::tabButtons);
    t.op("TabSwitch", &Store::TabSwitch);
    t.op("BuyPowerUpButtonCallBack", &Store::BuyPowerUpButtonCallBack);
    t.op("CloseStore", &Store::CloseStore);
    t.op("UpdateStore", &Store::UpdateStore);
    t.op("UpdateStuff", &Store::UpdateStuff);
}

namespace {
using scenelookups::show;
}  // namespace

void Store::onStart() {
    GameManager& gm = GameManager::require();
    // Written here too, because UpdateStore leaves the coin text alone while panel 1 is hidden.
    show(uiCoinsCountText, gm.cash);
    show(candyPriceText, kCandyPrice);
    show(icecreamPriceText, kIceCreamPrice);
    // A player coming from save-me needs a power-up, so the store opens on that panel.
    TabSwitch(gm.previousState == GameState::SaveMe ? 1 : 0);
}

void Store::TabSwitch(int number) {
    screens::playClick();
    // Checked before a panel is hidden, so a bad number leaves the current one showing. With two
    // panels, 0 and 1 pass and 2 throws.
    if (number < 0 || size_t(number) >= storeTabs.size())
        throw std::out_of_range("the store has no panel " + std::to_string(number) + " (it has " +
                                std::to_string(storeTabs.size()) + ")");
    for (const auto& tab : storeTabs)
        if (engine::SceneObject* o = tab.get()) o->setActive(false);
    if (engine::SceneObject* o = storeTabs[size_t(number)].get()) o->setActive(true);
    // Buttons match panels by index but are counted on their own, so the list may be shorter than
    // storeTabs or have empty entries.
    for (size_t i = 0; i < tabButtons.size(); ++i) {
        engine::Image* tab = tabButtons[i].get();
        if (!tab) continue;
        const bool chosen = int(i) == number;
        tab->sprite = chosen ? "ui/button_orange" : "ui/button_blue";
        tab->color = chosen ? engine::Color{1, 1, 1, 1} : engine::Color{0.8f, 0.85f, 0.95f, 0.8f};
        tab->object().rect().localScale = chosen ? engine::Vec3{1.08f, 1.08f, 1} : engine::Vec3{1, 1, 1};
    }
    // Comes after the panels are switched, because UpdateStore looks at whether panel 1 is active.
    UpdateStore();
}

void Store::UpdateStore() {
    engine::SceneObject* panel = storeTabs.size() > 1 ? storeTabs[1].get() : nullptr;
    // The three counts belong to panel 1, so nothing is written while it is missing or switched
    // off.
    if (!panel || !panel->activeSelf()) return;
    GameManager& gm = GameManager::require();
    show(uiCandyCountText, gm.candies);
    show(uiIcecreamCountText, gm.lollipop);
    show(uiCoinsCountText, gm.cash);
}

void Store::BuyPowerUpButtonCallBack(int powerUp) {
    screens::playClick();
    GameManager& gm = GameManager::require();
    // 0 is the candy and 1 the ice cream; another number buys nothing and falls through to the
    // save and refresh.
    if (powerUp == 0 || powerUp == 1) {
        const int price = powerUp == 0 ? kCandyPrice : kIceCreamPrice;
        // A reference, so the increment below changes the manager's own count.
        int& stat = powerUp == 0 ? gm.candies : gm.lollipop;
        // Having exactly the price is enough and leaves 0 coins.
        if (gm.cash < price) {
            MenuManager& menus = MenuManager::require();
            const NavigationStack& stack = menus.navigationStack;
            // Opened from the shortage screen, the store goes back to it rather than
            // stacking a second one over itself.
            if (std::find(stack.begin(), stack.end(), GameState::InsufficientCurrency) != stack.end()) {
                while (menus.NavigationStackPeek() != GameState::InsufficientCurrency) menus.PopMenu();
            } else {
                menus.PushMenu(GameState::InsufficientCurrency);
            }
        } else {
            gm.cash -= price;
            ++stat;
            UpdateStuff();
        }
    }
    // Runs after the coins and the count have both changed, so they are saved together.
    gm.SetStats();
    UpdateStore();
}

void Store::UpdateStuff() {
    GameManager& gm = GameManager::require();
    // Goes on only when the store was entered from the shortage screen.
    if (gm.previousState != GameState::InsufficientCurrency) return;
    gm.SetStats();
    // Categories 1 and 2 are the two level families; with another value there is no level HUD to
    // refresh.
    if (gm.currentCategory != 1 && gm.currentCategory != 2) return;
    // A purchase made from inside a level shows in its HUD at once.
    if (BaseMenu* hud = MenuManager::require().liveCopy(GameState::HUD)) hud->invoke("UpdateHUD");
}

void Store::CloseStore() {
    screens::playClick();
    MenuManager& menus = MenuManager::require();
    const NavigationStack& stack = menus.navigationStack;
    // Opened over save-me, the store closes back to it, with the countdown still going,
    // so what was bought there can continue the level.
    if (std::find(stack.begin(), stack.end(), GameState::SaveMe) != stack.end()) {
        // One pop at a time: popping to the state would show save-me afresh.
        while (menus.NavigationStackPeek() != GameState::SaveMe) menus.PopMenu();
        // Leaves before the interstitial, so no advert is requested while the countdown runs.
        return;
    }
    menus.PopMenuToState(GameState::MainMenu);
    screens::requestInterstitial();
}
