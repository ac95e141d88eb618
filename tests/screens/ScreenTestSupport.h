/*
 * Writes a scene as JSON text, loads it and lets a test drive it frame by frame. templateFor
 * produces one template per state, the Game constructor loads them before the scene whose menu
 * list names them, and push and press each act and then run a frame so that checks see the result.
 * Managers, mixer and ad services are reached globally, so two games alive at once would disturb
 * each other. A test that counts ads calls withAds before the action that should show one.
 */
#pragma once
// A small game for the screen tests: the managers, four sound channels on a recording
// mixer, the canvas and one plain template per screen state, with the screens under
// test built from the few objects their components point at.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/GameManager.h"
#include "core/GameTestSupport.h"
#include "core/MenuManager.h"
#include "engine/audio/RecordingMixer.h"
#include "engine/content/SceneLoader.h"
#include "engine/base/Log.h"
#include "engine/device/WebOpener.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"
#include "engine/ui/Graphic.h"
#include "presentation/SoundManager.h"
#include "engine/base/MainThreadQueue.h"
#include "services/AdServices.h"
#include "services/CustomAnalytics.h"
#include "engine/storage/Storage.h"
#include "services/admanager.h"
#include "services/FakeAdService.h"

// A HUD that counts its refreshes.
class CountingHUD : public BaseMenu {
    TR_COMPONENT(CountingHUD)
public:
    int refreshes = 0;
    void UpdateHUD() { ++refreshes; }
};

namespace screen_test {

// Templates: the screens under test, and a bare screen for every other state they reach.
inline std::string templateFor(const std::string& state) {
    // Name and value go into the JSON unescaped, so neither may hold a quote or a backslash.
    auto text = [](const char* name, const char* value = "") {
        return std::string(R"({ "name": ")") + name + R"(", "components": [ { "type": "Text", "text": ")" + value + R"(" } ] })";
    };
    // An object without components, there only to be pointed at and switched on or off.
    auto object = [](const char* name, bool active = true) {
        return std::string(R"({ "name": ")") + name + R"(", "active": )" + (active ? "true" : "false") + " }";
    };
    std::string components, children;
    if (state == "Store") {
        // An @ path must match the names in `children` below: "@Tab1/Candies" is the Candies
        // object inside Tab1.
        components = R"({ "type": "Store", "state": "Store", "storeTabs": ["@Tab0", "@Tab1"],
                          "uiCandyCountText": "@Tab1/Candies", "uiIcecreamCountText": "@Tab1/IceCreams",
                          "uiCoinsCountText": "@Coins" })";
        // The "-" lets a test tell a count that was never written from one that was.
        children = R"({ "name": "Tab0" }, { "name": "Tab1", "active": false, "children": [ )" + text("Candies", "-") + ", " +
                   text("IceCreams", "-") + " ] }, " + text("Coins", "-");
    } else if (state == "InsufficientCurrency") {
        components = R"({ "type": "InsufficientCurrency", "state": "InsufficientCurrency", "isPopup": true,
                          "rewardedPopup": "@Offer", "messageText": "@Message" })";
        children = object("Offer", false) + ", " + text("Message");
    } else if (state == "MainMenu") {
        components = R"({ "type": "MainMenu", "state": "MainMenu", "SettingsPopup": "@Withdraw", "GDPRPopup": "@Gdpr",
                          "AccetptButton": "@Gdpr/Accept", "AfterAccetpt": "@Gdpr/AfterAccept",
                          "OkButton": "@Gdpr/Ok", "AfterOk": "@Gdpr/AfterOk" })";
        // Gdpr starts inactive and carries a component that points at the same four objects as the
        // menu's own fields.
        children = object("Withdraw", false) + R"(, { "name": "Gdpr", "active": false,
            "components": [ { "type": "GDRPPopupCallbacks", "AccetptButton": "@Gdpr/Accept",
                              "AfterAccetpt": "@Gdpr/AfterAccept", "OkButton": "@Gdpr/Ok", "AfterOk": "@Gdpr/AfterOk" } ],
            "children": [ )" +
                   object("Accept") + ", " + object("AfterAccept", false) + ", " + object("Ok") + ", " +
                   object("AfterOk", false) + " ] }";
    } else if (state == "Settings") {
        components = R"({ "type": "GameSettings", "state": "Settings", "isPopup": true, "SoundOn": "@On", "SoundOFF": "@Off" })";
        children = object("On") + ", " + object("Off", false);
    } else if (state == "Pause" || state == "Quit" || state == "RateUs") {
        // For these three the component type and the state share one name, so a single pattern
        // serves them all.
        components = R"({ "type": ")" + std::string(state == "Pause" ? "Pause" : state) + R"(", "state": ")" + state +
                     R"(", "isPopup": true })";
    } else if (state == "HUD") {
        components = R"({ "type": "CountingHUD", "state": "HUD", "isPopup": true })";
    } else {
        // The remaining states get a bare BaseMenu; these three lie over the screen below as
        // popups, while ModeSelection, for one, gets false.
        bool popup = state == "LevelTarget" || state == "SaveMe" || state == "ComputerScreen";
        components = R"({ "type": "BaseMenu", "state": ")" + state + R"(", "isPopup": )" + (popup ? "true" : "false") + " }";
    }
    // A state that set no children gets an empty array, which is still valid JSON.
    return R"({ "name": ")" + state + R"(", "rect": { "stretch": true }, "components": [ )" + components +
           R"( ], "children": [ )" + children + " ] }";
}

// A state must be listed here before a test can push it, as the constructor makes one template per
// entry. A name without its own branch in templateFor becomes a bare BaseMenu.
inline const char* const kStates[] = {"MainMenu",    "ModeSelection", "LevelSelection", "Store",  "InsufficientCurrency",
                                      "Settings",    "Pause",         "Quit",           "RateUs", "HUD",
                                      "ATM",         "Gameplay",      "LevelTarget",    "SaveMe", "Shopping",
                                      "BankCounter", "ComputerScreen"};

// Owns the scene together with the recorders that watch it. It cannot be copied, because its
// constructor installs the mixer globally and its destructor takes it away again.
class Game {
public:
    // `beforeStart` runs on the fresh store before the scene loads (what earlier launches saved).
    explicit Game(bool hasSufficientCoins = false, const std::function<void()>& beforeStart = {}) {
        // The members are already initialised here, so `run` is in place and the values saved now
        // are there when the managers load.
        if (beforeStart) beforeStart();
        // Installed ahead of the scene, so that sounds from the first frame on reach the recorder.
        engine::setMixer(mixer);
        scene = std::make_unique<engine::Scene>();
        std::string menus;
        for (const char* s : kStates) {
            engine::SceneLoader::loadTemplateText(*scene, templateFor(s), std::string(s) + ".json");
            // Builds the menu list as "template:MainMenu", "template:ModeSelection" and so on,
            // with no comma before the first entry.
            menus += std::string(menus.empty() ? "" : ", ") + "\"template:" + s + "\"";
        }
        engine::SceneLoader::loadSceneText(*scene,
                                           R"({ "name": "Main", "objects": [
            { "name": "GameManager", "tag": "GameManager",
              "components": [ { "type": "GameManager", "initialState": "MainMenu", "hasSufficientCoins": )" +
                                               std::string(hasSufficientCoins ? "true" : "false") + R"( },
                              { "type": "GameStats" } ] },
            { "name": "MenuManager", "tag": "MenuManager",
              "components": [ { "type": "MenuManager", "mode": "Templates", "menus": [ )" +
                                               menus + R"( ] } ] },
            { "name": "SoundManager", "tag": "SoundManager",
              "components": [ { "type": "SoundManager", "bgm": "@SoundManager/bgm", "oneshot": "@SoundManager/oneshot",
                                "oneshot2": "@SoundManager/oneshot2", "loop": "@SoundManager/loop",
                                "buttonclick": "buttonclick", "wrongInput": "wrongInput", "mainMenu": "mainMenu" } ],
              "children": [ { "name": "bgm", "components": [ { "type": "AudioSource", "loop": true } ] },
                            { "name": "oneshot", "components": [ { "type": "AudioSource" } ] },
                            { "name": "oneshot2", "components": [ { "type": "AudioSource" } ] },
                            { "name": "loop", "components": [ { "type": "AudioSource" } ] } ] },
            { "name": "Canvas", "tag": "Canvas", "rect": { "stretch": true }, "components": [ { "type": "Canvas" } ] }
        ] })",
                                           "main.json");
        frame();
    }
    // The order matters: the scene goes while the mixer and the ad services are still installed,
    // and only then are those removed.
    ~Game() {
        scene.reset();  // the time scale belongs to the scene, so it goes with it
        // Work still waiting in the queue runs now, not in the game of the next test.
        engine::MainThreadQueue::main().drain();
        AdServices::install(nullptr, nullptr);
        engine::setMixer(nullptr);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // A step is a sixtieth of a second before the time scale applies, so a wait of 0.5 s takes
    // about 30 frames.
    void frame() { scene->step(1 / 60.f); }

    // An ad wrapper whose primary network always has an interstitial and a rewarded
    // video to show, so every request shows one.
    admanager& withAds() {
        // The services and the stored consent are set up first, so that Initialization finds both.
        AdServices::install(ads, std::make_shared<fake_ads::Consent>());
        engine::Storage::get().setInt("ConsentValue", 2);  // the player accepted on the consent screen
        admanager* a = scene->createObject("AdManager")->addComponent<admanager>();
        a->PrimaryPriorityInter = a->PrimaryPriorityRewarded = true;
        a->Initialization();
        auto& net = ads->primaryNet;
        // The test plays the network's part. Draining the queue after this event lets the wrapper
        // request its ads, and lastLoad below can then name the ads to report as loaded.
        net.emit(engine::AdEvent::Type::InitializationComplete);
        engine::MainThreadQueue::main().drain();
        net.emit(engine::AdEvent::Type::Loaded, net.lastLoad(engine::AdKind::Interstitial));
        net.emit(engine::AdEvent::Type::Loaded, net.lastLoad(engine::AdKind::Rewarded), engine::AdKind::Rewarded);
        engine::MainThreadQueue::main().drain();
        frame();
        return *a;
    }
    // Interstitials shown so far.
    size_t interstitials() const {
        size_t n = 0;
        // Shows are told apart by their ad: one that matches the latest rewarded load is left out,
        // and the rest count.
        for (const auto& c : ads->primaryNet.made("show"))
            if (c.ad != ads->primaryNet.lastLoad(engine::AdKind::Rewarded)) ++n;
        return n;
    }

    GameManager& gm() { return GameManager::require(); }
    MenuManager& menus() { return MenuManager::require(); }
    SoundManager& sound() { return *SoundManager::Instance(); }
    GameStats& stats() { return *gm().gamestats.get(); }

    // Pushes a state and runs the frame that sets its screen up.
    void push(GameState g) {
        menus().PushMenu(g);
        frame();
    }
    template <class T>
    T& screen(GameState g) {
        // The cast gives null both when no screen is live and when it has another type, and either
        // case throws with the state's name.
        T* t = dynamic_cast<T*>(menus().liveCopy(g));
        if (!t) throw std::runtime_error("no live screen for " + std::string(gameStateName(g)));
        return *t;
    }
    // Calls a screen's operation as its button would, and runs a frame.
    void press(GameState g, const char* operation, engine::OpArg arg = {}) {
        BaseMenu* s = menus().liveCopy(g);
        if (!s) throw std::runtime_error("no live screen for " + std::string(gameStateName(g)));
        // The operation may close its own screen, so `s` is not used after this call.
        s->invoke(operation, arg);
        frame();
    }
    // Returned by value, so a stack kept by a test does not change with later pushes.
    NavigationStack stack() { return menus().navigationStack; }
    // The path starts at the screen's own object. The state must have a live screen, as this is
    // not checked here.
    engine::SceneObject* find(GameState g, const char* path) { return menus().liveCopy(g)->object().find(path); }
    // The path must lead to an object that has a Text component.
    std::string text(GameState g, const char* path) { return find(g, path)->getComponent<engine::Text>()->text; }

    // One-shot clips played since the mark.
    std::vector<std::string> clips(size_t from = 0) const {
        std::vector<std::string> out;
        const auto& e = mixer->entries();
        // `from` is an index into all mixer entries, not a number of clips, so entries of other
        // kinds are skipped here.
        for (size_t i = from; i < e.size(); ++i)
            if (e[i].what == engine::RecordingMixer::What::Play) out.push_back(e[i].clip);
        return out;
    }
    // The current end of the mixer's record: clips(mark()) stays empty until another clip plays.
    size_t mark() const { return mixer->entries().size(); }

    // Declared first, so it is built before the other members and destroyed after them.
    game_test::FreshRun run;
    engine::LogCapture log;
    engine::RecordingWebOpener web;
    CustomAnalytics::Recorder analytics;
    std::shared_ptr<engine::RecordingMixer> mixer = std::make_shared<engine::RecordingMixer>();
    std::shared_ptr<fake_ads::Service> ads = std::make_shared<fake_ads::Service>();
    std::unique_ptr<engine::Scene> scene;
};

}  // namespace screen_test
