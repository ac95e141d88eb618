// On a phone held sideways (844x390 CSS pixels) every button a player can reach takes
// a fingertip: measured from the shipped scene, a press anywhere in the 44-pixel square
// around a button's middle reaches that button and no other.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <sstream>
#include <thread>

#include "../core/GameTestSupport.h"
#include "core/MenuManager.h"
#include "props/Keypad.h"
#include "engine/backend/Runtime.h"
#include "engine/backend/headless/Script.h"
#include "engine/base/Log.h"
#include "engine/content/SceneLoader.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Raycast.h"
#include "engine/ui/Slider.h"

namespace {

constexpr float kPhoneWidth = 844, kPhoneHeight = 390;
constexpr float kFingertip = 44;  // CSS pixels

// The shipped scene, a player past the consent screen of the first start (it comes once
// its text is in).
void startPastConsent(engine::Runtime& rt) {
    engine::SceneLoader::loadScene(rt.scene(), std::filesystem::path(TR_CONTENT_DIR) / "scene" / "main.json");
    for (int i = 0; i < 10; ++i) rt.frame(engine::Runtime::kFixedStep);
    std::ostringstream out;
    engine::ScriptRunner finder(rt, out);
    std::string problem;
    // The text is read on another thread: on a busy machine it takes a while in real time.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < giveUp) {
        engine::SceneObject* accept = finder.find("Consent/Panel/AcceptButton", &problem);
        if (accept && accept->activeInHierarchy()) {
            auto tap = engine::parseScript("tap Consent/Panel/AcceptButton\nwait 0.5\n", "accept", &problem);
            ASSERT_TRUE(tap && finder.run(*tap, &problem)) << problem;
            return;
        }
        rt.frame(engine::Runtime::kFixedStep);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FAIL() << "the consent screen never offered its accept button";
}

// A fingertip on the phone, in canvas units: the canvas letterboxed into the screen.
struct Fingertip {
    explicit Fingertip(engine::Runtime& rt) : rt(rt), canvas(rt.scene().canvasSize()) {
        scale = std::min(kPhoneWidth / canvas.x, kPhoneHeight / canvas.y);  // CSS pixels per canvas unit
        rt.pointer().fingerWidth = kFingertip / scale;
        reach = (kFingertip * 0.5f - 1) / scale;  // just inside the square, clear of rounding on its edge
    }

    // What a press at p reaches of o's kind: the tap of a button, the drag of an item.
    engine::SceneObject* reached(const engine::SceneObject& o, engine::Vec2 p) const {
        engine::SceneObject* hit = rt.pointer().hitTest(p);
        return o.getComponent<engine::Button>() ? engine::tapTarget(hit) : engine::dragTarget(hit);
    }

    // Measures every button (and, with items, every draggable thing) under root that a
    // press on its middle reaches; a miss is written to `small` under `where`. Returns
    // how many were measured.
    int measure(const engine::SceneObject& root, const std::string& where, bool items, std::ostream& small) const {
        std::vector<engine::SceneObject*> pressable;
        engine::forEachInDrawOrder(root, [&](engine::SceneObject& o) {
            if (engine::groupBlocksInput(o)) return false;
            auto* b = o.getComponent<engine::Button>();
            bool takes = (b && b->isActiveAndEnabled()) || (items && o.activeInHierarchy() && engine::pointerRoles(o).drags);
            engine::Vec2 c = engine::rectCentre(o);
            bool onScreen = std::fabs(c.x) <= canvas.x / 2 && std::fabs(c.y) <= canvas.y / 2;
            if (takes && onScreen && reached(o, c) == &o) pressable.push_back(&o);
            return true;
        });
        for (engine::SceneObject* o : pressable) {
            engine::Vec2 c = engine::rectCentre(*o);
            for (engine::Vec2 d : {engine::Vec2{-reach, 0}, engine::Vec2{reach, 0}, engine::Vec2{0, -reach},
                                   engine::Vec2{0, reach}, engine::Vec2{-reach, -reach}, engine::Vec2{reach, reach},
                                   engine::Vec2{-reach, reach}, engine::Vec2{reach, -reach}}) {
                engine::SceneObject* got = reached(*o, c + d);
                if (got == o) continue;
                engine::Rect r = o->rect().worldRect();
                small << where << ": " << o->path() << " (" << std::lround(r.w * scale) << "x" << std::lround(r.h * scale)
                      << " px) misses a press " << std::lround(d.x * scale) << "," << std::lround(d.y * scale)
                      << " px off its middle" << (got ? " (it goes to " + got->path() + ")" : "") << "\n";
                break;
            }
        }
        return int(pressable.size());
    }

    engine::Runtime& rt;
    engine::Vec2 canvas;
    float scale = 1, reach = 0;
};

TEST(TouchTargetsTest, EveryReachableButtonTakesAFingertipOnAPhoneHeldSideways) {
    game_test::FreshRun fresh;
    engine::LogCapture log;
    engine::Runtime rt;
    ASSERT_NO_FATAL_FAILURE(startPastConsent(rt));
    Fingertip finger(rt);

    MenuManager& menus = MenuManager::require();
    std::ostringstream small;
    int measured = 0;
    for (const GameState state : std::vector<GameState>(menus.screens)) {
        if (state != GameState::MainMenu) menus.PushMenu(state);
        for (int i = 0; i < 3; ++i) rt.frame(engine::Runtime::kFixedStep);
        // The screen in front; what lies under it is the navigation's business.
        if (BaseMenu* live = menus.liveCopy(state))
            measured += finger.measure(live->object(), std::string(gameStateName(state)), false, small);
        if (state != GameState::MainMenu) menus.PopMenuToState(GameState::MainMenu);
        for (int i = 0; i < 3; ++i) rt.frame(engine::Runtime::kFixedStep);
    }
    EXPECT_GT(measured, 60) << "the screens showed their buttons";
    EXPECT_EQ(small.str(), "");
}

// The cash machine shows its keys and items only while a customer is served: the first
// level played by touch, everything a finger can press measured at every step.
TEST(TouchTargetsTest, TheCashMachinesKeysAndItemsTakeAFingertipAtEveryStep) {
    game_test::FreshRun fresh;
    engine::LogCapture log;
    engine::Runtime rt;
    ASSERT_NO_FATAL_FAILURE(startPastConsent(rt));
    Fingertip finger(rt);
    std::ostringstream out, small;
    engine::ScriptRunner player(rt, out);
    auto play = [&](const std::string& script) {
        std::string problem;
        auto s = engine::parseScript(script, "atm", &problem);
        ASSERT_TRUE(s && player.run(*s, &problem)) << problem << "\n" << out.str();
    };
    // Each step names what must be among the things measured then.
    auto step = [&](const std::string& name, std::vector<std::string> expected) {
        std::string problem;
        engine::SceneObject* root = player.find("ATM", &problem);
        ASSERT_TRUE(root) << problem;
        finger.measure(*root, name, true, small);
        for (const std::string& path : expected) {
            engine::SceneObject* o = player.find(path, &problem);
            ASSERT_TRUE(o && finger.reached(*o, engine::rectCentre(*o)) == o) << name << ": " << path << " is not pressable";
        }
    };
    std::vector<std::string> keys;
    for (int d = 0; d < 10; ++d) keys.push_back("ATM/Machine/Calculator/Key" + std::to_string(d));
    for (const char* k : {"Clear", "Enter", "Cancel", "Yes"}) keys.push_back(std::string("ATM/Machine/Calculator/") + k);

    ASSERT_NO_FATAL_FAILURE(
        play("tap MainMenu/PlayButton\nwait 0.5\ntap Mode1Button\nwait 0.5\nkey Enter\nwait 1.2\ntap PlayButton\nwait 3.8\n"));
    ASSERT_NO_FATAL_FAILURE(step("the card out of the bag", {"ATM/Items/Card0"}));
    ASSERT_NO_FATAL_FAILURE(
        play("drag ATM/Items/Card0 ATM/Machine/CardSlot\nwait 1.6\nexpect active ATM/Machine/Calculator true\n"));
    ASSERT_NO_FATAL_FAILURE(step("the PIN", keys));
    std::string problem;
    engine::SceneObject* machine = player.find("ATM/Machine", &problem);
    Keypad* keypad = machine ? machine->getComponent<Keypad>() : nullptr;
    ASSERT_TRUE(keypad) << problem;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", keypad->pin);
    ASSERT_NO_FATAL_FAILURE(
        play(std::string("type ") + digits + "\nkey Enter\nexpect text ATM/Machine/Screen/Prompt \"Enter Withdrawal Amount\"\n"));
    std::snprintf(digits, sizeof digits, "%04d", keypad->balance);
    ASSERT_NO_FATAL_FAILURE(play(std::string("type ") + digits +
                                 "\nkey Enter\nexpect text ATM/Machine/Screen/Prompt \"Would you like your receipt?\"\n"));
    ASSERT_NO_FATAL_FAILURE(step("the receipt question", keys));
    ASSERT_NO_FATAL_FAILURE(play("key Y\nwait 1.6\n"));
    ASSERT_NO_FATAL_FAILURE(step("the card back", {"ATM/Items/Card0"}));
    ASSERT_NO_FATAL_FAILURE(play("drag ATM/Items/Card0 ATM/Items/Bag0\nwait 2.1\n"));
    ASSERT_NO_FATAL_FAILURE(step("the notes out", {"ATM/Items/Cash0"}));
    ASSERT_NO_FATAL_FAILURE(play("drag ATM/Items/Cash0 ATM/Items/Bag0\nwait 2.1\n"));
    ASSERT_NO_FATAL_FAILURE(step("the receipt out", {"ATM/Items/Receipt0"}));
    EXPECT_EQ(small.str(), "");
}

// A slider's knob at either end stays clear of the buttons beside it (the - and + that
// step it), so neither hides the other, whatever level is set.
TEST(TouchTargetsTest, ASlidersKnobAtEitherEndLeavesTheButtonsBesideItClear) {
    game_test::FreshRun fresh;
    engine::LogCapture log;
    engine::Runtime rt;
    ASSERT_NO_FATAL_FAILURE(startPastConsent(rt));
    MenuManager& menus = MenuManager::require();
    menus.PushMenu(GameState::Settings);
    for (int i = 0; i < 3; ++i) rt.frame(engine::Runtime::kFixedStep);
    BaseMenu* live = menus.liveCopy(GameState::Settings);
    ASSERT_TRUE(live);
    std::vector<engine::Slider*> sliders;
    std::vector<engine::SceneObject*> buttons;
    engine::forEachInDrawOrder(live->object(), [&](engine::SceneObject& o) {
        if (auto* s = o.getComponent<engine::Slider>(); s && o.activeInHierarchy()) sliders.push_back(s);
        if (auto* b = o.getComponent<engine::Button>(); b && b->isActiveAndEnabled()) buttons.push_back(&o);
        return true;
    });
    ASSERT_GE(sliders.size(), 2u) << "the music and effects sliders";
    std::ostringstream overlaps;
    for (engine::Slider* s : sliders) {
        const float was = s->value;
        for (float v : {0.0f, 1.0f}) {
            s->setValueWithoutNotify(v);
            engine::Rect knob = s->handle->rect().worldRect();
            for (engine::SceneObject* b : buttons)
                if (knob.overlaps(b->rect().worldRect()))
                    overlaps << s->object().path() << " at " << v << " lies over " << b->path() << "\n";
        }
        s->setValueWithoutNotify(was);
    }
    EXPECT_EQ(overlaps.str(), "");
}

}  // namespace
