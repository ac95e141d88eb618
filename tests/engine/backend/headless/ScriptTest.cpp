/*
 * Checks the script language and the runner that plays it against a live scene. The parse tests
 * need no scene: text goes in, and either commands or an error with file and line come out. The
 * run tests share a fixture that loads a small screen, and its play() parses a script, runs it and
 * gives back the failure as text. Probe components on that screen write to a journal shared by the
 * tests, which shows what the simulated input really reached.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "../../ui/UiProbes.h"
#include "engine/backend/Runtime.h"
#include "engine/backend/headless/Script.h"
#include "engine/content/SceneLoader.h"
#include "engine/device/Application.h"
#include "engine/base/Log.h"

using engine::parseScript;
using engine::ScriptRunner;

namespace {

TEST(ScriptParseTest, ALineThatIsNoCommandFailsNamingItsLine) {
    struct Case {
        const char* line;
        const char* problem;
    };
    // Each line is wrong in one way. "wait nan" is here because a comparison with nan is false, so
    // a plain range check can let it through. "seed 3" is well formed and fails only because a tap
    // stands before it.
    const Case cases[] = {
        {"tapp Menu/Play", "unknown command \"tapp\""},
        {"tap", "tap takes one object path"},
        {"tap A B", "tap takes one object path"},
        {"drag Token", "drag takes two object paths"},
        {"type", "type needs the text"},
        {"key Entr", "no key named \"Entr\""},
        {"pad Z", "no controller button \"Z\""},
        {"pad", "pad takes one button"},
        {"wait soon", "wait needs seconds from 0 to 3600, got \"soon\""},
        {"wait -1", "wait needs seconds"},
        {"wait 1e9", "wait needs seconds"},
        {"wait nan", "wait needs seconds"},
        {"expect", "expect what?"},
        {"expect colour X red", "expect what?"},
        {"expect state", "expect state takes one state name"},
        {"expect text HUD/Cash", "expect text takes a path and the text"},
        {"expect active X yes", "expect active takes a path and true or false"},
        {"screenshot", "screenshot takes one file name"},
        {"dump all", "dump takes nothing after it"},
        {"seed -3", "seed takes a whole number from 0"},
        {"seed 3", "seed comes before every other command"},
        {"pointer down 3", "pointer down takes a canvas point"},
        {"pointer up x 4", "pointer up takes a canvas point"},
        {"pointer lift", "pointer takes down X Y, move X Y, up X Y or cancel"},
        {"press Entr", "no key named \"Entr\""},
        {"expect text A \"open", "a quote is not closed"},
        {"expect text A \"x\"y", "a closing quote must end the word"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The comment and the blank line are counted too, which puts the bad line at 4, with good
        // commands on both sides of it.
        std::string text = "# a script\n\ntap Menu/Play\n" + std::string(c.line) + "\ndump\n";
        EXPECT_FALSE(parseScript(text, "play.txt", &error)) << c.line;
        // Finding the text at position 0 makes this a test of how the message begins.
        EXPECT_EQ(error.rfind("play.txt:4: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << c.line << " -> " << error;
    }
}

TEST(ScriptParseTest, PointerPointsAreKeptNearTheCanvasSoTheyReplay) {
    const struct {
        const char* line;
        float x, y;
    } cases[] = {
        {"pointer down 1e300 -1e300", 100000, -100000},
        {"pointer move 3.4e38 -5e38", 100000, -100000},
        {"pointer up 120000 -640.5", 100000, -640.5f},
        {"pointer up -640 360", -640, 360},
    };
    for (const auto& c : cases) {
        std::string error;
        auto s = parseScript(c.line, "replay.txt", &error);
        ASSERT_TRUE(s) << c.line << ": " << error;
        EXPECT_EQ(s->commands[0].x, c.x) << c.line;
        EXPECT_EQ(s->commands[0].y, c.y) << c.line;
    }
}

TEST(ScriptParseTest, ReadsCommentsQuotesAndLineNumbers) {
    std::string error;
    // Nine lines give eight commands, as the second is only a comment. The first ends in a
    // carriage return and a newline, the others in a newline alone.
    auto s = parseScript(
        "tap Menu/Play   # start\r\n"
        "  # only a comment\n"
        "expect text Form/Name \"WES  WIGGLE\"\n"
        "expect text Form/Note two words\n"
        "expect text Form/Empty \"\"\n"
        "type A#1 \"say \\\"hi\\\"\"\n"
        "key back\n"
        "wait 1.5\n"
        "expect active Popup false",
        "s.txt", &error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->commands.size(), 8u);
    EXPECT_EQ(s->commands[0].args, (std::vector<std::string>{"Menu/Play"}));
    // The kept text is the line as written, comment included but without the carriage return; the
    // arguments above leave the comment out.
    EXPECT_EQ(s->commands[0].text, "tap Menu/Play   # start");
    EXPECT_EQ(s->commands[1].line, 3);
    // Quotes keep both spaces, and the unquoted words in the next command are joined into one
    // argument.
    EXPECT_EQ(s->commands[1].args[1], "WES  WIGGLE");
    EXPECT_EQ(s->commands[2].args[1], "two words");
    EXPECT_EQ(s->commands[3].args[1], "");
    // A hash inside a word does not start a comment, and type joins all its words, quoted or not,
    // into one argument.
    EXPECT_EQ(s->commands[4].args[0], "A#1 say \"hi\"");
    // "back" is another name for the Escape key.
    EXPECT_EQ(s->commands[5].args[0], "Escape");
    EXPECT_FLOAT_EQ(s->commands[6].seconds, 1.5f);
    EXPECT_FALSE(s->commands[7].flag);
    EXPECT_EQ(s->commands[7].line, 9);
}

// A small counter screen: a button that writes a text, a popup, a token to drag onto a
// keyboard, and two letter keys.
struct ScriptRun : ::testing::Test {
    engine::Runtime rt;
    std::ostringstream out;
    // Built from rt and out, so it must stay declared below them.
    ScriptRunner runner{rt, out};
    engine::LogCapture log;
    void SetUp() override {
        // The journal outlives a single test; without this, counts would include clicks made by an
        // earlier one.
        uiprobe::journal().clear();
        // The popup stretches over the whole canvas and comes after Counter, so it covers the
        // counter once it is switched on. It starts off. Both it and Greet have a child named
        // Label, which the path tests rely on.
        engine::SceneLoader::loadSceneText(
            rt.scene(), R"({ "objects": [ { "name": "Canvas", "tag": "Canvas", "rect": { "stretch": true }, "children": [
            { "name": "Counter", "rect": { "stretch": true }, "children": [
              { "name": "Status", "rect": { "pos": [0, 300], "size": [600, 60] }, "components": [ { "type": "Text", "text": "ready" } ] },
              { "name": "Greet", "rect": { "pos": [-400, 200], "size": [200, 80] },
                "components": [ { "type": "Image", "sprite": "ui/button_green" },
                                { "type": "TapProbe", "label": "@Canvas/Counter/Status", "says": "hello" },
                                { "type": "Button", "onClick": [ { "target": "@Canvas/Counter/Greet", "call": "Count" } ] } ],
                "children": [ { "name": "Label", "rect": { "stretch": true }, "components": [ { "type": "Text", "text": "Greet" } ] } ] },
              { "name": "Keyboard", "tag": "Keyboard", "rect": { "pos": [400, -200], "size": [200, 100] },
                "components": [ { "type": "Image" }, { "type": "TriggerArea" } ] },
              { "name": "Token", "tag": "Token", "rect": { "pos": [-400, -200], "size": [60, 60] },
                "components": [ { "type": "Image" }, { "type": "TriggerArea" },
                                { "type": "DragProbe", "dropOn": "Keyboard", "label": "@Canvas/Counter/Status" } ] },
              { "name": "KeyJ", "rect": { "pos": [0, 0], "size": [60, 60] },
                "components": [ { "type": "Image" }, { "type": "OnScreenKey", "key": "J" }, { "type": "TapProbe" },
                                { "type": "Button", "onClick": [ { "target": "@Canvas/Counter/KeyJ", "call": "Count" } ] } ] },
              { "name": "KeyO", "rect": { "pos": [80, 0], "size": [60, 60] },
                "components": [ { "type": "Image" }, { "type": "OnScreenKey", "key": "O" }, { "type": "TapProbe" },
                                { "type": "Button", "onClick": [ { "target": "@Canvas/Counter/KeyO", "call": "Count" } ] } ] }
            ] },
            { "name": "Popup", "active": false, "rect": { "stretch": true },
              "components": [ { "type": "Image", "color": "#0008" } ],
              "children": [ { "name": "Label", "rect": { "size": [300, 60] }, "components": [ { "type": "Text", "text": "Paused" } ] } ] }
        ] } ] })",
            "counter.json");
        rt.frame(engine::Runtime::kFixedStep);
    }
    // One test asks to quit, and the request must not reach the next.
    void TearDown() override { engine::Application::clearQuitRequest(); }
    // Runs a script; "" when it passed, else the failure.
    std::string play(const std::string& text) {
        std::string error;
        auto s = parseScript(text, "t.txt", &error);
        // The prefix tells a script that could not be read from one that failed while running.
        if (!s) return "parse: " + error;
        return runner.run(*s, &error) ? "" : error;
    }
};

TEST_F(ScriptRun, TapDragTypeAndExpectPlayThroughTheRealInput) {
    // Status shows how far the script got: "ready" at first, "hello" after the tap on Greet, then
    // "Keyboard", the name of what the token was dropped on.
    EXPECT_EQ(play("expect text Status ready\n"
                   "tap Counter/Greet\n"
                   "expect text Counter/Status hello\n"
                   "drag Token Keyboard\n"
                   "expect text Status Keyboard\n"
                   "type jojo\n"
                   "expect active Popup false\n"
                   "expect active Greet/Label true\n"),
              "");
    auto& j = uiprobe::journal();
    EXPECT_EQ(std::count(j.begin(), j.end(), "drop:Token>Keyboard"), 1);
    auto drop = std::find(j.begin(), j.end(), "drop:Token>Keyboard");
    EXPECT_LT(drop, std::find(j.begin(), j.end(), "end:Token")) << "the drop happens with the pointer down";
    // "jojo" is typed by tapping the on-screen keys J and O, twice each; the lower-case letters
    // find the upper-case keys.
    EXPECT_EQ(std::count(j.begin(), j.end(), "click:KeyJ"), 2);
    EXPECT_EQ(std::count(j.begin(), j.end(), "click:KeyO"), 2);
}

TEST_F(ScriptRun, FailuresSayWhatIsWrongWithTheFileAndLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    // The cases run in order on one scene, so what an earlier script changed is still there for
    // the next. JOE fails only at its third letter: keys are looked up one by one, and J and O
    // have been tapped by then.
    const Case cases[] = {
        {"tap Counter/Greet\nexpect text Status bye", "t.txt:2: expect text Status bye: the text is \"hello\", not \"bye\""},
        {"tap Nowhere", "t.txt:1: tap Nowhere: no object \"Nowhere\" in the live tree"},
        {"expect text Greet x", "Canvas/Counter/Greet has no Text"},
        {"tap Popup/Label", "Canvas/Popup/Label is not active (Canvas/Popup is off)"},
        {"expect active Popup/Label true", "Canvas/Popup/Label is not active (Canvas/Popup is off)"},
        {"expect active Counter/Status false", "Canvas/Counter/Status is active"},
        {"tap Keyboard/..", "no object"},
        {"type JOE", "t.txt:1: type JOE: no on-screen key \"E\" can be tapped now (typed \"JO\" so far)"},
        {"type é", "no key stands for \"é\""},
        {"expect state MainMenu", "no state provider is registered"},
    };
    for (const auto& c : cases) {
        std::string got = play(c.script);
        EXPECT_NE(got.find(c.error), std::string::npos) << c.script << "\n got: " << got;
    }
}

TEST_F(ScriptRun, APopupInFrontStopsTapsAndDrags) {
    // Greet is still active and in its place, so only what lies at the pointer can stop the tap.
    // The point in the message is the middle of Greet's rect.
    rt.scene().root().find("Canvas/Popup")->setActive(true);
    std::string got = play("tap Greet");
    EXPECT_NE(got.find("the pointer at (-400, 200) lands on Canvas/Popup, which lies in front of Greet"), std::string::npos)
        << got;
    EXPECT_NE(play("drag Token Keyboard").find("lands on Canvas/Popup"), std::string::npos);
    EXPECT_EQ(play("tap Popup/Label"), "") << "tapping what the popup shows is fine";
    // Neither refused script got as far as a click or a drop on the probes.
    EXPECT_TRUE(uiprobe::journal().empty());
}

TEST_F(ScriptRun, PathsMatchByTheirLastNames) {
    std::string why;
    // A path without a leading slash may match the tail of a longer one, here
    // Canvas/Counter/Greet/Label.
    EXPECT_EQ(runner.find("Greet/Label", &why), rt.scene().findByName("Greet")->find("Label"));
    EXPECT_EQ(runner.find("/Canvas/Popup/Label", &why), rt.scene().root().find("Canvas/Popup/Label"));
    EXPECT_EQ(runner.find("/Popup/Label", &why), nullptr) << "anchored at the root, Popup is not there";
    EXPECT_EQ(runner.find("Greet/Lab", &why), nullptr) << "names match whole";
    rt.scene().findByName("Greet")->name = "Greet(Clone)";
    EXPECT_NE(runner.find("Counter/Greet", &why), nullptr) << "a copy's suffix is no obstacle";

    // Of two matches, the one that shows is meant; when both show, the path must say more.
    EXPECT_EQ(runner.find("Label", &why), rt.scene().findByName("Greet(Clone)")->find("Label"));
    // Until now the popup was off, so its Label gave way to the one that shows. With both showing
    // the short path no longer decides, and the message lists the full path of each.
    rt.scene().root().find("Canvas/Popup")->setActive(true);
    EXPECT_EQ(runner.find("Label", &why), nullptr);
    EXPECT_EQ(why, "\"Label\" is ambiguous: Canvas/Counter/Greet(Clone)/Label, Canvas/Popup/Label");
    // Greet's Label now hangs under an inactive parent and does not show, though it was not
    // switched off itself.
    rt.scene().findByName("Counter")->setActive(false);
    EXPECT_EQ(runner.find("Label", &why), rt.scene().root().find("Canvas/Popup/Label"));
}

TEST_F(ScriptRun, WaitKeyStateAndQuit) {
    long before = runner.frames();
    EXPECT_EQ(play("wait 1.5"), "");
    // 1.5 s at 60 frames a second is 90. The difference is taken because the runner's count goes
    // on from one script to the next.
    EXPECT_EQ(runner.frames() - before, 90) << "simulated seconds at 60 frames a second";

    std::string state = "MainMenu";
    // The provider refers to the variable, so assigning it later changes what the next expect
    // reads.
    rt.scene().setStateProvider([&] { return state; });
    EXPECT_EQ(play("expect state MainMenu"), "");
    state = "LevelSelection";
    EXPECT_EQ(play("expect state MainMenu"), "t.txt:1: expect state MainMenu: the state is LevelSelection");

    // The back key is down on the frame after it is pressed.
    struct BackWatch : engine::Component {
        bool seen = false;
        // Remembers the key once seen, because keyDown may be false again by the time the script
        // is over.
        void onUpdate(float) override { seen = seen || engine::Keys::keyDown("Escape"); }
    };
    auto* w = rt.scene().createObject("Registry")->addComponent<BackWatch>();
    rt.frame(engine::Runtime::kFixedStep);
    EXPECT_EQ(play("key Back"), "");
    EXPECT_TRUE(w->seen);

    // The request is made before the script starts, so its first wait is where the quit is noticed
    // and the other two are counted as not run.
    engine::Application::quit();
    EXPECT_EQ(play("wait 0.1\nwait 0.1\nwait 0.1"), "t.txt:1: wait 0.1: the game quit here, and 2 more commands were not run");
}

TEST_F(ScriptRun, DumpShowsTheLiveTree) {
    EXPECT_EQ(play("dump"), "");
    std::string tree = out.str();
    // Each level is indented by two spaces: Canvas at 0, Status at 4, its neighbour Greet's Label
    // at 6. A tag follows in brackets, and an inactive object is listed and marked, not left out.
    for (const char* line :
         {"Canvas [Canvas]\n", "    Status: Text \"ready\"\n", "    Greet: Image ui/button_green, TapProbe, Button\n",
          "      Label: Text \"Greet\"\n", "    KeyJ: Image, OnScreenKey J, TapProbe, Button\n", "  Popup (inactive): Image\n"})
        EXPECT_NE(tree.find(line), std::string::npos) << "missing: " << line << "in:\n" << tree;
}

}  // namespace
