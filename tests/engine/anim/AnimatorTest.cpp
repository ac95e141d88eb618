/*
 * Checks how an Animator picks a look from its table by boolean parameters and poses a body object
 * with that look's sprite, offset, rotation and motion. The fixture loads one small figure from
 * JSON text; tests set parameters and read the pose straight from the body's rect and Image. A
 * parameter change shows at once, while motion needs scene steps to move. The last test feeds in
 * faulty tables: some stop the load with an exception, others are only logged once the object is
 * in a live scene.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/content/SceneLoader.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"

using engine::Animator;
using engine::Scene;
using engine::SceneLoader;
using engine::Vec2;

namespace {

// A customer figure: the walk tween would move Figure; the animator poses Body.
const char* kFigure = R"({ "name": "Figure", "rect": { "pos": [100, 0] },
  "components": [ { "type": "Animator", "body": "Body", "looks": [
      { "name": "push",  "when": ["isPushing"], "sprite": "figures/push", "offset": [12, 0], "rotation": -10 },
      { "name": "walk",  "when": ["isWalk", "!isIdle"], "sprite": "figures/walk", "motion": "Bob", "amplitude": 6, "frequency": 2 },
      { "name": "point", "when": ["isPointing"], "sprite": "figures/point" },
      { "name": "sit",   "when": ["isSitting"], "sprite": "figures/sit", "offset": [0, -24] },
      { "name": "idle",  "when": ["isIdle"], "motion": "Breathe", "amplitude": 0.05, "frequency": 1 },
      { "name": "stand" } ] } ],
  "children": [ { "name": "Body", "rect": { "pos": [0, 10], "size": [80, 160] },
                  "components": [ { "type": "Image", "sprite": "figures/stand" } ] } ] })";

// Loads a fresh figure for each test. The pointers belong to the scene and stay good only while it
// holds the figure.
struct AnimatorTest : ::testing::Test {
    Scene scene;
    engine::LogCapture log;
    Animator* anim = nullptr;
    engine::SceneObject* body = nullptr;
    void SetUp() override {
        SceneLoader::loadSceneText(scene, std::string(R"({ "objects": [ )") + kFigure + "] }", "figure.json");
        anim = scene.findByName("Figure")->getComponent<Animator>();
        body = scene.findByName("Body");
    }
    std::string sprite() const { return body->getComponent<engine::Image>()->sprite; }
    void run(float seconds) {
        // Steps in frames of 1/60 second until the time is used up, so run(0.2f) is about 12
        // steps.
        for (float t = 0; t < seconds; t += 1 / 60.f) scene.step(1 / 60.f);
    }
};

// No scene step is taken here, so each expectation also shows that setBool itself changes the
// pose, and that a motion adds nothing before time has passed.
TEST_F(AnimatorTest, TheFirstLookWhoseConditionsHoldIsShown) {
    struct Case {
        std::vector<const char*> on;
        const char* look;
        const char* sprite;
        Vec2 position;
    };
    // Table order decides when several looks fit: push stands before walk, so walking and pushing
    // shows push. Walking and idle skips walk because of its "!isIdle". Offsets add to the body's
    // own place at (0, 10): push gives (12, 10) and sit gives 10 - 24 = -14. The idle look has no
    // sprite, so the body shows the one it was authored with.
    const Case cases[] = {
        {{}, "stand", "figures/stand", {0, 10}},
        {{"isWalk"}, "walk", "figures/walk", {0, 10}},
        {{"isWalk", "isIdle"}, "idle", "figures/stand", {0, 10}},  // walking and idle: the idle look
        {{"isWalk", "isPushing"}, "push", "figures/push", {12, 10}},
        {{"isPointing"}, "point", "figures/point", {0, 10}},
        {{"isSitting"}, "sit", "figures/sit", {0, -14}},
    };
    for (const auto& c : cases) {
        // Parameters keep their values, so the last case's are cleared first. With two set in
        // turn, the figure passes through the first one's look, and nothing of it may stay behind.
        for (const char* p : {"isWalk", "isIdle", "isPointing", "isSitting", "isPushing"}) anim->setBool(p, false);
        for (const char* p : c.on) anim->setBool(p, true);
        EXPECT_EQ(anim->currentLookName(), c.look);
        EXPECT_EQ(sprite(), c.sprite) << c.look;
        EXPECT_EQ(body->rect().anchoredPosition, c.position) << c.look;
        // Only push turns the body; for the looks after it the angle has to be back at 0.
        EXPECT_FLOAT_EQ(body->rect().localEulerAngles.z, std::string(c.look) == "push" ? -10.f : 0.f) << c.look;
    }
    // The sitting case ran last, so its parameter is still on. A name that was never set reads as
    // false.
    EXPECT_TRUE(anim->getBool("isSitting"));
    EXPECT_FALSE(anim->getBool("isWalk"));
    EXPECT_FALSE(anim->getBool("neverSet"));
}

TEST_F(AnimatorTest, MotionRunsOnScaledTimeAndTheBodyGoesBackWhenItEnds) {
    anim->setBool("isWalk", true);
    // Start values far outside the range, so the first frame replaces both.
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 60; ++i) {
        scene.step(1 / 60.f);
        lowest = std::min(lowest, body->rect().anchoredPosition.y);
        highest = std::max(highest, body->rect().anchoredPosition.y);
    }
    EXPECT_GE(lowest, 10.f) << "a walking bob never sinks below where the body stands";
    // The top is the body's 10 plus the amplitude of 6. The tolerance is there because a frame
    // need not fall exactly on the peak.
    EXPECT_NEAR(highest, 16.f, 0.2f);

    scene.clock().setTimeScale(0);
    float frozen = body->rect().anchoredPosition.y;
    run(0.5f);
    EXPECT_EQ(body->rect().anchoredPosition.y, frozen) << "paused: the figure holds still";
    scene.clock().setTimeScale(1);

    // No step follows, so leaving the look must itself take the bob's height off the body.
    anim->setBool("isWalk", false);
    EXPECT_EQ(body->rect().anchoredPosition, Vec2(0, 10)) << "standing again, back in place";
    EXPECT_EQ(sprite(), "figures/stand");

    // Standing still, the body may be moved by others; the next pose starts from there.
    body->rect().anchoredPosition = {5, 5};
    // The stand look has no offset or motion, and it must not keep writing the old place over the
    // new one.
    run(0.2f);
    EXPECT_EQ(body->rect().anchoredPosition, Vec2(5, 5));
    anim->setBool("isSitting", true);
    // The sit offset now counts from the moved body: 5 - 24 = -19, with x left at 5.
    EXPECT_EQ(body->rect().anchoredPosition, Vec2(5, -19));

    // Goes back to (5, 5), where the body stood when the pose began, not to the (0, 10) of the
    // JSON.
    anim->setEnabled(false);
    EXPECT_EQ(body->rect().anchoredPosition, Vec2(5, 5)) << "a switched-off animator leaves no pose behind";
}

// The original is sitting when it is copied, so a copy that took over parameters or pose would
// show it.
TEST_F(AnimatorTest, ACopyHasTheTableAndStartsFromItsParametersUnset) {
    anim->setBool("isSitting", true);
    auto* copy = scene.instantiate(*scene.findByName("Figure"));
    auto* a2 = copy->getComponent<Animator>();
    // The six looks of kFigure, the unnamed conditions of "stand" included.
    EXPECT_EQ(a2->looks.size(), 6u);
    EXPECT_EQ(a2->currentLookName(), "stand");
    EXPECT_EQ(a2->bodyObject(), copy->find("Body")) << "the copy poses its own body";
    a2->setBool("isPointing", true);
    EXPECT_EQ(copy->find("Body")->getComponent<engine::Image>()->sprite, "figures/point");
    EXPECT_EQ(sprite(), "figures/sit") << "the original is untouched";
}

// Two kinds of mistake: what the table's text alone shows makes the load throw, and what depends
// on the object's children and components is logged while the load goes through.
TEST(AnimatorContentTest, BadTablesAreReported) {
    struct Case {
        const char* json;
        const char* problem;
    };
    const Case cases[] = {
        {R"({ "name": "F", "components": [ { "type": "Animator", "looks": [ { "when": ["is Walk"] } ] } ] })",
         "\"is Walk\" is no parameter name"},
        {R"({ "name": "F", "components": [ { "type": "Animator", "looks": [ { "when": ["!"] } ] } ] })",
         "\"!\" is no parameter name"},
        {R"({ "name": "F", "components": [ { "type": "Animator", "looks": [ { "motion": "Wobble" } ] } ] })",
         "expected one of None, Bob"},
        {R"({ "name": "F", "components": [ { "type": "Animator", "looks": [ { "sprit": "x" } ] } ] })", "unknown key \"sprit\""},
    };
    for (const auto& c : cases) {
        Scene scene;
        try {
            SceneLoader::loadTemplateText(scene, c.json, "f.json");
            // Reached only if the load did not throw, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << "loaded: " << c.json;
        } catch (const engine::SceneLoadError& e) {
            // Looks for a part of the message, so the wording around it may change.
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
    }

    // Mistakes only the live scene shows are logged, naming the object.
    engine::LogCapture log;
    Scene scene;
    // F names a body child it does not have. G names no body, so the animator falls to G itself,
    // which has nothing to draw a sprite with. Both are reported by the load, before any step.
    SceneLoader::loadSceneText(scene, R"({ "objects": [ { "name": "F", "components": [ { "type": "Animator", "body": "Nobody",
        "parameters": ["isWalk"], "looks": [ { "when": ["isWalk"], "sprite": "a" } ] } ] },
        { "name": "G", "components": [ { "type": "Animator", "looks": [ { "when": ["isWalk"], "sprite": "a" } ] } ] } ] })",
                               "f.json");
    EXPECT_TRUE(log.contains("Animator on F: no child \"Nobody\""));
    EXPECT_TRUE(log.contains("Animator on G: look \"\" sets a sprite but G has no Image or SpriteRenderer"));
    auto* a = scene.findByName("F")->getComponent<Animator>();
    a->setBool("isWalk", true);  // nothing to pose: no crash
    // F lists its parameters, which is how a misspelt name can be told. It is set twice but must
    // be logged once, or a call made each frame would flood the log.
    a->setBool("isWlak", true);
    a->setBool("isWlak", false);
    EXPECT_EQ(log.count("Animator on F: no parameter \"isWlak\""), 1u);
}

}  // namespace
