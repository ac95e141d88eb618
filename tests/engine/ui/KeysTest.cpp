/*
 * Checks how key presses behave: names resolve to one canonical key, a press is seen as down for a
 * single frame, and it taps the on-screen key that stands for it. The fixture loads a keypad whose
 * buttons call Count on their own TapProbe, which adds the object's name to the shared journal, so
 * the tests read from there which key was tapped. Presses go through the runtime's Keys object,
 * and its return value tells which OnScreenKey was chosen, or null.
 */
#include <gtest/gtest.h>

#include "UiProbes.h"
#include "engine/backend/Runtime.h"
#include "engine/content/SceneLoader.h"
#include "engine/base/Log.h"
#include "engine/ui/OnScreenKey.h"

using engine::Keys;
using engine::SceneLoader;
using uiprobe::journal;

namespace {

// Reads the back key every frame, as the screen registry does.
class BackKeyWatcher : public engine::Component {
    TR_COMPONENT(BackKeyWatcher)
public:
    // One entry per update, in order, so the index is the frame number.
    std::vector<bool> seen;
    // Asks the static query, so the test also shows that a press on the runtime's own Keys reaches
    // it.
    void onUpdate(float) override { seen.push_back(Keys::keyDown("Escape")); }
};

}  // namespace

TR_REFLECT(BackKeyWatcher, engine::Component) {}

namespace {

TEST(KeysTest, NamesAreReadWithoutRegardToCaseAndAliasesMeetTheirKey) {
    struct Case {
        const char* name;
        const char* canonical;  // nullptr: no such key
    };
    // "Entr" must not match as a prefix of "Enter", and "Back" means Escape while the longer
    // "Backspace" is a key of its own.
    const Case cases[] = {
        {"a", "A"},         {"Z", "Z"},          {"7", "7"},         {" ", "Space"},    {"space", "Space"},
        {"ENTER", "Enter"}, {"Return", "Enter"}, {"Back", "Escape"}, {"esc", "Escape"}, {"Backspace", "Backspace"},
        {"-", "-"},         {"Entr", nullptr},   {"", nullptr},      {"F13", nullptr},  {"\x7f", nullptr},
    };
    for (const auto& c : cases) {
        // An unknown name gives an empty result, and value_or turns it into a plain mismatch
        // instead of a read of nothing.
        auto got = Keys::canonicalName(c.name);
        if (c.canonical) EXPECT_EQ(got.value_or("(none)"), c.canonical) << c.name;
        else EXPECT_FALSE(got) << c.name;
    }
}

TEST(KeysTest, AKeyIsDownForTheFrameAfterItsPressOnly) {
    engine::Runtime rt;
    auto* w = rt.scene().createObject("Registry")->addComponent<BackKeyWatcher>();
    // Nothing is pressed yet, which gives the leading false in the expected list.
    rt.frame(1 / 60.f);
    // The press falls between two frames: isDown answers at once, but the watcher sees it in the
    // frame that follows. No release is sent, so the last frame shows that the key comes up by
    // itself.
    rt.keys().press("Back");
    EXPECT_TRUE(rt.keys().isDown("Escape"));
    rt.frame(1 / 60.f);
    rt.frame(1 / 60.f);
    EXPECT_EQ(w->seen, (std::vector<bool>{false, true, false}));
}

struct OnScreenKeys : ::testing::Test {
    engine::Runtime rt;
    engine::LogCapture log;
    // A keypad of A, B, Space and Enter keys, each writing its letter into Line.
    void SetUp() override {
        // The journal is one static list for the whole program, so entries of earlier tests must
        // go first.
        journal().clear();
        // The keys are named "a" and "Return" on purpose of the lookup rules: a typed newline must
        // still find KeyEnter.
        SceneLoader::loadSceneText(rt.scene(), R"({ "objects": [ { "name": "Canvas", "rect": { "stretch": true }, "children": [
            { "name": "Line", "rect": { "pos": [0, 300], "size": [400, 50] }, "components": [ { "type": "Text" } ] },
            { "name": "Keypad", "rect": { "stretch": true }, "children": [
              { "name": "KeyA", "rect": { "pos": [-300, 0] }, "components": [ { "type": "Image" }, { "type": "OnScreenKey", "key": "a" },
                  { "type": "TapProbe" }, { "type": "Button", "onClick": [ { "target": "@Canvas/Keypad/KeyA", "call": "Count" } ] } ] },
              { "name": "KeyB", "rect": { "pos": [-150, 0] }, "components": [ { "type": "Image" }, { "type": "OnScreenKey", "key": "B" },
                  { "type": "TapProbe" }, { "type": "Button", "onClick": [ { "target": "@Canvas/Keypad/KeyB", "call": "Count" } ] } ] },
              { "name": "KeySpace", "rect": { "pos": [0, 0] }, "components": [ { "type": "Image" }, { "type": "OnScreenKey", "key": "Space" },
                  { "type": "TapProbe" }, { "type": "Button", "onClick": [ { "target": "@Canvas/Keypad/KeySpace", "call": "Count" } ] } ] },
              { "name": "KeyEnter", "rect": { "pos": [150, 0] }, "components": [ { "type": "Image" }, { "type": "OnScreenKey", "key": "Return" },
                  { "type": "TapProbe" }, { "type": "Button", "onClick": [ { "target": "@Canvas/Keypad/KeyEnter", "call": "Count" } ] } ] }
            ] } ] } ] })",
                                   "keypad.json");
    }
    engine::SceneObject* find(const char* n) { return rt.scene().findByName(n); }
};

TEST_F(OnScreenKeys, TypedTextTapsTheKeysThatStandForIt) {
    // Five characters give five clicks, all within this call, with no frame run in between.
    rt.keys().typeText("ab a\n");
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"click:KeyA", "click:KeyB", "click:KeySpace", "click:KeyA", "click:KeyEnter"}));
    EXPECT_EQ(rt.keys().press("Z"), nullptr) << "no on-screen Z: the press is only a key";
    EXPECT_TRUE(rt.keys().isDown("z"));
    journal().clear();
    rt.keys().typeText("é?");  // no key stands for these: nothing, and no crash
    EXPECT_TRUE(journal().empty());
}

TEST_F(OnScreenKeys, OnlyAKeyAFingerCouldTapIsTapped) {
    struct Case {
        const char* what;
        // All cases share one scene, so undo must take back everything setUp did, or the next case
        // fails for the wrong reason.
        std::function<void()> setUp, undo;
    };
    auto* keyA = find("KeyA");
    const Case cases[] = {
        {"hidden", [&] { keyA->setActive(false); }, [&] { keyA->setActive(true); }},
        {"not interactable", [&] { keyA->getComponent<engine::Button>()->interactable = false; },
         [&] { keyA->getComponent<engine::Button>()->interactable = true; }},
        {"the key component off", [&] { keyA->getComponent<engine::OnScreenKey>()->setEnabled(false); },
         [&] { keyA->getComponent<engine::OnScreenKey>()->setEnabled(true); }},
        {"its group takes no input", [&] { find("Keypad")->addComponent<engine::CanvasGroup>()->interactable = false; },
         [&] {
             // The other undo steps flip a flag back; the two that destroy something run a frame
             // before the key is tried again.
             rt.scene().destroy(find("Keypad")->getComponent<engine::CanvasGroup>());
             rt.frame(1 / 60.f);
         }},
        {"a popup in front of it",
         [&] {
             // Dim is added as the last child of Canvas, so it lies in front of the keypad, and
             // its stretched image takes the tap although it has no button.
             auto* dim = rt.scene().createObject("Dim", find("Canvas"));
             dim->rect().stretch();
             dim->addComponent<engine::Image>();
         },
         [&] {
             rt.scene().destroy(find("Dim"));
             rt.frame(1 / 60.f);
         }},
    };
    for (const auto& c : cases) {
        journal().clear();
        c.setUp();
        EXPECT_EQ(rt.keys().press("A"), nullptr) << c.what;
        EXPECT_TRUE(journal().empty()) << c.what;
        c.undo();
        // A working press here proves that the case itself blocked the key. It also logs a click,
        // which the clear at the top of the loop removes.
        EXPECT_NE(rt.keys().press("A"), nullptr) << c.what << ", undone";
    }
}

TEST_F(OnScreenKeys, TheFrontmostOfTwoKeysWins) {
    // A second A key on a popup drawn in front.
    auto* popup = rt.scene().createObject("Popup", find("Canvas"));
    // Negative z comes forward, and the popup carries its child key with it.
    popup->rect().localZ = -100;
    auto* second = rt.scene().createObject("KeyA2", popup);
    second->rect().anchoredPosition = {300, 200};
    second->addComponent<engine::Image>();
    second->addComponent<engine::Button>();
    second->addComponent<engine::OnScreenKey>()->key.name = "A";
    // KeyA2's button has no onClick and so logs no click; the returned key tells which one won.
    EXPECT_EQ(rt.keys().press("A")->object().name, "KeyA2");
    popup->rect().localZ = 100;
    EXPECT_EQ(rt.keys().press("A")->object().name, "KeyA");
}

TEST(OnScreenKeyTest, AKeyThatIsNoKeyFailsTheLoad) {
    engine::Scene scene;
    try {
        SceneLoader::loadTemplateText(scene, R"({ "name": "Pad", "components": [ { "type": "OnScreenKey", "key": "Entr" } ] })",
                                      "pad.json");
        // Reached when the load did not throw, which would otherwise pass unnoticed.
        FAIL() << "loaded";
    } catch (const engine::SceneLoadError& e) {
        EXPECT_NE(std::string(e.what()).find("pad.json: Pad: OnScreenKey.key: no key named \"Entr\""), std::string::npos)
            << e.what();
    }
}

}  // namespace
