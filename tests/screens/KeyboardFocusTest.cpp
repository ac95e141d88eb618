/*
 * Steers button focus with simulated keys and records which buttons fire. SetUp loads the menu,
 * hangs a listener on each button that appends its name to pressed, and steps one frame. After
 * that, key() presses a key and steps a frame, and the tests read the focus index, the marker and
 * the list.
 */
#include "screens/KeyboardFocus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/SceneLoader.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Keys.h"

namespace {

// The focus list holds A, B and C, left to right, as indices 0 to 2. Ok is not in it, but it
// shares the Enter key with them. The popup starts inactive at z -10, in front of the menu.
constexpr const char* kMenu = R"({ "name": "Main", "objects": [
  { "name": "Menu", "rect": { "stretch": true },
    "components": [ { "type": "KeyboardFocus", "keys": ["@Menu/A", "@Menu/B", "@Menu/C"], "marker": "@Menu/Marker" } ],
    "children": [
      { "name": "A", "rect": { "pos": [-300, 0], "size": [100, 60] }, "components": [ { "type": "Image" }, { "type": "Button" }, { "type": "OnScreenKey", "key": "Enter" } ] },
      { "name": "B", "rect": { "pos": [0, 0], "size": [100, 60] }, "components": [ { "type": "Image" }, { "type": "Button" }, { "type": "OnScreenKey", "key": "Enter" } ] },
      { "name": "C", "rect": { "pos": [300, 0], "size": [100, 60] }, "components": [ { "type": "Image" }, { "type": "Button" }, { "type": "OnScreenKey", "key": "Enter" } ] },
      { "name": "Marker", "rect": { "size": [40, 40] }, "components": [ { "type": "Image" } ] },
      { "name": "Popup", "active": false, "rect": { "stretch": true, "z": -10 },
        "components": [ { "type": "Image" } ],
        "children": [ { "name": "Ok", "rect": { "pos": [0, -200], "size": [100, 60] },
                        "components": [ { "type": "Image" }, { "type": "Button" }, { "type": "OnScreenKey", "key": "Enter" } ] } ] } ] } ] })";

struct KeyboardFocusTest : ::testing::Test {
    engine::Scene scene;
    engine::Keys keys{scene};
    KeyboardFocus* focus = nullptr;
    std::vector<std::string> pressed;

    void SetUp() override {
        engine::SceneLoader::loadSceneText(scene, kMenu, "menu.json");
        focus = scene.findByName("Menu")->getComponent<KeyboardFocus>();
        for (const char* name : {"A", "B", "C", "Ok"}) {
            engine::SceneObject* o = scene.findByName("Menu")->find(name);
            // Ok is a child of the popup, so the first lookup finds nothing for it.
            if (!o) o = scene.findByName("Menu")->find(std::string("Popup/") + name);
            o->getComponent<engine::Button>()->onClick.addListener([this, name] { pressed.push_back(name); });
        }
        scene.step(1 / 60.f);
    }
    void key(const char* name) {
        keys.press(name);
        scene.step(1 / 60.f);
    }
    engine::SceneObject* marker() { return scene.findByName("Menu")->find("Marker"); }
};

TEST_F(KeyboardFocusTest, ArrowsMoveTheFocusRoundTheButtonsAndEnterPressesTheFocusedOne) {
    key("Enter");
    EXPECT_TRUE(pressed.empty()) << "nothing has focus before an arrow";
    EXPECT_FALSE(marker()->activeSelf());

    struct Step {
        const char* key;
        int focused;
    };
    // The first arrow lands on index 0, since nothing has focus yet. After that Right and Down go
    // one on, Left and Up one back, and the ends wrap: Right from 2 gives 0, Left from 0 gives 2.
    for (Step s : {Step{"Right", 0}, Step{"Down", 1}, Step{"Right", 2}, Step{"Right", 0}, Step{"Left", 2}, Step{"Up", 1}}) {
        key(s.key);
        EXPECT_EQ(focus->focused(), s.focused) << s.key;
    }
    EXPECT_TRUE(marker()->activeSelf());
    EXPECT_LT(marker()->rect().worldPosition().x, scene.findByName("Menu")->find("B")->rect().worldRect().x);
    key("Enter");
    EXPECT_EQ(pressed, std::vector<std::string>{"B"});
}

TEST_F(KeyboardFocusTest, APopupInFrontKeepsTheArrowsAndEnterForItself) {
    key("Right");
    ASSERT_EQ(focus->focused(), 0);
    scene.findByName("Menu")->find("Popup")->setActive(true);
    key("Right");
    EXPECT_EQ(focus->focused(), 0) << "the buttons behind the popup cannot take focus";
    // A still has focus here and also answers to Enter, yet only the button in front may fire.
    key("Enter");
    EXPECT_EQ(pressed, std::vector<std::string>{"Ok"}) << "one press, the popup's button only";
}

}  // namespace
