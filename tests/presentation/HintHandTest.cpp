// A hint on an on-screen key shows the controller's button for it once a controller is
// what the player uses, and nothing of the sort before.
#include <gtest/gtest.h>

#include "engine/backend/Runtime.h"
#include "engine/base/Log.h"
#include "engine/content/SceneLoader.h"
#include "engine/ui/Gamepad.h"
#include "engine/ui/Graphic.h"
#include "presentation/HintHand.h"

namespace {

std::string key(const char* name, int x, const char* onScreenKey) {
    std::string k = onScreenKey ? std::string(R"(, { "type": "OnScreenKey", "key": ")") + onScreenKey + "\" }" : "";
    return std::string(R"({ "name": ")") + name + R"(", "rect": { "pos": [)" + std::to_string(x) +
           R"(, -100], "size": [80, 80] }, "components": [ { "type": "Image" }, { "type": "Button" })" + k + " ] }";
}

struct HintBadge : ::testing::Test {
    engine::Runtime rt;
    engine::LogCapture log;

    void SetUp() override {
        engine::SceneLoader::loadSceneText(rt.scene(),
                                           R"({ "objects": [ { "name": "Canvas", "rect": { "stretch": true },
            "children": [ )" + key("Enter", -300, "Enter") +
                                               "," + key("Seven", -150, "7") + "," + key("Close", 0, "Escape") + "," +
                                               key("Pause", 150, "Pause") + "," + key("Safe", 300, nullptr) + R"(,
              { "name": "Hint", "active": false, "rect": { "size": [64, 64] },
                "components": [ { "type": "Image", "raycastTarget": false }, { "type": "HintHand" } ] } ] } ] })",
                                           "hints.json");
        rt.frame(engine::Runtime::kFixedStep);
    }
    // Shown or not, by its path under the canvas.
    engine::SceneObject* find(const std::string& path) { return rt.scene().findByName("Canvas")->find(path); }
    HintHand& hand() { return *find("Hint")->getComponent<HintHand>(); }
    // What the player sees on the hint: the badge's label, or nothing.
    std::string shownBadge() {
        engine::SceneObject* badge = find("Hint/PadButton");
        if (!badge || !badge->activeInHierarchy() || badge->children().empty()) return "";
        auto* text = badge->children().front()->getComponent<engine::Text>();
        return text ? text->text : "?";
    }
    void useController() {
        rt.gamepad().buttonDown(engine::PadButton::Down);
        rt.gamepad().buttonUp(engine::PadButton::Down);
        rt.frame(engine::Runtime::kFixedStep);
    }
};

TEST_F(HintBadge, AKeysHintShowsTheControllersButtonOnlyOnceAControllerIsInUse) {
    struct Case {
        const char* target;
        bool guide;
        const char* button;
    };
    const Case cases[] = {
        {"Enter", false, "A"},     // the button that stands for the key
        {"Close", false, "B"},     // Escape: the back button
        {"Pause", true, "Start"},  // a guiding hand resting on the key, too
        {"Seven", false, "A"},     // no button stands for a digit: A presses the key in focus
        {"Safe", false, ""},       // not a key: the hint says nothing of buttons
    };
    for (const Case& c : cases) {
        hints::show(find("Hint"), true, find(c.target), nullptr, c.guide);
        rt.frame(engine::Runtime::kFixedStep);
        EXPECT_EQ(shownBadge(), "") << c.target << ": with no controller used, a plain hint";
    }
    useController();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        hints::show(find("Hint"), true, find(c.target), nullptr, c.guide);
        rt.frame(engine::Runtime::kFixedStep);
        EXPECT_EQ(hand().badge(), c.button);
        EXPECT_EQ(shownBadge(), c.button);
    }
    // A finger of the player's own puts the controller aside: the hint shows no button.
    hints::show(find("Hint"), true, find("Enter"));
    rt.pointer().pointerDown({300, -100});
    rt.frame(engine::Runtime::kFixedStep);
    rt.pointer().pointerUp({300, -100});
    rt.frame(engine::Runtime::kFixedStep);
    EXPECT_EQ(shownBadge(), "");
    useController();
    // Hidden, the hint takes its badge along; told to forget, it drops the badge for good.
    hints::show(find("Hint"), true, find("Enter"));
    rt.frame(engine::Runtime::kFixedStep);
    hints::show(find("Hint"), false, nullptr);
    EXPECT_FALSE(find("Hint/PadButton")->activeInHierarchy());
    hand().forget();
    find("Hint")->setActive(true);
    rt.frame(engine::Runtime::kFixedStep);
    EXPECT_EQ(shownBadge(), "") << "a hint pointing at nothing names no button";
}

}  // namespace
