// On a phone held sideways (844x390 CSS pixels) every button a player can reach takes
// a fingertip: measured from the shipped scene, a press anywhere in the 44-pixel square
// around a button's middle reaches that button and no other.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>
#include <thread>

#include "../core/GameTestSupport.h"
#include "core/MenuManager.h"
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

TEST(TouchTargetsTest, EveryReachableButtonTakesAFingertipOnAPhoneHeldSideways) {
    game_test::FreshRun fresh;
    engine::LogCapture log;
    engine::Runtime rt;
    ASSERT_NO_FATAL_FAILURE(startPastConsent(rt));
    const engine::Vec2 canvas = rt.scene().canvasSize();
    // CSS pixels per canvas unit on the phone: the canvas letterboxed into its screen.
    const float scale = std::min(kPhoneWidth / canvas.x, kPhoneHeight / canvas.y);
    rt.pointer().fingerWidth = kFingertip / scale;
    // Just inside the fingertip's square, clear of rounding on its edge.
    const float reach = (kFingertip * 0.5f - 1) / scale;

    MenuManager& menus = MenuManager::require();
    std::ostringstream small;
    int measured = 0;
    for (const auto& screen : std::vector<engine::Ref<BaseMenu>>(menus.menus.begin(), menus.menus.end())) {
        if (!screen) continue;
        const GameState state = screen->state;
        if (state != GameState::MainMenu) menus.PushMenu(state);
        for (int i = 0; i < 3; ++i) rt.frame(engine::Runtime::kFixedStep);
        // The screen in front; what lies under it is the navigation's business.
        BaseMenu* live = menus.liveCopy(state);
        if (!live) continue;
        std::vector<engine::SceneObject*> buttons;
        engine::forEachInDrawOrder(live->object(), [&](engine::SceneObject& o) {
            if (engine::groupBlocksInput(o)) return false;
            auto* b = o.getComponent<engine::Button>();
            engine::Vec2 c = engine::rectCentre(o);
            bool onScreen = std::fabs(c.x) <= canvas.x / 2 && std::fabs(c.y) <= canvas.y / 2;
            if (b && b->isActiveAndEnabled() && onScreen && engine::tapTarget(rt.pointer().hitTest(c)) == &o)
                buttons.push_back(&o);
            return true;
        });
        for (engine::SceneObject* b : buttons) {
            ++measured;
            engine::Vec2 c = engine::rectCentre(*b);
            for (engine::Vec2 d : {engine::Vec2{-reach, 0}, engine::Vec2{reach, 0}, engine::Vec2{0, -reach},
                                   engine::Vec2{0, reach}, engine::Vec2{-reach, -reach}, engine::Vec2{reach, reach},
                                   engine::Vec2{-reach, reach}, engine::Vec2{reach, -reach}}) {
                engine::SceneObject* got = engine::tapTarget(rt.pointer().hitTest(c + d));
                if (got == b) continue;
                engine::Rect r = b->rect().worldRect();
                small << gameStateName(state) << ": " << b->path() << " (" << std::lround(r.w * scale) << "x"
                      << std::lround(r.h * scale) << " px) misses a press " << std::lround(d.x * scale) << ","
                      << std::lround(d.y * scale) << " px off its middle" << (got ? " (it goes to " + got->path() + ")" : "")
                      << "\n";
                break;
            }
        }
        if (state != GameState::MainMenu) menus.PopMenuToState(GameState::MainMenu);
        for (int i = 0; i < 3; ++i) rt.frame(engine::Runtime::kFixedStep);
    }
    EXPECT_GT(measured, 60) << "the screens showed their buttons";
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
