/*
 * Assembles a playable game from JSON strings and drives it frame by frame from a gtest fixture. A
 * test calls load() first, because the scene and the input helpers are null until then. Pointer
 * events go in through drag() or the input object, step() and run() advance time at a fixed 60
 * frames per second, and the lookups read the result. The scene is shared by the keys, triggers
 * and pointer input, so TearDown takes it away after them.
 */
#pragma once
// A small game for the counter's tests: the managers, the sound manager with a
// recording mixer (so a test can tell which clips played) and the canvas, plus the
// screen templates each test gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../core/GameTestSupport.h"
#include "../screens/LevelFlowFixture.h"
#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "engine/audio/RecordingMixer.h"
#include "engine/base/Log.h"
#include "engine/content/SceneLoader.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Keys.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/TriggerSystem.h"

namespace bank_test {

using level_flow::plainScreen;

// Each state becomes a quoted template reference, so {"HUD", "Store"} yields "template:HUD",
// "template:Store"; an empty list yields an empty menu array. The text in moreObjects is pasted
// after the Canvas with a comma put before it, so it must be one or more JSON objects without a
// leading comma of its own.
inline std::string rootScene(const std::vector<std::string>& states, const std::string& moreObjects) {
    std::string menus;
    for (const auto& s : states) menus += (menus.empty() ? "\"template:" : ", \"template:") + s + "\"";
    std::string clips;
    // Every clip field is given its own name as the clip, which is why played("candy") can count
    // by that same name. Each entry starts with a comma because the list continues the fields that
    // precede it in the SoundManager component.
    for (const char* c : {"buttonclick", "candy", "keyboardPress", "wrongInput", "levelComplete", "levelFail", "shimmer",
                          "printReceipt", "cashDragTwo", "walk", "activity"})
        clips += std::string(", \"") + c + "\": \"" + c + "\"";
    return R"({ "name": "Main", "objects": [
        { "name": "GameManager", "tag": "GameManager",
          "components": [ { "type": "GameManager", "initialState": "MainMenu" }, { "type": "GameStats" } ] },
        { "name": "MenuManager", "tag": "MenuManager",
          "components": [ { "type": "MenuManager", "mode": "Templates", "menus": [ )" +
           menus + R"( ] } ] },
        { "name": "SoundManager", "tag": "SoundManager",
          "components": [ { "type": "SoundManager", "bgm": "@SoundManager/bgm", "oneshot": "@SoundManager/oneshot",
                            "oneshot2": "@SoundManager/oneshot2", "loop": "@SoundManager/loop" )" +
           clips + R"( } ],
          "children": [
            { "name": "bgm", "components": [ { "type": "AudioSource", "loop": true } ] },
            { "name": "oneshot", "components": [ { "type": "AudioSource" } ] },
            { "name": "oneshot2", "components": [ { "type": "AudioSource" } ] },
            { "name": "loop", "components": [ { "type": "AudioSource" } ] } ] },
        { "name": "Canvas", "tag": "Canvas", "rect": { "stretch": true }, "components": [ { "type": "Canvas" } ] } )" +
           (moreObjects.empty() ? "" : ", " + moreObjects) + " ] }";
}

class BankScene : public ::testing::Test {
protected:
    game_test::FreshRun fresh;
    std::shared_ptr<engine::RecordingMixer> mixer = std::make_shared<engine::RecordingMixer>();
    engine::LogCapture log;
    std::unique_ptr<engine::Scene> scenePtr;
    std::unique_ptr<engine::Keys> keys;
    std::unique_ptr<engine::TriggerSystem> triggers;
    std::unique_ptr<engine::PointerInput> input;

    // Templates first (text), then the root with its registry of `states`.
    void load(const std::vector<std::string>& templates, const std::vector<std::string>& states,
              const std::string& moreObjects = "") {
        // The mixer goes in before the scene is loaded, so sounds started during loading or the
        // first frame are counted too.
        engine::setMixer(mixer);
        scenePtr = std::make_unique<engine::Scene>();
        keys = std::make_unique<engine::Keys>(*scenePtr);
        triggers = std::make_unique<engine::TriggerSystem>(*scenePtr);
        input = std::make_unique<engine::PointerInput>(*scenePtr);
        // Runs the trigger check after every pointer event. The lambda reaches triggers through
        // this, so triggers has to stay alive as long as input can deliver an event.
        input->afterEvent = [this] { triggers->check(); };
        for (const auto& t : templates) engine::SceneLoader::loadTemplateText(*scenePtr, t, "t.json");
        engine::SceneLoader::loadSceneText(*scenePtr, rootScene(states, moreObjects), "main.json");
        step();
    }
    // Tears down in reverse order of load(): input first, since its callback uses triggers, then
    // the helpers built on the scene, then the scene. The global mixer is cleared last, so no
    // recording mixer leaks into the next test.
    void TearDown() override {
        input.reset();
        triggers.reset();
        keys.reset();
        scenePtr.reset();
        engine::setMixer(nullptr);
    }

    engine::Scene& scene() { return *scenePtr; }
    // A finger drag from one canvas point to another, in a few moves.
    void drag(engine::Vec2 from, engine::Vec2 to) {
        input->pointerDown(from);
        // The four moves land at 25, 50, 75 and 100 percent of the way, so the pointer is already
        // at the end point when it is released.
        for (int i = 1; i <= 4; ++i) input->pointerMove(from + (to - from) * (float(i) / 4));
        input->pointerUp(to);
    }
    void step() { scenePtr->step(1.0f / 60); }
    void run(float seconds) {
        // Seconds are rounded to the nearest whole frame: 0.0625 s is 3.75 frames and runs as 4,
        // and anything under half a frame runs none.
        for (int i = 0, n = int(seconds * 60 + 0.5f); i < n; ++i) step();
    }
    GameManager& gm() { return *GameManager::Instance(); }
    MenuManager& mm() { return *MenuManager::Instance(); }
    template <class T>
    T* live(GameState g) {
        // Gives null when the state's live copy is not a T, so callers check the pointer or must
        // be sure that the screen is up.
        return dynamic_cast<T*>(mm().liveCopy(g));
    }
    template <class T>
    T* find(const char* name) {
        engine::SceneObject* o = scenePtr->findByName(name);
        return o ? o->getComponent<T>() : nullptr;
    }
    // How many times the clip started since the last forget().
    int played(const std::string& clip) const {
        const auto s = mixer->started();
        return int(std::count(s.begin(), s.end(), clip));
    }
    void forget() { mixer->clear(); }
    bool errorLogged() const {
        return std::any_of(log.lines().begin(), log.lines().end(),
                           [](const engine::LogLine& l) { return l.level == engine::LogLevel::Error; });
    }
};

}  // namespace bank_test
