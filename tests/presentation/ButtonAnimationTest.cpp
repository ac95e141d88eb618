/*
 * Checks the looping icon animations of ActionManager and the press and disable rules of
 * BaseButtonsMenu, with time moving only as a test steps a Scene. An animation test adds an
 * ActionManager to an object, sets its action type, steps the scene in fixed frames and reads
 * scale, angles or position back from the object's rect. The expected values are either worked out
 * from the timing or taken from the same tween requested by hand in a second scene. The button bar
 * tests call the bar's handlers directly and read its flags, with toogleEnable standing for the
 * end of the menu's animation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Raycast.h"
#include "presentation/ActionManager.h"
#include "presentation/BaseButtonsMenu.h"

using engine::Scene;
using engine::SceneObject;
using engine::Vec3;

namespace {

// Forty frames make a second. The run lengths expected below are counted in this step: 0.1 s is 4
// frames, 0.2 s is 8, 2 s is 80 and 3 s is 120, so another step needs other counts in both blink
// tests.
constexpr float kStep = 0.025f;

struct ButtonAnimationTest : ::testing::Test {
    Scene scene;
    engine::LogCapture log;

    // The type is set after the component is added and before the next step, so the action has to
    // read it when the scene first runs the component, not while it is being added.
    ActionManager* animate(SceneObject* o, TweenActionType type) {
        auto* a = o->addComponent<ActionManager>();
        a->actionType = type;
        return a;
    }
    void run(float seconds) {
        // 0.025 has no exact float value, so the quotient may fall just under a whole number.
        // Rounding keeps the frame that a plain cast would drop.
        int frames = int(std::lround(seconds / kStep));
        for (int i = 0; i < frames; ++i) scene.step(kStep);
    }
    // Frames in a row shown or hidden, over `seconds`, starting with the first frame.
    std::vector<int> visibilityRuns(SceneObject* o, float seconds, bool& firstShown) {
        std::vector<int> runs;
        bool last = false;
        int frames = int(std::lround(seconds / kStep));
        for (int i = 0; i < frames; ++i) {
            scene.step(kStep);
            // Hidden means a zero scale here; the object's active flag is not looked at.
            bool shown = o->rect().localScale.x != 0;
            if (i == 0) firstShown = shown;
            // A run opens on the first frame and at each change, and every frame then adds one to
            // the newest run: shown, shown, hidden gives {2, 1}. The states alternate, so
            // firstShown and the parity of an index tell which state a run counts. The last run
            // may be cut short by the end of the watch.
            if (i == 0 || shown != last) runs.push_back(0);
            ++runs.back();
            last = shown;
        }
        return runs;
    }
};

TEST_F(ButtonAnimationTest, BlinkEyeOpensForATenthEveryTwoOrThreeSeconds) {
    // The wait between two blinks is drawn at random. A fixed seed makes the draws repeat, and the
    // last check, that both waits came up, rests on them.
    engine::Random::seed(11);
    SceneObject* eye = scene.createObject("Eye");
    animate(eye, TweenActionType::BLINKEYE);
    bool firstShown = false;
    // Twenty seconds are 800 frames. The longest cycle is 120 closed and 4 open, so six full
    // cycles fit even if each wait is the long one: 3 + 6 * 124 = 747.
    std::vector<int> runs = visibilityRuns(eye, 20.0f, firstShown);
    ASSERT_TRUE(firstShown);
    ASSERT_GE(runs.size(), 8u);
    EXPECT_EQ(runs[0], 3) << "vanishes after 0.1 s (the frame at 0 is not observed)";
    bool sawTwo = false, sawThree = false;
    // Run 0 is open, so odd runs are closed and even ones open. The last run is left out, as the
    // end of the watch may have cut it.
    for (size_t i = 1; i + 1 < runs.size(); ++i) {
        if (i % 2 == 1) {
            EXPECT_TRUE(runs[i] == 80 || runs[i] == 120) << "closed for " << runs[i] * kStep << " s";
            sawTwo = sawTwo || runs[i] == 80;
            sawThree = sawThree || runs[i] == 120;
        } else {
            EXPECT_EQ(runs[i], 4) << "open for " << runs[i] * kStep << " s";
        }
    }
    EXPECT_TRUE(sawTwo && sawThree) << "both waits are drawn";
}

TEST_F(ButtonAnimationTest, BlinkFlashesEveryFifthOfASecondStartingFromTheOpposite) {
    SceneObject* lamp = scene.createObject("Lamp");
    // Zero scale makes hidden the state the lamp starts in and shown the one it flips to, the
    // reverse of an icon left at scale 1.
    lamp->rect().localScale = {0, 0, 0};
    animate(lamp, TweenActionType::BLINK);
    // Starts as the wrong answer, so the check below passes only if visibilityRuns has written it.
    bool firstShown = true;
    std::vector<int> runs = visibilityRuns(lamp, 3.0f, firstShown);
    EXPECT_FALSE(firstShown);
    ASSERT_GE(runs.size(), 10u);
    EXPECT_EQ(runs[0], 7) << "shown after 0.2 s";
    // A flip comes every 8 frames, and the first run is one shorter because the frame at 0 is not
    // observed. The 120 frames split into 7 + 14 * 8 + 1, so the last run is a stub and is
    // skipped.
    for (size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_EQ(runs[i], 8) << "run " << i;
    EXPECT_EQ(lamp->rect().localScale.y, lamp->rect().localScale.x) << "the whole scale toggles";
}

TEST_F(ButtonAnimationTest, LoopingActionsByType) {
    struct Case {
        TweenActionType type;
        float at;
        Vec3 scale, angles;
    };
    // SCALE goes out in 0.5 s and back in 0.5 s, x and y from 1 to 1.1 and z from 1 to 0. Half way
    // out the curve has covered 0.234375, hence 1 + 0.1 * 0.234375 = 1.0234375. ROTATE swings to
    // -36 degrees in 0.6 s and returns by 1.2 s. A full turn takes 0.8 s at even speed, so 1.0 s
    // is 0.2 s into the second turn, a quarter of it: -90.
    const Case cases[] = {
        {TweenActionType::SCALE, 0.25f, {1.0234375f, 1.0234375f, 1 - 0.234375f}, {0, 0, 0}},  // bounce-in at half way
        {TweenActionType::SCALE, 0.5f, {1.1f, 1.1f, 0}, {0, 0, 0}},
        {TweenActionType::SCALE, 1.0f, {1, 1, 1}, {0, 0, 0}},  // and back
        {TweenActionType::ROTATE, 0.6f, {1, 1, 1}, {0, 0, -36}},
        {TweenActionType::ROTATE, 0.9f, {1, 1, 1}, {0, 0, -18}},
        {TweenActionType::ROTATE, 1.2f, {1, 1, 1}, {0, 0, 0}},
        {TweenActionType::ROTATE360, 0.4f, {1, 1, 1}, {0, 0, -180}},
        {TweenActionType::ROTATE360, 1.0f, {1, 1, 1}, {0, 0, -90}},  // the second turn from the start again
        {TweenActionType::ROTATE360FLIPY, 0.2f, {1, 1, 1}, {0, -90, 0}},
    };
    for (const Case& c : cases) {
        // Each case gets a scene of its own, so its action starts at time 0 from scale 1 and angle
        // 0.
        Scene s;
        SceneObject* o = s.createObject("Icon");
        o->addComponent<ActionManager>()->actionType = c.type;
        for (int i = 0, n = int(std::lround(c.at / kStep)); i < n; ++i) s.step(kStep);
        const char* name = engine::EnumNames<TweenActionType>::names[size_t(c.type)].data();
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR((&o->rect().localScale.x)[k], (&c.scale.x)[k], 1e-4) << name << " at " << c.at << " s, scale " << k;
            EXPECT_NEAR((&o->rect().localEulerAngles.x)[k], (&c.angles.x)[k], 1e-3)
                << name << " at " << c.at << " s, angle " << k;
        }
    }
}

TEST_F(ButtonAnimationTest, ShakeAndPunchStayNearHome) {
    SceneObject* shaker = scene.createObject("Shaker");
    // A home away from the origin shows that the offset is added to it: an action that wrote the
    // bare offset as the position would miss by 10 and 20.
    shaker->rect().anchoredPosition = {10, 20};
    animate(shaker, TweenActionType::SHAKE);
    SceneObject* puncher = scene.createObject("Puncher");
    animate(puncher, TweenActionType::PUNCH);
    bool shook = false;
    // Five seconds take the looping actions through several passes, so an offset that piled up
    // from one pass to the next would break the bounds.
    for (int i = 0; i < 200; ++i) {
        scene.step(kStep);
        engine::Vec2 d = shaker->rect().anchoredPosition - engine::Vec2{10, 20};
        EXPECT_LE(std::fabs(d.x), 2.0f + 1e-3f);
        EXPECT_LE(std::fabs(d.y), 2.0f + 1e-3f);
        EXPECT_LE(std::fabs(shaker->rect().localZ), 2.0f + 1e-3f);
        EXPECT_LE(std::fabs(puncher->rect().anchoredPosition.x), 0.25f + 1e-4f);
        // The bounds alone would also hold for an icon that never moves.
        shook = shook || d.x != 0;
    }
    EXPECT_TRUE(shook);
    EXPECT_EQ(engine::TweenSystem::of(scene).count(), 2u) << "both go on";
}

TEST_F(ButtonAnimationTest, ShakeAndPunchAskForTheirAmountCurveAndLoop) {
    // Each action moves its icon frame for frame as the facility's own tween of the
    // amount, time, curve and loop it stands for; the noise of a shake is the facility's,
    // the same for the first tween of any scene.
    using engine::Ease;
    using engine::LoopType;
    using engine::TweenOptions;
    using engine::TweenSystem;
    struct Case {
        TweenActionType type;
        std::function<void(TweenSystem&, SceneObject&)> request;
        float reach;  // how far the icon must get from home on x and y
    };
    const Case cases[] = {
        {TweenActionType::SHAKE,
         [](TweenSystem& t, SceneObject& o) {
             t.shakePosition(o, {2, 2, 2}, 1, TweenOptions().withEase(Ease::InCubic).withLoop(LoopType::PingPong));
         },
         1.0f},
        {TweenActionType::PUNCH,
         [](TweenSystem& t, SceneObject& o) {
             t.punchPosition(o, {0.25f, 0.25f, 0}, 1, TweenOptions().withEase(Ease::InOutQuad).withLoop(LoopType::Loop));
         },
         0.24f},
    };
    for (const Case& c : cases) {
        const char* name = engine::EnumNames<TweenActionType>::names[size_t(c.type)].data();
        // Fresh scenes for each case: the two shakes draw the same noise only if each is the first
        // tween of its scene.
        Scene byAction, byHand;
        SceneObject* icon = byAction.createObject("Icon");
        animate(icon, c.type);
        SceneObject* model = byHand.createObject("Icon");
        c.request(TweenSystem::of(byHand), *model);
        engine::Vec2 farthest;
        int apart = 0;
        for (int i = 0; i < 120; ++i) {  // three seconds: every leg and turn of both loop kinds
            // Both scenes advance by the same step in the same turn, so an action that began its
            // tween a frame late would count as apart too.
            byAction.step(kStep);
            byHand.step(kStep);
            engine::Vec2 p = icon->rect().anchoredPosition, m = model->rect().anchoredPosition;
            if (std::fabs(p.x - m.x) > 1e-6f || std::fabs(p.y - m.y) > 1e-6f) ++apart;
            farthest = {std::max(farthest.x, std::fabs(p.x)), std::max(farthest.y, std::fabs(p.y))};
        }
        EXPECT_EQ(apart, 0) << name << ": frames where the icon went elsewhere";
        // Two icons that both stood still would agree on every frame, so the action must also
        // travel: a shake of 2 at least 1 from home, a punch of 0.25 at least 0.24, on both axes.
        EXPECT_GE(farthest.x, c.reach) << name;
        EXPECT_GE(farthest.y, c.reach) << name;
        EXPECT_EQ(TweenSystem::of(byAction).count(), 1u) << name << " goes on";
    }
}

TEST_F(ButtonAnimationTest, ShakeAndPunchNeverChangeWhatIsDrawnInFront) {
    // Two overlapping icons; the shaken one is in front or behind, by z or by sibling order.
    struct Case {
        TweenActionType type;
        bool shakenInFront;
        float frontZ, backZ;
    };
    // With frontZ at -1 the front icon leads by depth; with both at 0 only the sibling order
    // decides. The ties are the delicate cases, since there the slightest change of the shaken
    // icon's z could swap the two.
    const Case cases[] = {
        {TweenActionType::SHAKE, true, 0, 0},   {TweenActionType::SHAKE, false, 0, 0}, {TweenActionType::SHAKE, true, -1, 0},
        {TweenActionType::SHAKE, false, -1, 0}, {TweenActionType::PUNCH, true, 0, 0},  {TweenActionType::PUNCH, false, -1, 0},
    };
    for (const Case& c : cases) {
        Scene s;
        SceneObject* row = s.createObject("Row");
        // Same z: the later sibling is drawn later, in front.
        SceneObject* back = s.createObject("Back", row);
        SceneObject* front = s.createObject("Front", row);
        // Both squares are 100 wide about the same point, so (0, 0) stays inside both while one of
        // them moves by a few units.
        for (SceneObject* icon : {back, front}) {
            icon->rect().sizeDelta = {100, 100};
            icon->addComponent<engine::Image>();
        }
        front->rect().localZ = c.frontZ;
        back->rect().localZ = c.backZ;
        SceneObject* shaken = c.shakenInFront ? front : back;
        shaken->addComponent<ActionManager>()->actionType = c.type;

        const char* name = engine::EnumNames<TweenActionType>::names[size_t(c.type)].data();
        const float z = shaken->rect().localZ;
        int swapped = 0;
        for (int i = 0; i < 80; ++i) {
            s.step(kStep);
            std::vector<SceneObject*> order;
            engine::forEachInDrawOrder(*row, [&](SceneObject& o) {
                order.push_back(&o);
                return true;
            });
            // Two views of the order must agree: the walk gives the back icon first, and a hit at
            // the shared centre lands on the front one.
            if (order != std::vector<SceneObject*>{back, front} || engine::hitTest(*row, {0, 0}) != front) ++swapped;
            // Compared exactly, with no tolerance: the action may move the icon in x and y but
            // must leave its depth alone.
            EXPECT_EQ(shaken->rect().localZ, z) << name;
        }
        EXPECT_EQ(swapped, 0) << name << (c.shakenInFront ? " in front" : " behind") << ": frames drawn in another order";
    }
}

TEST_F(ButtonAnimationTest, PauseResumeAndStopEverythingUnderAnObject) {
    SceneObject* bar = scene.createObject("Bar");
    SceneObject* icon = scene.createObject("Icon", bar);
    animate(icon, TweenActionType::ROTATE360);
    SceneObject* outside = scene.createObject("Outside");
    animate(outside, TweenActionType::ROTATE360);
    run(0.2f);
    // 0.2 s is a quarter of a turn, so the icon is held near -90 while the object outside the bar
    // goes on to -180. Once resumed, the icon continues from the held angle and reaches -180, not
    // the -270 it would show had its time run on during the pause.
    float held = icon->rect().localEulerAngles.z;

    ActionManager::PauseAllInScene(bar);
    run(0.2f);
    EXPECT_EQ(icon->rect().localEulerAngles.z, held);
    EXPECT_NEAR(outside->rect().localEulerAngles.z, -180, 1e-3);

    ActionManager::ResumeAllInScene(bar);
    run(0.2f);
    EXPECT_NEAR(icon->rect().localEulerAngles.z, -180, 1e-3);

    // Stopping leaves the icon at the angle it has reached and removes its tween. The outside
    // tween must still be counted, as it does not lie under the bar.
    ActionManager::StopAllInScene(bar);
    run(0.2f);
    EXPECT_NEAR(icon->rect().localEulerAngles.z, -180, 1e-3);
    EXPECT_EQ(engine::TweenSystem::of(scene).count(*icon), 0u);
    EXPECT_EQ(engine::TweenSystem::of(scene).count(*outside), 1u);

    ActionManager::PauseAllInScene(nullptr);  // nothing to do, nothing to break
    Scene fresh;
    ActionManager::StopAllInScene(fresh.createObject("Untweened"));
    // Uses find because it can answer that there is none; of returns a reference and could not
    // show an absence.
    EXPECT_EQ(engine::TweenSystem::find(fresh), nullptr) << "asking to stop makes no facility";
}

// ---- the button bar ----

struct ButtonBarTest : ::testing::Test {
    Scene scene;
    engine::LogCapture log;
    // Members are built in the order they stand: the bar object needs the scene, and both buttons
    // need the bar object as their parent.
    SceneObject* barObject = scene.createObject("Bar");
    BaseButtonsMenu* bar = barObject->addComponent<BaseButtonsMenu>();
    SceneObject* back = scene.createObject("Back", barObject);
    SceneObject* next = scene.createObject("Next", barObject);
    void SetUp() override {
        // Buttons and flag are set before the first step, so they are in place when the bar first
        // runs. No flag is set for next, which is why it is expected hidden.
        bar->backButton = engine::Ref<SceneObject>(back);
        bar->nextButton = engine::Ref<SceneObject>(next);
        bar->isBackButtonVisible = true;
        scene.step(kStep);
    }
};

TEST_F(ButtonBarTest, MenuButtonStaysDeadUntilToggledBack) {
    EXPECT_TRUE(back->activeSelf());
    EXPECT_FALSE(next->activeSelf()) << "hidden unless it should be visible";

    // A press flips isMenuExpanded and clears isEnable, and further presses are ignored until
    // toogleEnable. The three presses here therefore open, do nothing, and close.
    bar->OnMenuButtonClicked();
    EXPECT_TRUE(bar->isMenuExpanded);
    EXPECT_FALSE(bar->isEnable);
    bar->OnMenuButtonClicked();
    EXPECT_TRUE(bar->isMenuExpanded) << "a second press before toogleEnable changes nothing";
    EXPECT_FALSE(bar->isEnable);

    bar->toogleEnable();
    bar->OnMenuButtonClicked();
    EXPECT_FALSE(bar->isMenuExpanded);
}

TEST_F(ButtonBarTest, DisablingCollapsesAndHidesNextAgain) {
    bar->showNextButton();
    EXPECT_TRUE(next->activeSelf());
    bar->OnMenuButtonClicked();
    bar->toogleEnable();
    // Disabling also undoes showNextButton, while the back button keeps the visibility given in
    // SetUp.
    bar->setEnabled(false);
    EXPECT_FALSE(bar->isMenuExpanded);
    EXPECT_FALSE(next->activeSelf());
    EXPECT_TRUE(back->activeSelf());
    bar->OnHomeButtonClicked();
    EXPECT_TRUE(log.contains("home button"));
}

TEST_F(ButtonBarTest, DisabledMidAnimationComesBackCollapsedAndUsable) {
    // What happens around a disable: a press, the animation's toogleEnable, the disable, the enable.
    struct Case {
        const char* what;
        // One character per event, played from left to right: P a press, T toogleEnable, - a
        // disable, + an enable.
        std::string steps;
    };
    // In "P-+" the animation's toogleEnable never comes, while in "P-+T" it comes after the bar is
    // already usable again and must not switch it off.
    const Case cases[] = {
        {"pressed, disabled before the animation ends", "P-+"},
        {"pressed, the cut-short animation ends after the enable", "P-+T"},
        {"pressed, the cut-short animation ends while disabled", "P-T+"},
        {"opened and settled, then disabled", "PT-+"},
        {"closing, disabled", "PTP-+"},
    };
    for (const Case& c : cases) {
        // The cases share one bar, so the flags are put back by hand before each.
        bar->setEnabled(true);
        bar->isMenuExpanded = false;
        bar->isEnable = true;
        bar->setEnabled(false);  // start from a clean bar: no animation owed
        bar->setEnabled(true);
        for (char step : c.steps) {
            if (step == 'P') bar->OnMenuButtonClicked();
            if (step == 'T') bar->toogleEnable();
            if (step == '-') bar->setEnabled(false);
            if (step == '+') bar->setEnabled(true);
        }
        EXPECT_FALSE(bar->isMenuExpanded) << c.what;
        EXPECT_TRUE(bar->isEnable) << c.what;
        // And it works as a fresh bar: a press opens it and kills the button until the animation ends.
        bar->OnMenuButtonClicked();
        EXPECT_TRUE(bar->isMenuExpanded) << c.what;
        EXPECT_FALSE(bar->isEnable) << c.what;
        // This toogleEnable belongs to the new press. A bar still waiting for the cut-short
        // animation would spend it on that one and stay dead.
        bar->toogleEnable();
        EXPECT_TRUE(bar->isEnable) << c.what;
        bar->OnMenuButtonClicked();
        EXPECT_FALSE(bar->isMenuExpanded) << c.what << ": closes again";
        bar->toogleEnable();
        EXPECT_TRUE(bar->isEnable) << c.what;
    }
}

}  // namespace
