#pragma once
// The shop as it ships (its template from content/scene) over the level-flow game:
// the HUD above it and a plain level-complete screen after it.
#include <filesystem>
#include <vector>

#include "../screens/LevelFlowFixture.h"
#include "presentation/CharacterMove.h"
#include "presentation/TransitionMove.h"
#include "shop/OrderController.h"
#include "shop/Shopping.h"
#include "shop/ShoppingCart.h"
#include "tests/core/SessionAccess.h"

namespace shop_test {

class ShopFlow : public level_flow::Flow {
protected:
    std::string loadMoreScreens() override {
        engine::SceneLoader::loadTemplate(scene, std::filesystem::path(TR_CONTENT_DIR) / "scene/screens/shopping.json");
        engine::SceneLoader::loadTemplateText(scene, level_flow::plainScreen("LevelComplete", true), "t.json");
        return R"(, "template:Shopping", "template:LevelComplete")";
    }

    // The shop of a level as the cash machine hands over to it: the shop and a fresh HUD.
    Shopping& openShop(int level, int items, int customers = 2, int waitTime = 30) {
        game_test::levelRow(size_t(level)).customerItemCount = items;
        game_test::levelRow(size_t(level)).customerCount = customers;
        game_test::levelRow(size_t(level)).customerTime = waitTime;
        gm().currentCategory = 1;
        gm().currentLevel = level;
        game_test::session().run.begin(level, GameState::ATM);  // the cash machine's half began it
        mm().PushMenu(GameState::LevelSelection);
        mm().PushMenu(GameState::Shopping);
        mm().PushMenu(GameState::HUD);
        step();
        return shop();
    }
    Shopping& shop() { return *live<Shopping>(GameState::Shopping); }
    OrderController& board() { return *shop().orderController; }
    HUD& hud() { return *live<HUD>(GameState::HUD); }
    engine::Button& shelfButton(int i) { return *shop().shelfItems[size_t(i)]->getComponent<engine::Button>(); }
    // The shelf items that can be tapped now.
    std::vector<int> tappable() {
        std::vector<int> out;
        for (int i = 0; i < int(shop().shelfItems.size()); ++i)
            if (shelfButton(i).interactable) out.push_back(i);
        return out;
    }
    // From the screen's start to the first customer standing at the shelf.
    void untilFirstCustomerStands() { run(1.0f + walkIn(0) + 0.05f); }
    float walkIn(int figure) { return shop().customer[size_t(figure)]->getComponents<CharacterMove>()[0]->duration; }
    float walkOut(int figure) { return shop().customer[size_t(figure)]->getComponents<CharacterMove>()[1]->duration; }
};

}  // namespace shop_test
