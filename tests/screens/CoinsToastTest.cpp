/*
 * Loads a small scene from text, pays a video reward and checks that the cash, both coin counts,
 * the toast and the log agree on the amount. SetUp steps one frame so that the counts have text to
 * read. The checks right after the payment run without another frame, so the payment itself has to
 * bring the texts up to date.
 */
#include "screens/CoinsToast.h"

#include <gtest/gtest.h>

#include "../core/GameTestSupport.h"
#include "core/GameManager.h"
#include "engine/base/Log.h"
#include "engine/content/SceneLoader.h"
#include "engine/scene/Scene.h"

namespace {

// The game manager, two coin counts on different screens and the toast.
const char* kScene = R"({ "name": "Main", "objects": [
  { "name": "GameManager", "tag": "GameManager",
    "components": [ { "type": "GameManager", "initialState": "MainMenu", "isPaused": false }, { "type": "GameStats" } ] },
  { "name": "Canvas", "tag": "Canvas", "rect": { "stretch": true }, "components": [ { "type": "Canvas" } ],
    "children": [
      { "name": "Menu", "children": [ { "name": "Coins", "components": [ { "type": "Text" }, { "type": "CoinBalance" } ] } ] },
      { "name": "Hud", "children": [ { "name": "Coins", "components": [ { "type": "Text" }, { "type": "CoinBalance" } ] } ] },
      { "name": "Toast", "components": [ { "type": "CoinsToast", "card": "@Canvas/Toast/Card", "label": "@Canvas/Toast/Card/Label",
                                           "seconds": 2 } ],
        "children": [ { "name": "Card", "children": [ { "name": "Label", "components": [ { "type": "Text" } ] } ] } ] } ] } ] })";

class CoinsToastTest : public ::testing::Test {
protected:
    game_test::FreshRun fresh;
    engine::LogCapture log;
    engine::Scene scene;
    void SetUp() override {
        engine::SceneLoader::loadSceneText(scene, kScene, "main.json");
        scene.step(1.0f / 60);
    }
    std::string text(const char* path) { return scene.root().find(path)->getComponent<engine::Text>()->text; }
    bool toastShown() { return scene.root().find("Canvas/Toast/Card")->activeSelf(); }
};

TEST_F(CoinsToastTest, AWatchedVideoShowsWhatItPaidAndEveryCountAtOnce) {
    EXPECT_EQ(text("Canvas/Menu/Coins"), "50");
    EXPECT_FALSE(toastShown());
    payVideoReward();
    const int cash = GameManager::Instance()->cash;
    EXPECT_GE(cash, 50 + 25);
    EXPECT_LE(cash, 50 + 74);
    // The amount is not fixed, so the expected texts come from the balance: a balance of 90 means
    // 40 was paid, and the label must read "+40 coins".
    const std::string paid = std::to_string(cash - 50);
    EXPECT_EQ(text("Canvas/Menu/Coins"), std::to_string(cash));
    EXPECT_EQ(text("Canvas/Hud/Coins"), std::to_string(cash));
    EXPECT_TRUE(toastShown());
    EXPECT_EQ(text("Canvas/Toast/Card/Label"), "+" + paid + " coins");
    EXPECT_TRUE(log.contains("rewarded video: the game pays " + paid + " coins"));
    // Real time takes it away, paused game or not.
    scene.clock().setTimeScale(0);
    // 122 frames of 1/60 s make about 2.03 s, just over the toast's 2 seconds. At time scale 0 a
    // countdown on scaled time would stand still and the card would stay up.
    for (int i = 0; i < 2 * 60 + 2; ++i) scene.step(1.0f / 60);
    EXPECT_FALSE(toastShown());
}

}  // namespace
