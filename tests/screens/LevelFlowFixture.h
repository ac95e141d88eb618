/*
 * Builds a slice of the game from JSON text, in which a test can walk from the main menu into a
 * bank level. Flow::SetUp keeps an order: screen templates first, then the level and customer
 * tables, then the root scene, whose menu registry names the templates, and at last one frame.
 * Tests push menus or call startBankLevel, let time pass with step and run, and reach a screen
 * through live, child or text. The managers come from their Instance calls, so use them once the
 * scene has been loaded.
 */
#pragma once
// A small game for the level-flow tests: the managers, a registry of the screens on the
// way into a bank level (mode and level selection, level target, hall, HUD, token
// machine) and plain stand-ins for the screens other parts of the game provide. Tables
// are filled in by each test.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../core/GameTestSupport.h"
#include "bank/Gameplay.h"
#include "bank/GetToken.h"
#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "engine/content/SceneLoader.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Keys.h"
#include "progress/ContentRules.h"
#include "screens/HUD.h"
#include "screens/LevelSelection.h"
#include "screens/LevelTarget.h"
#include "screens/ModeSelection.h"
#include "tests/core/SessionAccess.h"

namespace level_flow {

// The state serves as both the object's name and the menu's state. It is pasted into the JSON as
// it is, so it must not hold quotes or backslashes.
inline std::string plainScreen(const std::string& state, bool popup) {
    return R"({ "name": ")" + state + R"(", "rect": { "stretch": true },
               "components": [ { "type": "BaseMenu", "state": ")" +
           state + R"(", "isPopup": )" + (popup ? "true" : "false") + " } ] }";
}

// No buttons are needed: startBankLevel calls ModeButtonClicked on the component itself.
inline const char* kModeSelection = R"({ "name": "ModeSelection", "rect": { "stretch": true },
  "components": [ { "type": "ModeSelection", "state": "ModeSelection" } ] })";

// 40 level buttons in pages of 10, each with its lock and three stars.
inline std::string levelSelection() {
    std::string buttons;
    // Buttons stand 100 apart, so ten of them fill the 1000 of one page: Level9 is at x 900,
    // Level10 opens the second page at x 1000.
    for (int i = 0; i < 40; ++i) {
        const std::string name = "Level" + std::to_string(i), at = "@List/" + name;
        // The comma goes before each entry but the first, which leaves none at the end of the JSON
        // list. The index i is also the argument of the button's call, so Level12 selects 12. The
        // buttons are authored as not interactable, with their stars inactive.
        buttons += std::string(i ? ", " : "") + R"({ "name": ")" + name + R"(", "rect": { "pos": [)" + std::to_string(i * 100) +
                   R"(, 0], "size": [90, 90] },
          "components": [ { "type": "Image" }, { "type": "Button", "interactable": false,
                            "onClick": [ { "target": "@/", "call": "SelectLevelButtonCallBack", "arg": )" +
                   std::to_string(i) + R"( } ] },
                          { "type": "ItemPlaceHolder", "lockImage": ")" +
                   at + R"(/Lock", "stars": ")" + at + R"(/Star*" } ],
          "children": [
            { "name": "Lock", "rect": { "size": [40, 40] }, "components": [ { "type": "Image" } ] },
            { "name": "Star", "repeat": 3, "active": false, "rect": { "size": [20, 20] }, "components": [ { "type": "Image" } ] } ] })";
    }
    // The list's move is authored disabled and covers 1000, the same as pageWidth, in 0.5 s. The
    // focus frame and the loading screen start inactive, so a test can tell when the menu shows
    // them.
    return R"({ "name": "LevelSelection", "rect": { "stretch": true },
  "components": [ { "type": "LevelSelection", "state": "LevelSelection", "levelButtons": "@List/Level*",
                    "loadingMenu": "@Loading", "scroll": "@List", "focusFrame": "@Focus", "pageWidth": 1000 } ],
  "children": [
    { "name": "List", "rect": { "size": [1000, 400] },
      "components": [ { "component": "TransitionMove", "enabled": false, "from": [0, 0], "to": [-1000, 0], "duration": 0.5 } ],
      "children": [ )" +
           buttons + R"( ] },
    { "name": "Focus", "active": false, "rect": { "size": [100, 100] }, "components": [ { "type": "Image" } ] },
    { "name": "Loading", "active": false, "rect": { "stretch": true }, "components": [ { "type": "Image" } ] } ] })";
}

// Each number the dialog shows has a Text child of its own, so a test can read it by name, such as
// Level or Reward.
inline const char* kLevelTarget = R"({ "name": "LevelTarget", "rect": { "stretch": true },
  "components": [ { "type": "LevelTarget", "state": "LevelTarget", "isPopup": true, "rewardedPopup": "@Popup",
                    "level": "@Level", "customers": "@Customers", "levelRewardCoins": "@Reward",
                    "lollipopCount": "@Lollipops", "candyCount": "@Candies", "cashCount": "@Cash" } ],
  "children": [
    { "name": "Level", "components": [ { "type": "Text" } ] },
    { "name": "Customers", "components": [ { "type": "Text" } ] },
    { "name": "Reward", "components": [ { "type": "Text" } ] },
    { "name": "Lollipops", "components": [ { "type": "Text" } ] },
    { "name": "Candies", "components": [ { "type": "Text" } ] },
    { "name": "Cash", "components": [ { "type": "Text" } ] },
    { "name": "Popup", "active": false } ] })";

// The HUD tests find some of these children by name, so a rename has to be made there too. The
// timer, the tutorial hints and the two pulsing scales start switched off; a test that finds one
// on knows that the HUD did it. The scales name their class under "component", as "type" is taken
// by PingPong.
inline const char* kHud = R"({ "name": "HUD", "rect": { "stretch": true },
  "components": [ { "type": "HUD", "state": "HUD", "isPopup": true,
                    "uiCashText": "@Cash", "uiCustomerCountText": "@Customers", "uiCandyCountText": "@Candies",
                    "uiLollipopCountText": "@Lollipops", "timer": "@Timer", "timerBar": "@Timer/Bar",
                    "tutCandy": "@TutCandy", "tutIcecream": "@TutIcecream", "tutorial": 1,
                    "candyScale": "@CandyButton", "lollipopScale": "@IcecreamButton" } ],
  "children": [
    { "name": "Cash", "components": [ { "type": "Text" } ] },
    { "name": "Customers", "components": [ { "type": "Text" } ] },
    { "name": "Candies", "components": [ { "type": "Text" } ] },
    { "name": "Lollipops", "components": [ { "type": "Text" } ] },
    { "name": "Timer", "active": false,
      "children": [ { "name": "Bar", "components": [ { "type": "Image", "imageType": "Filled" } ] } ] },
    { "name": "CandyButton",
      "components": [ { "component": "TransitionScale", "enabled": false, "from": [1, 1, 1], "to": [1.1, 1.1, 1], "type": "PingPong", "oneTime": false } ] },
    { "name": "IcecreamButton",
      "components": [ { "component": "TransitionScale", "enabled": false, "from": [1, 1, 1], "to": [1.1, 1.1, 1], "type": "PingPong", "oneTime": false } ] },
    { "name": "TutCandy", "active": false },
    { "name": "TutIcecream", "active": false } ] })";

// Three figures: in over 1 s, to a seat over 1 s (both within the hall's 3 s), three seats.
inline const char* kHall = R"({ "name": "Gameplay", "rect": { "stretch": true },
  "components": [ { "type": "Gameplay", "state": "Gameplay", "customers": "@Figures/Figure*",
                    "customerAnimators": "@Figures/Figure*", "positions": "@Seats/Seat*",
                    "leftDoor": "@LeftDoor", "rightDoor": "@RightDoor" } ],
  "children": [
    { "name": "LeftDoor", "components": [ { "type": "Image", "imageType": "Filled" } ] },
    { "name": "RightDoor", "components": [ { "type": "Image", "imageType": "Filled" } ] },
    { "name": "Seats", "children": [ { "name": "Seat", "repeat": 3, "repeatStep": [100, 0], "rect": { "pos": [-300, -200] } } ] },
    { "name": "Figures", "children": [
      { "name": "Figure", "repeat": 3, "active": false, "rect": { "pos": [400, 0] },
        "components": [
          { "type": "Animator", "parameters": ["isWalk", "isPointing", "isSitting", "isIdle"] },
          { "component": "CharacterMove", "runOnStart": false, "oneTime": false, "from": [400, 0], "to": [0, 0], "duration": 1,
            "completeAction": [ { "target": "@/", "call": "PlayerPointAnimation" } ] },
          { "component": "CharacterMove", "runOnStart": false, "oneTime": false, "from": [0, 0], "to": [0, 0], "duration": 1,
            "completeAction": [ { "target": "@/", "call": "PlayerSittingAnimation" } ] },
          { "component": "TransitionScale", "runOnStart": false, "oneTime": false, "from": [1, 1, 1], "to": [0.8, 0.8, 1], "duration": 1 } ] } ] } ] })";

// Repeated objects are numbered from 0, as in Service0 to Service5. The tick and press lists name
// objects inside those copies; entry i of both lists belongs to Service i, so keep the two in the
// same order. The presses and the slip start not interactable, and the paper starts with fill 0.
inline const char* kTokenMachine = R"({ "name": "TokenSelection", "rect": { "stretch": true },
  "components": [ { "type": "GetToken", "state": "TokenSelection", "isPopup": true,
                    "tickArry": ["@Services/Service0/Tick", "@Services/Service1/Tick", "@Services/Service2/Tick", "@Services/Service3/Tick", "@Services/Service4/Tick", "@Services/Service5/Tick"], "customers": "@Figures/Figure*",
                    "activities": "@Services/Service*", "positions": "@Slots/Slot*",
                    "tokenButtons": ["@Services/Service0/Press", "@Services/Service1/Press", "@Services/Service2/Press", "@Services/Service3/Press", "@Services/Service4/Press", "@Services/Service5/Press"], "tokenSlip": "@Slip", "tokenText": "@Slip/Number",
                    "token": "@Slip/Paper" } ],
  "children": [
    { "name": "Slots", "children": [ { "name": "Slot", "repeat": 6, "repeatStep": [120, 0], "rect": { "pos": [-300, 0] } } ] },
    { "name": "Services", "children": [
      { "name": "Service", "repeat": 6, "active": false, "rect": { "pos": [0, 300] },
        "children": [
          { "name": "Press", "rect": { "size": [100, 100] },
            "components": [ { "type": "Image" }, { "type": "Button", "interactable": false } ] },
          { "name": "Tick", "active": false } ] } ] },
    { "name": "Figures", "children": [
      { "name": "Figure", "repeat": 3, "active": false, "components": [ { "type": "Animator", "parameters": ["isIdle"] } ] } ] },
    { "name": "Slip", "active": false, "rect": { "size": [200, 100] },
      "components": [ { "type": "Image" }, { "type": "Button", "interactable": false },
                      { "component": "TransitionMove", "runOnStart": false, "oneTime": false, "from": [0, 0], "to": [0, 500], "duration": 0.5 } ],
      "children": [
        { "name": "Paper", "components": [ { "type": "Image", "imageType": "Filled", "fillAmount": 0 } ] },
        { "name": "Number", "components": [ { "type": "Text" } ] } ] } ] })";

// moreMenus: further "template:State" entries for the registry, each led by a comma.
inline std::string rootScene(const std::string& moreMenus = "") {
    // The names after "template:" have to match the templates that SetUp loads: five plain screens
    // and six full ones. moreMenus is pasted after the last entry, which has no comma of its own.
    return R"({ "name": "Main", "objects": [
        { "name": "GameManager", "tag": "GameManager",
          "components": [ { "type": "GameManager", "initialState": "MainMenu" }, { "type": "GameStats" } ] },
        { "name": "MenuManager", "tag": "MenuManager",
          "components": [ { "type": "MenuManager", "mode": "Templates", "menus": [
            "template:MainMenu", "template:ModeSelection", "template:LevelSelection", "template:LevelTarget",
            "template:HUD", "template:Gameplay", "template:TokenSelection", "template:BankCounter",
            "template:SaveMe", "template:Pause", "template:InsufficientCurrency" )" +
           moreMenus + R"( ] } ] },
        { "name": "Canvas", "tag": "Canvas", "rect": { "stretch": true }, "components": [ { "type": "Canvas" } ] } ] })";
}

// One bank level row and one customer row per service group, all filled in directly.
inline void fillTables(int levels = 60) {
    // By default each level gets 2 customers of 10 seconds, a reward of 60 and an item count of 0.
    // A test that needs other numbers sets them after SetUp, which would overwrite earlier values.
    game_test::fillLevels(&LevelRow::customerCount, size_t(levels), 2);
    game_test::fillLevels(&LevelRow::customerTime, size_t(levels), 10);
    game_test::fillLevels(&LevelRow::activityNumber, size_t(levels), 1);
    game_test::fillLevels(&LevelRow::levelReward, size_t(levels), 60);
    game_test::fillLevels(&LevelRow::customerItemCount, size_t(levels), 0);
    // Row r asks for the services of its group, the first ones in token order.
    const size_t rows = 60;
    // The order of this array is the token order. The loop below takes the first group.services
    // entries: 2 sets openAccount and collectCard and leaves the other four false. A group can
    // therefore have at most six services.
    bool CustomerRow::*byToken[] = {&CustomerRow::openAccount, &CustomerRow::collectCard,    &CustomerRow::cashDeposit,
                                    &CustomerRow::chequeCash,  &CustomerRow::balanceInquiry, &CustomerRow::utilityBills};
    // Clearing comes first, as it covers all 60 rows; done last it would wipe the services again.
    for (auto column : byToken) game_test::fillCustomers(column, rows, false);
    for (const auto& group : tables::kServiceGroups)
        for (int r = group.firstRow; r <= group.lastRow; ++r)
            for (int s = 0; s < group.services; ++s) game_test::customerRow(size_t(r)).*byToken[s] = true;
}

class Flow : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse. So fresh is set up before the
    // scene and outlives it, the log captures while the scene loads and goes away, and keys, which
    // is built from the scene, comes after it.
    game_test::FreshRun fresh;
    engine::LogCapture log;
    engine::Scene scene;
    engine::Keys keys{scene};

    void SetUp() override {
        using engine::SceneLoader;
        // The second argument of plainScreen is the popup flag: these two are full screens, the
        // three after them popups.
        for (const char* state : {"MainMenu", "BankCounter"})
            SceneLoader::loadTemplateText(scene, plainScreen(state, false), "t.json");
        for (const char* state : {"SaveMe", "Pause", "InsufficientCurrency"})
            SceneLoader::loadTemplateText(scene, plainScreen(state, true), "t.json");
        for (const std::string& text : {std::string(kModeSelection), levelSelection(), std::string(kLevelTarget),
                                        std::string(kHud), std::string(kHall), std::string(kTokenMachine)})
            SceneLoader::loadTemplateText(scene, text, "t.json");
        fillTables();
        // loadMoreScreens runs first, as part of the call's arguments, so its templates are in
        // place before the registry that names them is loaded.
        SceneLoader::loadSceneText(scene, rootScene(loadMoreScreens()), "main.json");
        step();
    }

    // A test of a further screen loads its templates here and names them for the registry.
    virtual std::string loadMoreScreens() { return ""; }

    void step() { scene.step(1.0f / 60); }
    // Simulated seconds at the game's fixed frame.
    void run(float seconds) {
        // Adding a half rounds to the nearest frame, so a product that falls just short of a whole
        // number does not lose one: run(1.05f) is 63 frames.
        for (int i = 0, n = int(seconds * 60 + 0.5f); i < n; ++i) step();
    }

    GameManager& gm() { return *GameManager::Instance(); }
    MenuManager& mm() { return *MenuManager::Instance(); }
    template <class T>
    T* live(GameState g) {
        // Null when the state's live copy is not a T. startBankLevel uses the result directly, so
        // a menu has to be pushed and stepped before this is called.
        return dynamic_cast<T*>(mm().liveCopy(g));
    }
    engine::SceneObject* child(GameState g, const char* path) {
        BaseMenu* m = mm().liveCopy(g);
        return m ? m->object().find(path) : nullptr;
    }
    std::string text(GameState g, const char* path) {
        // An absent screen, object or Text gives "(none)", so a comparison fails with a readable
        // message instead of a crash.
        engine::SceneObject* o = child(g, path);
        auto* t = o ? o->getComponent<engine::Text>() : nullptr;
        return t ? t->text : "(none)";
    }
    bool errorLogged() const {
        for (const auto& l : log.lines())
            if (l.level == engine::LogLevel::Error) return true;
        return false;
    }

    // Main menu → bank mode → the level of button i: the hall, HUD and target are up.
    void startBankLevel(int button) {
        // Each selection screen gets a frame after it is pushed, before its live copy is used.
        mm().PushMenu(GameState::ModeSelection);
        step();
        live<ModeSelection>(GameState::ModeSelection)->ModeButtonClicked(2);
        step();
        live<LevelSelection>(GameState::LevelSelection)->SelectLevelButtonCallBack(button);
        // 63 frames, a little over a second, pass before the test goes on with the level's
        // screens.
        run(1.05f);
    }
};

}  // namespace level_flow
