#pragma once
// The store: coins buy power-ups (progress/Economy.h says for how much). Panel 1 is
// the power-up panel with the three counts; a shortage opens the insufficient-currency
// screen. Closing always goes back to the main menu.
#include <vector>

#include "core/BaseMenu.h"
#include "engine/ui/Graphic.h"
#include "progress/Economy.h"

class Store : public BaseMenu {
    TR_COMPONENT(Store)
public:
    static constexpr int kCandyPrice = economy::kCandyPrice;
    static constexpr int kIceCreamPrice = economy::kIceCreamPrice;

    std::vector<engine::Ref<engine::SceneObject>> storeTabs;
    engine::Ref<engine::Text> uiCandyCountText;
    engine::Ref<engine::Text> uiIcecreamCountText;
    engine::Ref<engine::Text> uiCoinsCountText;
    // The buy buttons' prices, written from progress/Economy.h.
    engine::Ref<engine::Text> candyPriceText;
    engine::Ref<engine::Text> icecreamPriceText;
    // The panel buttons, in the order of storeTabs: the chosen one stands out.
    std::vector<engine::Ref<engine::Image>> tabButtons;

    void onStart() override;
    bool wantsUpdate() const override { return false; }

    void TabSwitch(int number);
    void BuyPowerUpButtonCallBack(int powerUp);
    void CloseStore();
    void UpdateStore();
    void UpdateStuff();
};
