/*
 * Drives PointerInput with down, move and up calls on small scenes loaded from text, and checks
 * which object hears the tap or the drag. Buttons call Count on a TapProbe, and drag and tap
 * probes log for themselves, so the shared journal holds the result and its order. PointerInput
 * keeps the state of a press between calls, which is why one press uses one instance from down to
 * up. The last test covers Letterbox, which converts between window points and canvas points.
 */
#include <gtest/gtest.h>

#include "UiProbes.h"
#include "engine/content/SceneLoader.h"
#include "engine/base/Log.h"
#include "engine/ui/Letterbox.h"
#include "engine/ui/PointerInput.h"

using engine::PointerInput;
using engine::Scene;
using engine::SceneLoader;
using engine::Vec2;
using uiprobe::journal;

namespace {

// Back is a 200x100 button at the canvas centre; `before` and `after` are placed as its
// siblings on either side.
void loadButtons(Scene& scene, const std::string& before, const std::string& after) {
    // The neighbours are spliced in as JSON text, with a comma just where one is present, since a
    // stray comma would break the list. Child order is drawing order, so at equal z `before` lies
    // behind Back and `after` in front of it.
    std::string text = R"({ "objects": [ { "name": "Canvas", "rect": { "stretch": true }, "children": [ )" + before +
                       (before.empty() ? "" : ",") + R"(
        { "name": "Back", "rect": { "size": [200, 100] },
          "components": [ { "type": "Image" }, { "type": "TapProbe" },
                          { "type": "Button", "onClick": [ { "target": "@Canvas/Back", "call": "Count" } ] } ],
          "children": [ { "name": "Icon", "rect": { "pos": [-60, 0], "size": [40, 40] }, "components": [ { "type": "Image" } ] },
                        { "name": "Label", "rect": { "stretch": true }, "components": [ { "type": "Text", "text": "Go" } ] } ] } )" +
                       (after.empty() ? "" : ",") + after + "] } ] }";
    SceneLoader::loadSceneText(scene, text, "buttons.json");
}

// A second button over Back, with its own wiring, shaped by `extra` keys.
std::string front(const std::string& extra, const std::string& components = "") {
    // A given list replaces the default components as a whole, so it must be a complete JSON
    // array, with its own TapProbe if a click is to be logged.
    std::string comps =
        components.empty()
            ? R"([ { "type": "Image" }, { "type": "TapProbe" }, { "type": "Button", "onClick": [ { "target": "@Canvas/Front", "call": "Count" } ] } ])"
            : components;
    // `extra` lands inside the rect after the size and brings no comma of its own: "z": -1 becomes
    // "size": [200, 100], "z": -1. Keys of the object itself, such as "active", do not belong
    // here; the inactive case inserts its key right after the opening brace.
    return R"({ "name": "Front", "rect": { "size": [200, 100] )" + std::string(extra.empty() ? "" : ", ") + extra +
           R"( }, "components": )" + comps + " }";
}

// Down and up at the same point with no move between. Gives the first journal entry, or an empty
// string when nobody heard the tap.
std::string tapAt(Scene& scene, Vec2 p) {
    // A new instance for each tap, so no press is left over from the one before.
    PointerInput input(scene);
    journal().clear();
    input.pointerDown(p);
    input.pointerUp(p);
    return journal().empty() ? "" : journal().front();
}

struct PointerInputTest : ::testing::Test {
    void SetUp() override { journal().clear(); }
    engine::LogCapture log;
};

TEST_F(PointerInputTest, TapReachesOnlyTheTopmostActiveInteractableButton) {
    // The target path names Front, so this button fits only in a component list handed to front().
    const std::string buttonWired = R"({ "type": "Button", "onClick": [ { "target": "@Canvas/Front", "call": "Count" } ] })";
    struct Case {
        const char* what;
        std::string before, after;
        Vec2 at;
        const char* expected;
    };
    // Front and Back have the same size and centre, so at (0, 0) both lie under the pointer and
    // depth or flags decide. A button with interactable off still swallows the tap, while a group
    // with interactable off lets it through to Back. In the rotation case (90, -45) lies inside
    // the box around the turned Front, which reaches about 106 each way, but about 95 from its
    // long axis, past the half height of 50; Back, unturned, reaches 100 by 50 and is hit.
    const Case cases[] = {
        {"a later sibling lies in front", "", front(""), {0, 0}, "click:Front"},
        {"an earlier sibling lies behind", front(""), "", {0, 0}, "click:Back"},
        {"more negative z comes forward", front(R"("z": -1)"), "", {0, 0}, "click:Front"},
        {"larger z goes back", "", front(R"("z": 1)"), {0, 0}, "click:Back"},
        {"an inactive button is not there", "", front("").insert(1, R"("active": false, )"), {0, 0}, "click:Back"},
        {"a non-interactable button swallows the tap",
         "",
         front(
             "",
             R"([ { "type": "Image" }, { "type": "TapProbe" }, { "type": "Button", "interactable": false, "onClick": [ { "target": "@Canvas/Front", "call": "Count" } ] } ])"),
         {0, 0},
         ""},
        {"a group that lets raycasts through",
         "",
         front("", R"([ { "type": "CanvasGroup", "blocksRaycasts": false }, { "type": "Image" }, { "type": "TapProbe" }, )" +
                       buttonWired + "]"),
         {0, 0},
         "click:Back"},
        {"a group that is not interactable",
         "",
         front("", R"([ { "type": "CanvasGroup", "interactable": false }, { "type": "Image" }, { "type": "TapProbe" }, )" +
                       buttonWired + "]"),
         {0, 0},
         "click:Back"},
        {"a group above the button excludes its subtree",
         "",
         R"({ "name": "Group", "rect": { "stretch": true }, "components": [ { "type": "CanvasGroup", "blocksRaycasts": false } ],
              "children": [ { "name": "Inner", "rect": { "size": [200, 100] }, "components": [ { "type": "Image" }, { "type": "Button" } ] } ] })",
         {0, 0},
         "click:Back"},
        {"an image that is no raycast target",
         "",
         front("", R"([ { "type": "Image", "raycastTarget": false }, { "type": "TapProbe" }, )" + buttonWired + "]"),
         {0, 0},
         "click:Back"},
        {"a button without a graphic is hit by its rectangle",
         "",
         front("", R"([ { "type": "TapProbe" }, )" + buttonWired + "]"),
         {0, 0},
         "click:Front"},
        {"a dimmed backdrop in front stops the tap",
         "",
         R"({ "name": "Dim", "rect": { "stretch": true }, "components": [ { "type": "Image", "color": "#0008" } ] })",
         {0, 0},
         ""},
        {"a text in front is no obstacle",
         "",
         R"({ "name": "Caption", "rect": { "stretch": true }, "components": [ { "type": "Text", "text": "hello" } ] })",
         {0, 0},
         "click:Back"},
        {"a disabled button is only an image",
         "",
         front(
             "",
             R"([ { "type": "Image" }, { "type": "TapProbe" }, { "type": "Button", "enabled": false, "onClick": [ { "target": "@Canvas/Front", "call": "Count" } ] } ])"),
         {0, 0},
         ""},
        {"a child image passes the tap up to its button", "", "", {-60, 0}, "click:Back"},
        {"rotation is honoured, not the bounding box", "", front(R"("rotation": 45)"), {90, -45}, "click:Back"},
        {"a button scaled to nothing is not hit", "", front(R"("scale": 0)"), {0, 0}, "click:Back"},
        {"outside every button nothing happens", "", front(""), {300, 0}, ""},
    };
    for (const auto& c : cases) {
        // A scene per case keeps clicks and flags of one case out of the next.
        Scene scene;
        loadButtons(scene, c.before, c.after);
        EXPECT_EQ(tapAt(scene, c.at), c.expected) << c.what;
    }
}

TEST_F(PointerInputTest, ATapNeedsDownAndUpOnTheSameButtonAndShowsItPressedMeanwhile) {
    Scene scene;
    loadButtons(scene, "", "");
    PointerInput input(scene);
    auto* button = scene.findByName("Back")->getComponent<engine::Button>();

    // Back reaches from -100 to 100 in x, so 0 and 20 are on it and 500 is well off it.
    input.pointerDown({0, 0});
    EXPECT_TRUE(button->pressed());
    input.pointerMove({500, 0});
    EXPECT_FALSE(button->pressed()) << "sliding off lets the button up";
    input.pointerMove({20, 0});
    EXPECT_TRUE(button->pressed()) << "sliding back on presses it again";
    // The button went down twice during this press, yet the release gives a single click.
    input.pointerUp({20, 0});
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(journal(), (std::vector<std::string>{"click:Back"}));

    journal().clear();
    input.pointerDown({0, 0});
    input.pointerMove({500, 0});
    input.pointerUp({500, 0});
    EXPECT_TRUE(journal().empty()) << "released elsewhere: no tap";

    // The object under the first touch decides who can be tapped; sliding onto Back later does not
    // make it the target.
    input.pointerDown({500, 0});
    input.pointerMove({0, 0});
    EXPECT_FALSE(button->pressed()) << "a press that began elsewhere does not press it";
    input.pointerUp({0, 0});
    EXPECT_TRUE(journal().empty());

    // Non-interactable: no pressed look either.
    button->interactable = false;
    // The flag was changed on the live component after loading, and the next press must already
    // respect it.
    input.pointerDown({0, 0});
    EXPECT_FALSE(button->pressed());
    input.pointerUp({0, 0});
    EXPECT_TRUE(journal().empty());
}

// Three images share one centre: Chip on Card on Under. Chip has no handler, so a press on it goes
// up to Card, while Under would show if a drag leaked through to the object behind.
struct DragScene {
    Scene scene;
    // Built from `scene`, so it must be declared after it. It exists before the constructor loads
    // the objects, and so has to find them at the time of the press.
    PointerInput input{scene};
    DragScene() {
        SceneLoader::loadSceneText(scene, R"({ "objects": [ { "name": "Canvas", "rect": { "stretch": true }, "children": [
            { "name": "Under", "rect": { "pos": [0, 0], "size": [100, 100] },
              "components": [ { "type": "Image" }, { "type": "DragProbe" } ] },
            { "name": "Card", "rect": { "pos": [0, 0], "size": [100, 60] },
              "components": [ { "type": "Image" }, { "type": "DragProbe" }, { "type": "TapProbe", "hearTaps": true } ],
              "children": [ { "name": "Chip", "rect": { "size": [20, 20] }, "components": [ { "type": "Image" } ] } ] } ] } ] })",
                                   "drag.json");
    }
    engine::SceneObject* card() { return scene.findByName("Card"); }
};

TEST_F(PointerInputTest, DragsGoToTheTopmostDragHandlerOncePastTheThresholdAndCancelTheTap) {
    DragScene s;
    s.input.pointerDown({0, 0});  // on the chip: the card above it takes the drag
    // The moves in this test fence in the threshold: 6 units, and later (5, 5), about 7.1 units,
    // remain a tap, while (40, 30), 50 units away, is a drag.
    s.input.pointerMove({6, 0});
    EXPECT_FALSE(s.input.isDragging()) << "below the threshold a press is still a tap";
    s.input.pointerMove({40, 30});
    EXPECT_TRUE(s.input.isDragging());
    // The move that starts the drag also delivers its position, so the card is at the pointer
    // right away. DragProbe sets its world position to the pointer and keeps no grab offset.
    EXPECT_EQ(s.card()->rect().worldPosition(), Vec2(40, 30)) << "the card follows the pointer";
    s.input.pointerMove({80, 50});
    EXPECT_EQ(s.card()->rect().worldPosition(), Vec2(80, 50));
    s.input.pointerUp({80, 50});
    EXPECT_EQ(s.card()->rect().worldPosition(), Vec2(0, 0)) << "and jumps back at the end";
    // The end of the drag comes before the up, and "tap:Card" is missing because the drag used up
    // the press.
    EXPECT_EQ(journal(), (std::vector<std::string>{"down:Card", "begin:Card", "end:Card", "up:Card"}))
        << "the card in front drags, the one under it does not, and a drag is no tap";
    EXPECT_EQ(s.scene.findByName("Under")->getComponent<uiprobe::DragProbe>()->drags, 0);

    journal().clear();
    // The card is back at the centre after the drag, so the same point hits it again. In a plain
    // tap the up is logged before the tap.
    s.input.pointerDown({0, 0});
    s.input.pointerMove({5, 5});
    s.input.pointerUp({5, 5});
    EXPECT_EQ(journal(), (std::vector<std::string>{"down:Card", "up:Card", "tap:Card"}));
}

TEST_F(PointerInputTest, ADisabledOrHiddenDragHandlerHearsNothing) {
    DragScene s;
    auto* drag = s.card()->getComponent<uiprobe::DragProbe>();
    // This turns off the drag probe alone. The card's image still catches the press, which is why
    // Under does not get the drag instead.
    drag->setEnabled(false);
    s.input.pointerDown({0, 0});
    s.input.pointerMove({40, 0});
    EXPECT_FALSE(s.input.isDragging()) << "the disabled card is no drag handler; the one under it is hidden by it";
    s.input.pointerUp({40, 0});
    EXPECT_EQ(drag->drags, 0);
    EXPECT_EQ(s.card()->rect().worldPosition(), Vec2(0, 0));

    drag->setEnabled(true);
    // The card's TapProbe stayed enabled and logged the first press, so those entries are dropped
    // before the second half.
    journal().clear();
    s.input.pointerDown({0, 0});
    s.input.pointerMove({40, 0});
    // From here on the card hears neither drag, end nor up. The count stays at the one onDrag from
    // the move to 40, and since onEndDrag does not run, nothing puts the card back.
    s.card()->setActive(false);  // hidden mid-drag, as the machine hides a card it took
    s.input.pointerMove({60, 0});
    s.input.pointerUp({60, 0});
    EXPECT_EQ(drag->drags, 1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"down:Card", "begin:Card"}));
    // The press is closed by the release even though its target went away in the middle.
    EXPECT_FALSE(s.input.isDown());
}

TEST_F(PointerInputTest, CancelEndsADragWhereItIs) {
    DragScene s;
    s.input.pointerDown({0, 0});
    s.input.pointerMove({40, 0});
    // Both handlers get their closing call, end and then up, so a cancelled drag leaves no probe
    // waiting; no tap follows.
    s.input.cancel();
    EXPECT_FALSE(s.input.isDown());
    EXPECT_EQ(journal(), (std::vector<std::string>{"down:Card", "begin:Card", "end:Card", "up:Card"}));
    s.input.pointerUp({40, 0});  // a late release changes nothing
    EXPECT_EQ(journal().size(), 4u);
}

TEST(LetterboxTest, MapsWindowPointsToCanvasPointsAroundTheBars) {
    struct Case {
        // `window` is the window's size and `point` a position in it from the top left, y down.
        // `canvas` is measured from the centre, y up.
        Vec2 window, point, canvas;
        bool onCanvas;
    };
    // At 1920x720 the scale is 1 and each side bar is (1920 - 1280) / 2 = 320 wide, so window x
    // 100 becomes 100 - 320 - 640 = -860. At 1280x1024 the bars are 152 high, and window y 100
    // becomes 512 - 100 = 412, beyond the canvas edge at 360. Points exactly on a corner still
    // count as on the canvas.
    const Case cases[] = {
        {{1280, 720}, {0, 0}, {-640, 360}, true},         // top-left corner
        {{1280, 720}, {640, 360}, {0, 0}, true},          // centre
        {{2560, 1440}, {2560, 1440}, {640, -360}, true},  // bottom-right, twice the size
        {{1920, 720}, {320, 0}, {-640, 360}, true},       // bars left and right
        {{1920, 720}, {100, 300}, {-860, 60}, false},     // on the left bar
        {{1280, 1024}, {640, 512}, {0, 0}, true},         // bars above and below
        {{1280, 1024}, {640, 100}, {0, 512 - 100}, false},
    };
    for (const auto& c : cases) {
        auto l = engine::Letterbox::fit(c.window, {1280, 720});
        // Points on the bars are converted too, to values outside the canvas; onCanvas is what
        // tells them apart.
        Vec2 got = l.toCanvas(c.point);
        EXPECT_NEAR(got.x, c.canvas.x, 1e-3) << c.window.x << "x" << c.window.y;
        EXPECT_NEAR(got.y, c.canvas.y, 1e-3) << c.window.x << "x" << c.window.y;
        EXPECT_EQ(l.onCanvas(c.point), c.onCanvas);
        // The way back must return the starting point, on the bars as well.
        Vec2 back = l.toWindow(got);
        EXPECT_NEAR(back.x, c.point.x, 1e-3);
        EXPECT_NEAR(back.y, c.point.y, 1e-3);
    }
}

}  // namespace
