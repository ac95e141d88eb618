/*
 * Keeps a stack of game states and puts the matching screen in front. A state goes through
 * screenFor to its registered screen, and ShowMenu and HideMenu turn that into an object switched
 * on and off or a copy made and destroyed, as mode says. onStart fills the table before it takes
 * over a saved stack or pushes the initial state. A push or pop changes the stack, raises the
 * event, shows the screen and then runs updateInputOwnership, which ends a level run whose playing
 * screens are gone and decides which copies take input.
 */
#include "core/MenuManager.h"

#include <algorithm>
#include <string>

#include "core/GameSession.h"
#include "core/GameManager.h"
#include "core/LevelRun.h"
#include "engine/device/ScreenOrientation.h"
#include "engine/reflect/LoadContext.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Keys.h"
#include "engine/ui/Raycast.h"
#include "engine/ui/PointerInput.h"

// The strings are the names scene data uses for these members, so a rename here has to be matched
// there. The table, the stack and the live copies are left out because onStart builds them.
TR_REFLECT(MenuManager, engine::Component) {
    t.field("cam", &MenuManager::cam);
    t.field("menus", &MenuManager::menus);
    t.field("screens", &MenuManager::screens);
    t.field("mode", &MenuManager::mode);
    t.field("isBackBtnPressed", &MenuManager::isBackBtnPressed);

    // Scene wiring names the state: "arg": "ModeSelection" (its number is taken too).
    t.op("PushMenu", &MenuManager::PushMenu);
    t.op("PopMenuToState", &MenuManager::PopMenuToState);
    t.op("ShowMenuAtState", &MenuManager::ShowMenuAtState);
    t.op("HideMenuAtState", &MenuManager::HideMenuAtState);
    t.op("HandleGameStateChanged", &MenuManager::HandleGameStateChanged);
    t.op("PopMenu", &MenuManager::PopMenu);
    t.op("HideAllMenus", &MenuManager::HideAllMenus);
    t.op("PopulateMenuHashTable", &MenuManager::PopulateMenuHashTable);
    t.op("InitializeNavigationStack", &MenuManager::InitializeNavigationStack);
    t.op("PurgeNavigationStack", &MenuManager::PurgeNavigationStack);
}

namespace {
constexpr const char* kTag = "MenuManager";

std::string stateText(GameState g) { return std::string(gameStateName(g)); }
}  // namespace

MenuManager* MenuManager::Instance() { return instance.get(); }

MenuManager& MenuManager::require() {
    MenuManager* m = Instance();
    if (!m) throw NavigationError("there is no MenuManager in the scene");
    return *m;
}

void MenuManager::onCreate() {
    scene().keepFirstWithTag(object(), kTag);  // a copy brought in by a later load destroys itself

    GameManager& gm = GameManager::require();
    // The handler holds a Ref and checks it at each raise, so it does not touch a component that
    // is gone.
    engine::Ref<MenuManager> self(this);
    subscription_ = gm.GameStateChanged.listen([self](GameState g) {
        if (MenuManager* me = self.get()) me->HandleGameStateChanged(g);
    });
}

void MenuManager::onStart() {
    engine::ScreenOrientation::set(engine::Orientation::LandscapeLeft);
    // The table comes first because screenFor and HideAllMenus read it. With a saved stack only
    // its top screen is shown, and no event is raised; without one the push raises it.
    PopulateMenuHashTable();
    InitializeNavigationStack();
    HideAllMenus();
    if (!navigationStack.empty()) ShowMenu(&screenFor(navigationStack.back()));
    else PushMenu(GameManager::require().initialState);
}

void MenuManager::onUpdate(float) {
    if (object().isPendingDestroy()) return;
    // The flag is all the back key does: nothing reads or clears it, so a press counts once.
    if (engine::Keys::keyDown("Escape") && !isBackBtnPressed && !GameManager::require().isPaused) isBackBtnPressed = true;
}

void MenuManager::onDestroy() { subscription_.reset(); }

// Looks in the table first, then registers a screen that was waiting for its template. An entry
// whose screen is gone fails the same way as a state that was never registered.
BaseMenu& MenuManager::screenFor(GameState g) {
    auto it = menuTable.find(g);
    if (it == menuTable.end()) {
        auto waiting = std::find(waitingScreens_.begin(), waitingScreens_.end(), g);
        if (waiting != waitingScreens_.end()) {
            waitingScreens_.erase(waiting);
            it = menuTable.emplace(g, templateScreen(g)).first;
        }
    }
    BaseMenu* bm = it == menuTable.end() ? nullptr : it->second.get();
    if (!bm) throw NavigationError("no screen is registered for state " + stateText(g));
    return *bm;
}

GameState MenuManager::top(const char* operation) const {
    if (navigationStack.empty()) throw NavigationError(std::string(operation) + ": the navigation stack is empty");
    return navigationStack.back();
}

bool MenuManager::isOutcome(GameState g) {
    return g == GameState::SaveMe || g == GameState::LevelComplete || g == GameState::LevelFailed;
}

bool MenuManager::outcomeOnStack() const { return std::any_of(navigationStack.begin(), navigationStack.end(), isOutcome); }

void MenuManager::PushMenu(GameState g) {
    // Looked up before anything changes, so a push of a state with no screen throws with the stack
    // and the screens as they were.
    BaseMenu& screen = screenFor(g);
    // One outcome of a level at a time: a second one would speak over the first.
    if (isOutcome(g) && outcomeOnStack())
        throw NavigationError("PushMenu: " + stateText(g) + " over " + stateText(navigationStack.back()) +
                              ", and a screen that already ends the level lies below");
    // A drag begun on the screen below ends before anything covers it: the item goes
    // back, and nothing is dropped under the new screen.
    if (!screen.isPopup || screen.ownsInput())
        if (engine::PointerInput* pointer = engine::PointerInput::current()) pointer->abandon();
    // A popup leaves the screen below it showing; a full screen takes its place.
    if (!screen.isPopup && !navigationStack.empty()) HideMenu(&screenFor(navigationStack.back()));
    // The stack is changed before the event, so a handler that peeks finds g on top.
    navigationStack.push_back(g);
    InformGameManager(g);
    ShowMenu(&screen);
    GameManager& gm = GameManager::require();
    gm.previousState = gm.currentState;
    gm.currentState = g;
    updateInputOwnership();
}

void MenuManager::PopMenu() {
    if (!navigationStack.empty()) HideMenu(&screenFor(navigationStack.back()));
    top("PopMenu");
    navigationStack.pop_back();
    GameState t = top("PopMenu");
    InformGameManager(t);
    // If the screen popped was a popup, the one below still has its copy, and this only activates
    // it again.
    ShowMenu(&screenFor(t));
    GameManager& gm = GameManager::require();
    gm.previousState = gm.currentState;
    gm.currentState = t;
    updateInputOwnership();
}

// With A, B, C on the stack, going back to A hides C, then B, then A, and shows A again. When g is
// already on top the loop does not run, yet its screen is still hidden and shown, which in
// Templates mode means a new copy.
void MenuManager::PopMenuToState(GameState g) {
    if (!navigationStack.empty()) HideMenu(&screenFor(navigationStack.back()));
    // The screen of g itself is hidden as it reaches the top, and shown afresh below.
    while (top("PopMenuToState") != g) {
        navigationStack.pop_back();
        HideMenu(&screenFor(top("PopMenuToState")));
    }
    InformGameManager(g);
    ShowMenu(&screenFor(g));
    updateInputOwnership();
}

void MenuManager::updateInputOwnership() {
    // However a level was left, once its last playing screen leaves the stack its run is
    // over: nothing of it goes on under the screens that follow.
    bool playing = false;
    for (GameState g : navigationStack)
        playing =
            playing || g == GameState::ATM || g == GameState::Shopping || g == GameState::Gameplay || g == GameState::BankCounter;
    // True only on the change from a playing screen on the stack to none, so moving between
    // playing screens, or covering one, does not end the run.
    const bool left = playingOnStack_ && !playing;
    playingOnStack_ = playing;
    if (left)
        if (GameSession& session = GameSession::of(*this); session.run.active()) session.endLevelRun(RunEnd::Left);
    // The gates below belong to template copies; the end of the run above applies in both modes.
    if (mode != Mode::Templates) return;
    // Stays 0 when no screen owns the input, which leaves every copy reachable. With four screens
    // and the third one owning, owner is 2: the first two are shut off and the last two respond.
    size_t owner = 0;
    for (size_t i = navigationStack.size(); i-- > 0;) {
        BaseMenu* screen = GetMenuForState(navigationStack[i]);
        if (screen && screen->ownsInput()) {
            owner = i;
            break;
        }
    }
    for (size_t i = 0; i < navigationStack.size(); ++i) {
        const GameState g = navigationStack[i];
        BaseMenu* copy = liveCopy(g);
        // A screen hidden under a full one has no copy, so there is nothing to gate.
        if (!copy) continue;
        // A state found again higher up is judged there.
        if (std::find(navigationStack.begin() + long(i) + 1, navigationStack.end(), g) != navigationStack.end()) continue;
        engine::Ref<engine::CanvasGroup>& gate = inputGates_[g];
        // Hiding a screen destroys its copy, so the gate remembered for a state may belong to an
        // earlier one. Comparing the objects gives each new copy its own group and adds no second
        // group to a copy that has one.
        if (!gate || &gate->object() != &copy->object())
            gate = engine::Ref<engine::CanvasGroup>(copy->object().addComponent<engine::CanvasGroup>());
        if (engine::CanvasGroup* group = gate.get()) group->interactable = i >= owner;
    }
}

bool MenuManager::dialogOnTop() const {
    if (navigationStack.empty()) return false;
    BaseMenu* screen = GetMenuForState(navigationStack.back());
    return screen && screen->ownsInput();
}

bool MenuManager::inputBlocked(GameState g) const {
    BaseMenu* copy = liveCopy(g);
    return copy && engine::inputBlockedUpTree(copy->object());
}

GameState MenuManager::NavigationStackPeek() const { return top("NavigationStackPeek"); }

// Only looks: a screen still waiting for its template gives nullptr here, where screenFor would
// register it.
BaseMenu* MenuManager::GetMenuForState(GameState g) const {
    auto it = menuTable.find(g);
    return it == menuTable.end() ? nullptr : it->second.get();
}

BaseMenu* MenuManager::liveCopy(GameState g) const {
    auto it = createdMenus.find(g);
    if (it == createdMenus.end()) return nullptr;
    BaseMenu* copy = it->second.get();
    // A copy marked for destruction counts as gone, so ShowMenu makes a new one instead of
    // reviving it.
    return copy && !copy->object().isPendingDestroy() ? copy : nullptr;
}

void MenuManager::ShowMenu(BaseMenu* bm) {
    if (!bm) throw NavigationError("ShowMenu: no screen given");
    switch (mode) {
        case Mode::Objects: bm->object().setActive(true); break;
        case Mode::Templates: {
            if (BaseMenu* live = liveCopy(bm->state)) {
                live->object().setActive(true);
                break;
            }
            engine::SceneObject* canvas = scene().findWithTag("Canvas");
            if (!canvas) throw NavigationError("no object tagged Canvas to show " + bm->object().name + " under");
            // cam ends up holding the canvas the copies are placed under.
            cam = engine::Ref<engine::SceneObject>(canvas);

            engine::SceneObject& original = bm->object();
            // Which of the template's screens this is, to find the same one in the copy.
            auto screens = original.getComponents<BaseMenu>();
            size_t which = 0;
            while (which < screens.size() && screens[which] != bm) ++which;
            // Copied inactive, so that the copy's set-up runs where it will be shown.
            bool wasActive = original.activeSelf();
            if (original.isTemplate()) original.setActive(false);
            engine::SceneObject* copy = scene().instantiate(original, canvas, false);
            // The template gets its own active flag back; only the copy is affected by the switch.
            if (original.isTemplate()) original.setActive(wasActive);
            copy->rect().localScale = {1, 1, 1};
            copy->rect().setLocalPosition({0, 0, 0});
            copy->setActive(true);
            auto copies = copy->getComponents<BaseMenu>();
            // The same position among the copy's screens is the same screen; if the copy has
            // fewer, its first one is taken.
            BaseMenu* made = which < copies.size() ? copies[which] : copy->getComponent<BaseMenu>();
            // Stored under the screen's own state, the key by which HideMenu and liveCopy look it
            // up.
            createdMenus[bm->state] = engine::Ref<BaseMenu>(made);
            break;
        }
    }
}

void MenuManager::HideMenu(BaseMenu* bm) {
    if (!bm) throw NavigationError("HideMenu: no screen given");
    switch (mode) {
        case Mode::Objects: bm->object().setActive(false); break;
        case Mode::Templates: {
            auto it = createdMenus.find(bm->state);
            // A screen without a copy is already hidden, so hiding twice, or hiding all at the
            // start, does no harm.
            if (it == createdMenus.end()) break;
            BaseMenu* copy = it->second.get();
            // The entry goes before the object does, so liveCopy no longer finds this copy.
            createdMenus.erase(it);
            if (copy && !copy->object().isPendingDestroy()) {
                // Switched off at once, since the object can remain for a while marked as pending
                // destruction.
                copy->object().setActive(false);
                scene().destroy(&copy->object());
            }
            break;
        }
    }
}

void MenuManager::ShowMenuAtState(GameState g) { ShowMenu(&screenFor(g)); }

void MenuManager::HideMenuAtState(GameState g) { HideMenu(&screenFor(g)); }

void MenuManager::HideAllMenus() {
    for (auto& [state, screen] : menuTable)
        if (BaseMenu* bm = screen.get()) HideMenu(bm);
}

void MenuManager::InformGameManager(GameState g) {
    GameManager& gm = GameManager::require();
    // In a push or a pop the handlers run while currentState still holds the state being left; the
    // new state reaches them as the argument.
    gm.GameStateChanged.invoke(g);
    gm.previousState = gm.currentState;
}

engine::Ref<BaseMenu> MenuManager::templateScreen(GameState g) {
    const std::string name = stateText(g);
    engine::SceneObject* original = nullptr;
    try {
        original = scene().findTemplate(name);
    } catch (const engine::SceneLoadError& e) {
        // A load failure is turned into a NavigationError, so callers meet one kind of error for a
        // screen that cannot be had.
        throw NavigationError("the screen of state " + name + " cannot be built: " + e.what());
    }
    if (!original) throw NavigationError("screens names " + name + ", and no template has that name");
    // A template may carry several screens, so the one whose state is g is picked, not simply the
    // first.
    for (BaseMenu* bm : original->getComponents<BaseMenu>())
        if (bm->state == g) return engine::Ref<BaseMenu>(bm);
    throw NavigationError("the template " + name + " has no screen of state " + name);
}

void MenuManager::PopulateMenuHashTable() {
    menuTable.clear();
    createdMenus.clear();
    waitingScreens_.clear();
    for (size_t i = 0; i < menus.size(); ++i) {
        BaseMenu* bm = menus[i].get();
        if (!bm) throw NavigationError("menus[" + std::to_string(i) + "] names no screen");
        // emplace does not overwrite, so on a duplicate the iterator points to the first screen
        // and the message can name both.
        auto [it, added] = menuTable.emplace(bm->state, menus[i]);
        if (!added) {
            BaseMenu* first = it->second.get();
            throw NavigationError("menus lists two screens for state " + stateText(bm->state) + ": " +
                                  (first ? first->object().name : std::string("?")) + " and " + bm->object().name);
        }
        // Lets a scene screen run its creation before it is first shown.
        bm->object().setActive(true);
        bm->object().setActive(false);
    }
    for (GameState g : screens) {
        // Catches a state listed in both menus and screens as well as one repeated within screens.
        if (menuTable.count(g) || std::find(waitingScreens_.begin(), waitingScreens_.end(), g) != waitingScreens_.end())
            throw NavigationError("menus and screens list two screens for state " + stateText(g));
        // A template built already is checked now; one still waiting when it is first needed.
        if (scene().templatePending(stateText(g))) waitingScreens_.push_back(g);
        else menuTable.emplace(g, templateScreen(g));
    }
}

void MenuManager::InitializeNavigationStack() {
    auto& saved = GameManager::require().navigationManager.navigationStacks;
    auto it = saved.find(scene().name);
    if (it != saved.end()) {
        // The saved stack is moved out and its entry erased, so it is used once; a later call
        // finds none and starts empty.
        navigationStack = std::move(it->second);
        saved.erase(it);
    } else {
        navigationStack.clear();
    }
}

void MenuManager::PurgeNavigationStack() {
    navigationStack.clear();
    // Uses Instance rather than require, so a purge also works when there is no game manager.
    if (GameManager* gm = GameManager::Instance()) gm->navigationManager.navigationStacks.erase(scene().name);
}

void MenuManager::HandleGameStateChanged(GameState) {}
