/*
 * Loads small screens from JSON text, presses controller buttons and checks which object has the
 * focus and what the probes wrote to a shared journal. A press goes to the pad, and a frame then
 * lets the runtime act on it. Clicks and drags reach objects through the pointer, so the journal
 * shows the same entries as for a finger. Screen positions decide where the focus goes, so moving
 * an object in a layout can change the expected path.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "UiProbes.h"
#include "engine/backend/Runtime.h"
#include "engine/base/Log.h"
#include "engine/content/SceneLoader.h"
#include "engine/ui/Gamepad.h"

using engine::PadButton;
using engine::SceneLoader;
using uiprobe::journal;

namespace {

// Returns one button object as JSON. With a key it also gets an OnScreenKey. The click target is a
// path from the canvas, so a button inside another object needs that parent in under, with its
// trailing slash, as in "Popup/". Strings are pasted in unescaped, so a quote in a name would
// break the JSON.
std::string button(const char* name, int x, int y, const char* key = nullptr, const char* under = "") {
    std::string k = key ? std::string(R"(, { "type": "OnScreenKey", "key": ")") + key + "\" }" : "";
    return std::string(R"({ "name": ")") + name + R"(", "rect": { "pos": [)" + std::to_string(x) + ", " + std::to_string(y) +
           R"(], "size": [120, 80] }, "components": [ { "type": "Image" }, { "type": "TapProbe" }, { "type": "Button",
           "onClick": [ { "target": "@Canvas/)" +
           under + name + R"(", "call": "Count" } ] })" + k + " ] }";
}

struct Pad : ::testing::Test {
    engine::Runtime rt;
    engine::LogCapture log;
    // Refers into rt, which therefore has to be declared before it.
    engine::Gamepad& pad = rt.gamepad();

    void load(const std::string& children) {
        // The journal lives outside the fixture, so entries from an earlier test would otherwise
        // be counted here.
        journal().clear();
        SceneLoader::loadSceneText(
            rt.scene(),
            R"({ "objects": [ { "name": "Canvas", "rect": { "stretch": true }, "children": [ )" + children + "] } ] }",
            "pad.json");
        rt.frame(engine::Runtime::kFixedStep);
    }
    // Down and up both arrive before the frame, so this is a quick tap and never a held button.
    void press(PadButton b) {
        pad.buttonDown(b);
        pad.buttonUp(b);
        rt.frame(engine::Runtime::kFixedStep);
    }
    std::string focused() {
        engine::SceneObject* f = pad.focus().focused();
        return f ? f->name : "";
    }
    // Counts whole entries only: "click:No" does not match a longer entry that starts the same
    // way.
    size_t count(const std::string& entry) const { return size_t(std::count(journal().begin(), journal().end(), entry)); }
};

TEST_F(Pad, TheDpadWalksTheButtonsByWhereTheyStandAndAPressesThroughThePointer) {
    // Play above a row of two; Back on its own to the right.
    load(button("Play", 0, 150, "Enter") + "," + button("Left", -200, 0) + "," + button("Right", 200, 0) + "," +
         button("Back", 500, 150));
    EXPECT_EQ(focused(), "") << "nothing in focus before the pad is used";
    press(PadButton::Down);
    EXPECT_EQ(focused(), "Play") << "the first press shows the focus on the screen's default button";
    engine::SceneObject* ring = rt.scene().findByName("GamepadFocus");
    ASSERT_TRUE(ring && ring->activeInHierarchy());
    EXPECT_FLOAT_EQ(ring->rect().worldPosition().y, 150) << "the ring sits over the focused button";
    press(PadButton::Down);
    // Both stand equally far below Play, 200 to either side, so either answer is right.
    EXPECT_TRUE(focused() == "Left" || focused() == "Right") << focused();
    press(PadButton::Left);
    EXPECT_EQ(focused(), "Left");
    press(PadButton::Left);
    EXPECT_EQ(focused(), "Left") << "nothing further that way: the focus stays";
    // Two steps: from Left to Right, then on to Back, which is 300 across and 150 up from there.
    press(PadButton::Right);
    press(PadButton::Right);
    EXPECT_EQ(focused(), "Back") << "up and to the right, the nearest that way";
    press(PadButton::A);
    EXPECT_EQ(count("click:Back"), 1u);
    EXPECT_EQ(journal().size(), 1u) << "one press, one click";
}

TEST_F(Pad, APopupInFrontKeepsTheScreenUnderItOutOfReach) {
    load(button("Play", 0, 150) + "," + button("Store", 0, 0) + R"(,
        { "name": "Popup", "rect": { "stretch": true }, "components": [ { "type": "Image", "color": "#0008" } ],
          "children": [ )" +
         button("Yes", -100, -200, nullptr, "Popup/") + "," + button("No", 100, -200, "Escape", "Popup/") + " ] }");
    press(PadButton::Up);
    EXPECT_EQ(focused(), "Yes");
    // Play and Store lie above the popup's buttons, so going up is the direction that would reach
    // them if the popup did not block the way.
    for (PadButton b : {PadButton::Up, PadButton::Up, PadButton::Left, PadButton::Right}) {
        press(b);
        EXPECT_TRUE(focused() == "Yes" || focused() == "No") << focused();
    }
    // B is the back key, which the popup's No answers to.
    press(PadButton::B);
    EXPECT_EQ(count("click:No"), 1u);
    // Once the popup goes, the focus moves onto what is in reach again.
    rt.scene().findByName("Popup")->setActive(false);
    // The focus is looked at again during a frame, so hiding the popup needs one before the check.
    rt.frame(engine::Runtime::kFixedStep);
    EXPECT_TRUE(focused() == "Play" || focused() == "Store") << focused();
}

TEST_F(Pad, ADraggableIsPickedUpCarriedToATargetAndDroppedAlongAFingersPath) {
    load(R"({ "name": "Keyboard", "tag": "Keyboard", "rect": { "pos": [300, 0], "size": [100, 100] },
              "components": [ { "type": "Image" }, { "type": "TriggerArea" }, { "type": "TargetProbe" } ] },
            { "name": "Customer", "tag": "Customer", "rect": { "pos": [-300, 0], "size": [100, 100] },
              "components": [ { "type": "Image" }, { "type": "TriggerArea" }, { "type": "TargetProbe" } ] },
            { "name": "Token", "tag": "Token", "rect": { "pos": [0, -200], "size": [60, 60] },
              "components": [ { "type": "Image" }, { "type": "TriggerArea" }, { "type": "DragProbe", "dropOn": "Keyboard" } ] },
            )" +
         button("Help", 0, 250));
    press(PadButton::Down);
    press(PadButton::Down);
    ASSERT_EQ(focused(), "Token") << "draggables take the focus like buttons; targets do not";
    press(PadButton::A);
    ASSERT_TRUE(pad.focus().holding());
    auto walked = pad.focus().candidates();
    ASSERT_EQ(walked.size(), 2u) << "held, the focus walks the drop targets only";
    // Pressed twice so that the focus ends on Customer even if it starts from Keyboard; an extra
    // press with nothing further left leaves it in place.
    press(PadButton::Left);
    press(PadButton::Left);
    EXPECT_EQ(focused(), "Customer");
    // B puts it back: no drag, no contact.
    press(PadButton::B);
    EXPECT_FALSE(pad.focus().holding());
    EXPECT_EQ(focused(), "Token");
    // Picking up and carrying only moves the focus. The drag itself waits for the drop, so putting
    // the token back leaves no trace in the journal.
    EXPECT_EQ(journal().size(), 0u);
    press(PadButton::A);
    press(PadButton::Right);
    press(PadButton::Right);
    ASSERT_EQ(focused(), "Keyboard");
    press(PadButton::A);
    EXPECT_TRUE(rt.secondsUntilWork() == 0) << "the glide wants frames";
    // The drop plays out as a pointer glide over several frames; 30 are enough for it to arrive
    // and let go.
    for (int i = 0; i < 30; ++i) rt.frame(engine::Runtime::kFixedStep);
    EXPECT_EQ(count("begin:Token"), 1u);
    EXPECT_EQ(count("drop:Token>Keyboard"), 1u);
    EXPECT_EQ(count("end:Token"), 1u) << "let go at the target";
    EXPECT_FALSE(pad.focus().holding());
    EXPECT_FALSE(pad.focus().busy());
}

TEST_F(Pad, AFingerOrTheMouseOfTheirOwnPutTheControllerAsideUntilItsNextPress) {
    load(button("Play", 0, 150, "Enter") + "," + button("Store", 0, -150));
    press(PadButton::Down);
    press(PadButton::A);
    EXPECT_EQ(count("click:Play"), 1u);
    EXPECT_TRUE(pad.inUse()) << "the focus's own press through the pointer is the controller's";
    engine::SceneObject* ring = rt.scene().findByName("GamepadFocus");
    ASSERT_TRUE(ring);
    // A tap of the player's own: down for a frame, then up.
    rt.pointer().pointerDown({0, -150});
    // A frame between down and up lets the runtime see the finger resting before it lifts.
    rt.frame(engine::Runtime::kFixedStep);
    rt.pointer().pointerUp({0, -150});
    rt.frame(engine::Runtime::kFixedStep);
    EXPECT_EQ(count("click:Store"), 1u);
    EXPECT_FALSE(pad.inUse());
    EXPECT_FALSE(ring->activeInHierarchy()) << "no ring over a screen the finger plays";
    EXPECT_EQ(focused(), "");
    press(PadButton::Down);
    EXPECT_TRUE(pad.inUse());
    // Play rather than Store, which the finger last touched: Play answers to Enter, which makes it
    // the default.
    EXPECT_EQ(focused(), "Play") << "the next press shows the focus again, where a first press puts it";
}

TEST_F(Pad, StartIsThePauseKeyAndAHeldStickRepeatsLikeAHeldKey) {
    load(button("A1", -400, 0) + "," + button("A2", -200, 0) + "," + button("A3", 0, 0) + "," + button("A4", 200, 0) + "," +
         button("PauseButton", 500, 300, "Pause"));
    press(PadButton::Start);
    EXPECT_EQ(count("click:PauseButton"), 1u);
    // Steps left until the row's first button has the focus. The limit of 8 makes a stuck focus
    // fail the next check instead of looping forever.
    for (int i = 0; i < 8 && focused() != "A1"; ++i) pad.focus().move({-1, 0});
    ASSERT_EQ(focused(), "A1");
    pad.stick({0.9f, 0.1f});
    EXPECT_EQ(focused(), "A2") << "the stick over steps at once";
    rt.frame(0.3f);
    EXPECT_EQ(focused(), "A2") << "then waits before it repeats";
    // 0.45 s since the stick went over. The first repeat must therefore come after 0.3 s and by
    // 0.45 s, and the next one within a further 0.2 s.
    rt.frame(0.15f);
    EXPECT_EQ(focused(), "A3");
    rt.frame(0.2f);
    EXPECT_EQ(focused(), "A4");
    // A slight tilt of 0.2 already counts as the middle, so the full second that follows, long
    // enough for several repeats, must bring none.
    pad.stick({0.2f, 0});
    rt.frame(1);
    EXPECT_EQ(focused(), "A4") << "back in the middle, it stops";
    EXPECT_EQ(engine::Gamepad::buttonForKey("Enter"), "A");
    // Short and lower-case spellings are understood too; a key with no button gives an empty
    // string.
    EXPECT_EQ(engine::Gamepad::buttonForKey("esc"), "B");
    EXPECT_EQ(engine::Gamepad::buttonForKey("Pause"), "Start");
    EXPECT_EQ(engine::Gamepad::buttonForKey("Q"), "");
}

}  // namespace
