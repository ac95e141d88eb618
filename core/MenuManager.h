#pragma once
// The screen registry: the table from state to screen, the navigation stack whose top
// is the screen in front, and the live copies of the screens. Every screen change of
// the game is a push, a pop or a pop back to a state; after each the game manager's
// state-change event is raised.
//
// Failures end the operation where they happen and keep what was done before, as a
// thrown NavigationError that the caller's handler frame logs: a pop or peek on an
// empty stack, a push of a state with no screen, a screen table with two screens for
// one state.
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "core/BaseMenu.h"
#include "core/GameState.h"
#include "core/OnGameStateChange.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Instance.h"
#include "engine/base/Ref.h"
#include "engine/ui/Graphic.h"

class GameManager;

class NavigationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MenuManager : public engine::Component {
    TR_COMPONENT(MenuManager)
public:
    // Templates: each screen is a template, copied under the canvas to show and
    // destroyed to hide. Objects: each screen is a scene object, activated and deactivated.
    enum class Mode { Templates = 0, Objects = 1 };

    inline static engine::InstanceCache<MenuManager> instance;
    static MenuManager* Instance();
    // Throws when the scene has no registry.
    static MenuManager& require();

    engine::Ref<engine::SceneObject> cam;
    std::vector<engine::Ref<BaseMenu>> menus;
    // Templates mode: the screens of the scene's templates named after their states. One
    // whose template is not built yet (a start builds only what it shows) is registered
    // when it is first needed; its template's screen must be of that state.
    std::vector<GameState> screens;
    Mode mode = Mode::Templates;
    std::unordered_map<GameState, engine::Ref<BaseMenu>> menuTable;
    NavigationStack navigationStack;
    std::unordered_map<GameState, engine::Ref<BaseMenu>> createdMenus;
    bool isBackBtnPressed = false;

    void onCreate() override;
    void onStart() override;
    void onUpdate(float deltaTime) override;
    // Its frame step only watches the back key.
    bool busy() const override { return false; }
    void onDestroy() override;

    void PushMenu(GameState g);
    void PopMenu();
    void PopMenuToState(GameState g);
    GameState NavigationStackPeek() const;
    BaseMenu* GetMenuForState(GameState g) const;
    void ShowMenu(BaseMenu* bm);
    void HideMenu(BaseMenu* bm);
    void ShowMenuAtState(GameState g);
    void HideMenuAtState(GameState g);
    void HideAllMenus();
    void InformGameManager(GameState g);
    void PopulateMenuHashTable();
    void InitializeNavigationStack();
    void PurgeNavigationStack();
    void HandleGameStateChanged(GameState g);

    // The live copy showing the screen of g (Templates mode), or nullptr.
    BaseMenu* liveCopy(GameState g) const;

    // Whether the live copy of g is out of reach under a screen that owns the input.
    bool inputBlocked(GameState g) const;
    // The screen in front is a dialog that owns the input (a pause, the settings...): a
    // playing screen waits for it before it changes screens on its own.
    bool dialogOnTop() const;
    // SaveMe, LevelComplete and LevelFailed end a level; one at a time is on the stack.
    static bool isOutcome(GameState g);
    bool outcomeOnStack() const;

private:
    // Screens under the topmost one that owns the input (BaseMenu::ownsInput) take no
    // taps, keys or trigger contacts; the rest do. Run after every change of the stack.
    void updateInputOwnership();
    std::unordered_map<GameState, engine::Ref<engine::CanvasGroup>> inputGates_;
    bool playingOnStack_ = false;

    // The registered screen of g, one of `screens` registered now if it was waiting for
    // its template; throws NavigationError when there is none.
    BaseMenu& screenFor(GameState g);
    // The screen of g in its template (of g's name); throws NavigationError when there is none.
    engine::Ref<BaseMenu> templateScreen(GameState g);
    std::vector<GameState> waitingScreens_;
    GameState top(const char* operation) const;

    // This component's HandleGameStateChanged on the live manager's event.
    OnGameStateChange::Subscription subscription_;
};

TR_ENUM_NAMES(MenuManager::Mode, "Templates", "Objects");
