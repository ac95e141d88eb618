/*
 * Exercises the menu manager's navigation stack with small screens built from JSON text, checking
 * the stack, the screens on show, the event raised and the game manager's current and previous
 * state. The usual path is to load the templates, load the registry's scene, subscribe to the
 * state event and step one frame, in which the registry starts and shows the initial state. Pushes
 * and pops then act at once, while a copy that was hidden is only gone after a further frame. The
 * event handler keeps a snapshot of the moment it runs, so the order of hide, event and show can
 * be checked afterwards.
 */
#include "core/MenuManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "GameTestSupport.h"
#include "core/GameManager.h"
#include "engine/content/SceneLoader.h"
#include "engine/base/Log.h"
#include "engine/device/ScreenOrientation.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Keys.h"

// A screen that counts how often its set-up ran.
class NavScreen : public BaseMenu {
    TR_COMPONENT(NavScreen)
public:
    // Counts per copy and starts at zero, so 1 on a new copy means it was set up afresh, while 1
    // on a copy met before means it was not set up again.
    int setups = 0;
    void onStart() override { ++setups; }
};

// Nothing of its own is reflected: the state and isPopup entries that screenJson writes belong to
// BaseMenu.
TR_REFLECT(NavScreen, BaseMenu) {}

namespace {

using GS = GameState;
using engine::SceneLoader;

// The state's text serves both as the screen's state in the JSON and, in most tests, as the name
// its template is referred to by.
struct ScreenDef {
    const char* state;
    bool popup;
};
// Popups as the game has them: the HUD, pause, level target. Store is a full screen.
const ScreenDef kScreens[] = {
    {"MainMenu", false}, {"ModeSelection", false}, {"LevelSelection", false}, {"Store", false},
    {"HUD", true},       {"Pause", true},          {"LevelTarget", true},
};

// The name is separate from the state so that a test can make two screens for one state, or a
// template whose name and state disagree. Both are spliced in unescaped, so they must not hold
// quotes.
std::string screenJson(const ScreenDef& s, const std::string& name) {
    return R"({ "name": ")" + name + R"(", "rect": { "stretch": true },
               "components": [ { "type": "NavScreen", "state": ")" +
           s.state + R"(", "isPopup": )" + (s.popup ? "true" : "false") + " } ] }";
}

// menus is spliced in as raw JSON, brackets included, so a caller can close the list and add
// further keys of the MenuManager after it. canvasChildren is the inside of a list: objects parted
// by commas, without brackets. The scene's name, Main, is also the key under which a saved
// navigation stack is looked up.
std::string rootJson(const std::string& mode, const std::string& menus, const std::string& canvasChildren = "",
                     bool paused = false) {
    return R"({ "name": "Main", "objects": [
        { "name": "GameManager", "tag": "GameManager",
          "components": [ { "type": "GameManager", "initialState": "MainMenu", "isPaused": )" +
           std::string(paused ? "true" : "false") + R"( }, { "type": "GameStats" } ] },
        { "name": "MenuManager", "tag": "MenuManager",
          "components": [ { "type": "MenuManager", "mode": ")" +
           mode + R"(", "menus": )" + menus + R"( } ] },
        { "name": "Canvas", "tag": "Canvas", "rect": { "stretch": true }, "components": [ { "type": "Canvas" } ],
          "children": [ )" +
           canvasChildren + R"( ] } ] })";
}

// The string starts as "[", so a size above 1 means an entry is already there and a comma is due:
// ["template:MainMenu", "template:ModeSelection", and so on.
std::string allTemplates() {
    std::string out = "[";
    for (const auto& s : kScreens) out += std::string(out.size() > 1 ? ", " : "") + "\"template:" + s.state + "\"";
    return out + "]";
}

// The same file path serves for all of them, because the menus entries refer to a template by its
// object's name.
void loadTemplatesInto(engine::Scene& scene) {
    for (const auto& s : kScreens) SceneLoader::loadTemplateText(scene, screenJson(s, s.state), "screens/t.json");
}

// What held while the event was being raised. It has to be copied there and then, as the operation
// goes on to show screens and change currentState once the handlers return.
struct Seen {
    GS state;
    NavigationStack stack;
    std::set<GS> shown;  // screens showing while the event was raised
    GS current;
};

// The run is declared first, so the store is emptied before the scene exists and once more after
// the scene has been destroyed.
class MenuManagerTest : public ::testing::Test {
protected:
    game_test::FreshRun run;
    engine::LogCapture log;
    engine::Scene scene;
    std::vector<Seen> events;

    void loadTemplates() { loadTemplatesInto(scene); }

    // Loads the registry's scene, listens to the event and runs the first frame.
    void start(const std::string& root) {
        SceneLoader::loadSceneText(scene, root, "main.json");
        // Loading already makes the game manager reachable, but the registry pushes the initial
        // state only in the first frame. Subscribing between the two is what lets the tests see
        // that first event; after the step it would be missed.
        gm().GameStateChanged.subscribe([this](GS g) {
            events.push_back({g, mm().navigationStack, shown(), gm().currentState});
        });
        step();
    }
    void startTemplates() {
        loadTemplates();
        start(rootJson("Templates", allTemplates()));
    }
    void step() { scene.step(1.0f / 60); }

    GameManager& gm() { return *GameManager::Instance(); }
    MenuManager& mm() { return *MenuManager::Instance(); }

    // The screens showing now: live copies (Templates) or active screen objects (Objects).
    std::set<GS> shown() {
        std::set<GS> out;
        // A copy that was hidden stays in the scene until the frame ends, so those waiting to be
        // destroyed are left out. That keeps the answer right inside the event handler and
        // straight after a push. Being a set, it can't tell two copies of one state from one;
        // tests that care count the canvas's children.
        for (NavScreen* s : scene.findObjectsOfType<NavScreen>())
            if (!s->object().isPendingDestroy() && s->object().activeInHierarchy()) out.insert(s->state);
        return out;
    }
    // Null when the state has no live copy, so tests that go on to use the result assert on it
    // first.
    NavScreen* copyOf(GS g) { return dynamic_cast<NavScreen*>(mm().liveCopy(g)); }
};

TEST_F(MenuManagerTest, FirstRunWithAnEmptyStackPushesTheInitialState) {
    startTemplates();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].state, GS::MainMenu);
    EXPECT_EQ(events[0].stack, NavigationStack{GS::MainMenu});
    EXPECT_EQ(mm().navigationStack, NavigationStack{GS::MainMenu});
    EXPECT_EQ(gm().currentState, GS::MainMenu);
    EXPECT_EQ(shown(), std::set<GS>{GS::MainMenu});

    NavScreen* copy = copyOf(GS::MainMenu);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->object().parent(), scene.findWithTag("Canvas"));
    // The registry picks up the canvas by its tag and puts its copies under it.
    EXPECT_EQ(mm().cam.get(), scene.findWithTag("Canvas"));
    EXPECT_EQ(copy->setups, 1);
    EXPECT_NE(&copy->object(), &mm().GetMenuForState(GS::MainMenu)->object()) << "a copy, not the template";
    EXPECT_EQ(engine::ScreenOrientation::get(), engine::Orientation::LandscapeLeft);
}

TEST_F(MenuManagerTest, PushPopAndPopToStateKeepStackScreensAndStates) {
    startTemplates();
    events.clear();
    struct Step {
        const char* what;
        std::function<void(MenuManager&)> op;
        NavigationStack stack;
        std::set<GS> shown;
        GS event, current, previous;
    };
    // The rows run in order on one navigation, each starting where the last one ended, so adding
    // or moving a row changes what the later ones must expect. Until the last row, previous is
    // simply the current of the row before.
    const Step steps[] = {
        {"push a screen",
         [](MenuManager& m) { m.PushMenu(GS::ModeSelection); },
         {GS::MainMenu, GS::ModeSelection},
         {GS::ModeSelection},
         GS::ModeSelection,
         GS::ModeSelection,
         GS::MainMenu},
        {"push another",
         [](MenuManager& m) { m.PushMenu(GS::LevelSelection); },
         {GS::MainMenu, GS::ModeSelection, GS::LevelSelection},
         {GS::LevelSelection},
         GS::LevelSelection,
         GS::LevelSelection,
         GS::ModeSelection},
        {"push a popup: the screen below stays",
         [](MenuManager& m) { m.PushMenu(GS::HUD); },
         {GS::MainMenu, GS::ModeSelection, GS::LevelSelection, GS::HUD},
         {GS::LevelSelection, GS::HUD},
         GS::HUD,
         GS::HUD,
         GS::LevelSelection},
        {"a popup over a popup leaves all showing",
         [](MenuManager& m) { m.PushMenu(GS::Pause); },
         {GS::MainMenu, GS::ModeSelection, GS::LevelSelection, GS::HUD, GS::Pause},
         {GS::LevelSelection, GS::HUD, GS::Pause},
         GS::Pause,
         GS::Pause,
         GS::HUD},
        {"a screen over a popup hides only the popup",
         [](MenuManager& m) { m.PushMenu(GS::Store); },
         {GS::MainMenu, GS::ModeSelection, GS::LevelSelection, GS::HUD, GS::Pause, GS::Store},
         {GS::LevelSelection, GS::HUD, GS::Store},
         GS::Store,
         GS::Store,
         GS::Pause},
        {"pop shows the hidden popup again",
         [](MenuManager& m) { m.PopMenu(); },
         {GS::MainMenu, GS::ModeSelection, GS::LevelSelection, GS::HUD, GS::Pause},
         {GS::LevelSelection, GS::HUD, GS::Pause},
         GS::Pause,
         GS::Pause,
         GS::Store},
        {"pop a popup",
         [](MenuManager& m) { m.PopMenu(); },
         {GS::MainMenu, GS::ModeSelection, GS::LevelSelection, GS::HUD},
         {GS::LevelSelection, GS::HUD},
         GS::HUD,
         GS::HUD,
         GS::Pause},
        // currentState keeps the state that was on top; previousState takes the same value.
        {"pop back to a state",
         [](MenuManager& m) { m.PopMenuToState(GS::ModeSelection); },
         {GS::MainMenu, GS::ModeSelection},
         {GS::ModeSelection},
         GS::ModeSelection,
         GS::HUD,
         GS::HUD},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        events.clear();
        s.op(mm());
        step();
        EXPECT_EQ(mm().navigationStack, s.stack);
        EXPECT_EQ(shown(), s.shown);
        // One operation raises one event, even when it pops several entries: going back to
        // ModeSelection from the HUD takes off two and still informs once.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].state, s.event);
        EXPECT_EQ(events[0].stack, s.stack) << "the stack has changed when the event is raised";
        EXPECT_EQ(gm().currentState, s.current);
        EXPECT_EQ(gm().previousState, s.previous);
    }
}

TEST_F(MenuManagerTest, TheEventComesAfterTheHideAndBeforeTheShow) {
    startTemplates();
    mm().PushMenu(GS::ModeSelection);
    mm().PushMenu(GS::HUD);
    step();
    events.clear();

    // No frame runs between the three calls, so the hidden copies are still in the scene, waiting
    // to be destroyed, when the next event is raised. The snapshots leave them out.
    mm().PushMenu(GS::Store);  // hides the HUD popup, shows Store
    mm().PopMenu();            // hides Store, shows the HUD again
    mm().PopMenuToState(GS::MainMenu);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].shown, std::set<GS>{GS::ModeSelection});
    EXPECT_EQ(events[0].current, GS::HUD) << "currentState changes after the event";
    // Popping has the same order as pushing: Store is already hidden and the HUD not yet shown
    // again, which leaves only the screen beneath both.
    EXPECT_EQ(events[1].shown, std::set<GS>{GS::ModeSelection});
    EXPECT_EQ(events[1].current, GS::Store);
    EXPECT_EQ(events[2].shown, std::set<GS>{}) << "every screen down to MainMenu hidden, MainMenu not yet shown";
    EXPECT_EQ(shown(), std::set<GS>{GS::MainMenu});
}

TEST_F(MenuManagerTest, AScreenCopySitsUnderTheCanvasAtScaleOneAndPositionZero) {
    // Authored off-centre, raised and shrunk; the copy drops all of that, the template keeps it.
    SceneLoader::loadTemplateText(scene, R"({ "name": "MainMenu", "rect": { "pos": [120, -40], "z": 3, "scale": 0.5 },
        "components": [ { "type": "NavScreen", "state": "MainMenu" } ] })",
                                  "screens/m.json");
    start(rootJson("Templates", R"(["template:MainMenu"])"));
    NavScreen* copy = copyOf(GS::MainMenu);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->object().parent(), scene.findWithTag("Canvas"));
    EXPECT_EQ(copy->rect().localScale, (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(copy->rect().localPosition(), (engine::Vec3{0, 0, 0}));
    const engine::RectTransform& original = mm().GetMenuForState(GS::MainMenu)->rect();
    // The single number 0.5 in the JSON scales x and y and leaves z at 1.
    EXPECT_EQ(original.localScale, (engine::Vec3{0.5f, 0.5f, 1}));
    EXPECT_EQ(original.anchoredPosition, (engine::Vec2{120, -40}));
}

TEST_F(MenuManagerTest, AScreensBackButtonPopsTheTopScreenAndNextDoesNothing) {
    startTemplates();
    mm().PushMenu(GS::ModeSelection);
    mm().PushMenu(GS::HUD);
    step();
    struct Press {
        GS on;
        const char* op;
        NavigationStack stack;
        std::set<GS> shown;
        size_t events;
    };
    // The presses run one after the other. Next comes first and must leave the stack as it is, so
    // the Back press after it still finds the HUD on top; the second Back then takes ModeSelection
    // off and leaves MainMenu.
    const Press presses[] = {
        {GS::HUD, "NextButtonPressed", {GS::MainMenu, GS::ModeSelection, GS::HUD}, {GS::ModeSelection, GS::HUD}, 0},
        {GS::HUD, "BackBtnPressed", {GS::MainMenu, GS::ModeSelection}, {GS::ModeSelection}, 1},
        {GS::ModeSelection, "BackBtnPressed", {GS::MainMenu}, {GS::MainMenu}, 1},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(std::string(gameStateName(p.on)) + " " + p.op);
        events.clear();
        NavScreen* screen = copyOf(p.on);
        ASSERT_NE(screen, nullptr);
        // The operation is looked up by its name, so renaming the method without the scenes'
        // button entries would show up here.
        EXPECT_TRUE(screen->invoke(p.op)) << "as a scene button calls it";
        step();
        EXPECT_EQ(mm().navigationStack, p.stack);
        EXPECT_EQ(shown(), p.shown);
        EXPECT_EQ(events.size(), p.events);
    }
}

TEST_F(MenuManagerTest, PoppingAPopupLeavesTheScreenBelowAsItWas) {
    startTemplates();
    mm().PushMenu(GS::ModeSelection);
    step();
    // Kept from before the popup, to compare with the copy that is live after the pop.
    NavScreen* below = copyOf(GS::ModeSelection);
    mm().PushMenu(GS::LevelTarget);
    step();
    mm().PopMenu();
    step();
    EXPECT_EQ(copyOf(GS::ModeSelection), below) << "the same copy, not a new one";
    EXPECT_EQ(below->setups, 1);
    EXPECT_EQ(shown(), std::set<GS>{GS::ModeSelection});
}

TEST_F(MenuManagerTest, PoppingBackToAHiddenScreenMakesAFreshCopyThatSetsUpAgain) {
    startTemplates();
    NavScreen* first = copyOf(GS::MainMenu);
    // The reference turns false once its object is destroyed, so it can be asked after the frame,
    // when the raw pointer may no longer be used.
    engine::Ref<NavScreen> firstRef(first);
    mm().PushMenu(GS::ModeSelection);
    step();
    EXPECT_FALSE(firstRef) << "the hidden copy is destroyed";
    mm().PopMenu();
    step();
    NavScreen* again = copyOf(GS::MainMenu);
    ASSERT_NE(again, nullptr);
    // A copy made anew counts from zero, so 1 is its own set-up and not a second one of the first
    // copy.
    EXPECT_EQ(again->setups, 1);
    // The popped ModeSelection copy is gone as well, and MainMenu was not copied twice.
    EXPECT_EQ(scene.findWithTag("Canvas")->childCount(), 1u);
}

TEST_F(MenuManagerTest, PopToStateStopsAtTheUpperOfTwoEntries) {
    startTemplates();
    mm().PushMenu(GS::ModeSelection);
    mm().PushMenu(GS::MainMenu);  // the selection screens' back buttons push instead of popping
    mm().PushMenu(GS::LevelSelection);
    mm().PushMenu(GS::Pause);
    // The stack is MainMenu, ModeSelection, MainMenu, LevelSelection, Pause. Pause and
    // LevelSelection come off, then the search meets the upper MainMenu and stops, leaving three
    // entries rather than going down to the first.
    mm().PopMenuToState(GS::MainMenu);
    step();
    EXPECT_EQ(mm().navigationStack, (NavigationStack{GS::MainMenu, GS::ModeSelection, GS::MainMenu}));
    EXPECT_EQ(shown(), std::set<GS>{GS::MainMenu});
    // Both hold Pause, the state on top when the pop began, although MainMenu is now the one
    // showing.
    EXPECT_EQ(gm().currentState, GS::Pause);
    EXPECT_EQ(gm().previousState, GS::Pause);
}

TEST_F(MenuManagerTest, FailuresStopTheOperationWhereTheyHappen) {
    startTemplates();
    mm().PushMenu(GS::ModeSelection);
    mm().PushMenu(GS::HUD);
    step();
    events.clear();

    // A state without a screen: nothing changes.
    EXPECT_THROW(mm().PushMenu(GS::Quit), NavigationError);
    EXPECT_EQ(mm().navigationStack, (NavigationStack{GS::MainMenu, GS::ModeSelection, GS::HUD}));
    EXPECT_EQ(shown(), (std::set<GS>{GS::ModeSelection, GS::HUD}));
    EXPECT_TRUE(events.empty());

    // Back to a state not on the stack: everything popped and hidden, then the empty stack fails.
    GS before = gm().currentState;
    // The search has no early check for the state: it takes off HUD, ModeSelection and MainMenu
    // before it finds nothing left, so the call throws with the stack already emptied.
    EXPECT_THROW(mm().PopMenuToState(GS::Store), NavigationError);
    step();
    EXPECT_TRUE(mm().navigationStack.empty());
    EXPECT_EQ(shown(), std::set<GS>{});
    EXPECT_TRUE(events.empty()) << "fails before informing the game manager";
    EXPECT_EQ(gm().currentState, before);

    // Empty stack: pop and peek fail. Through the scene's wiring the failure is logged.
    EXPECT_THROW(mm().PopMenu(), NavigationError);
    EXPECT_THROW(mm().NavigationStackPeek(), NavigationError);
    // Cleared so that the message found next can only come from the call below.
    log.clear();
    // Called by name, the error doesn't reach the caller as an exception: the call returns false
    // and the reason goes to the log.
    EXPECT_FALSE(mm().invoke("PopMenu"));
    EXPECT_TRUE(log.contains("PopMenu: the navigation stack is empty"));
    EXPECT_TRUE(events.empty());

    // Popping the last entry hides it, then fails reading the new top.
    mm().PushMenu(GS::MainMenu);
    step();
    // Drops the event of the push, so that what is counted below belongs to the pop.
    events.clear();
    EXPECT_THROW(mm().PopMenu(), NavigationError);
    step();
    EXPECT_TRUE(mm().navigationStack.empty());
    EXPECT_EQ(shown(), std::set<GS>{});
    EXPECT_TRUE(events.empty());
}

TEST_F(MenuManagerTest, TwoScreensForOneStateFailTheTableBuildAtStart) {
    SceneLoader::loadTemplateText(scene, screenJson({"MainMenu", false}, "MenuA"), "screens/a.json");
    SceneLoader::loadTemplateText(scene, screenJson({"MainMenu", false}, "MenuB"), "screens/b.json");
    // Both templates load without complaint; the clash only shows when the registry starts, in the
    // first frame. It comes out as a log line and not as an exception from the step.
    start(rootJson("Templates", R"(["template:MenuA", "template:MenuB"])"));
    EXPECT_TRUE(log.contains("menus lists two screens for state MainMenu: MenuA and MenuB"));
    // The initial state is not pushed either, so no screen is shown from a table that is
    // ambiguous.
    EXPECT_TRUE(mm().navigationStack.empty());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(shown(), std::set<GS>{});
}

// Screens named by state whose templates wait to be built: the start builds only the screen
// it shows, a push builds its own, and a template that holds another state's screen is
// refused when it is needed, the navigation left as it was.
TEST_F(MenuManagerTest, ScreensWaitingForTheirTemplatesAreBuiltWhenFirstNeeded) {
    std::vector<std::string> built;
    std::string screens;
    for (const auto& s : kScreens) {
        const std::string name = s.state;
        // The Store's file holds the level target's screen by mistake.
        const ScreenDef def = name == "Store" ? ScreenDef{"LevelTarget", true} : s;
        // The builder runs long after its turn of the loop, so it holds its own copies of the
        // definition and the name. The list of built names is held by reference and belongs to
        // this test's body, so the builders may run only while the body does; the idle loop
        // further down uses up those still waiting.
        scene.addPendingTemplate(name, [&built, def, name](engine::Scene& sc) {
            built.push_back(name);
            SceneLoader::loadTemplateText(sc, screenJson(def, name), "screens/" + name + ".json");
        });
        screens += std::string(screens.empty() ? "" : ", ") + "\"" + name + "\"";
    }
    // Closes the menus list as empty and adds a screens key behind it, which works because
    // rootJson splices the text in as it stands.
    start(rootJson("Templates", "[], \"screens\": [" + screens + "]"));
    EXPECT_EQ(built, std::vector<std::string>{"MainMenu"});
    ASSERT_NE(copyOf(GS::MainMenu), nullptr);
    EXPECT_EQ(copyOf(GS::MainMenu)->setups, 1);

    mm().PushMenu(GS::ModeSelection);
    step();
    EXPECT_EQ(built, (std::vector<std::string>{"MainMenu", "ModeSelection"}));
    EXPECT_EQ(shown(), std::set<GS>{GS::ModeSelection});

    // Caught by hand rather than with EXPECT_THROW because the message is checked too: it must
    // name the template and the state that was asked for.
    try {
        mm().PushMenu(GS::Store);
        ADD_FAILURE() << "a template of another state's screen was shown";
    } catch (const NavigationError& e) {
        EXPECT_EQ(std::string(e.what()), "the template Store has no screen of state Store");
    }
    // Store was not pushed, so the refusal came before the stack was changed.
    EXPECT_EQ(mm().navigationStack, (NavigationStack{GS::MainMenu, GS::ModeSelection}));

    // Built in idle time, the rest are shown without building again.
    while (scene.buildPendingTemplate()) {}
    const size_t all = built.size();
    // Seven names for seven screens, the refused Store among them: a template that was built on
    // demand is not built again in idle time.
    EXPECT_EQ(all, std::size(kScreens));
    mm().PushMenu(GS::HUD);
    step();
    EXPECT_EQ(built.size(), all);
    EXPECT_EQ(shown(), (std::set<GS>{GS::ModeSelection, GS::HUD}));
}

TEST_F(MenuManagerTest, ASavedStackForTheSceneIsShownWithoutAnEvent) {
    loadTemplates();
    // Loaded without start(), since the saved stacks have to be in place after the game manager
    // exists and before the first frame, in which the registry looks for them.
    SceneLoader::loadSceneText(scene, rootJson("Templates", allTemplates()), "main.json");
    gm().navigationManager.navigationStacks["Main"] = {GS::MainMenu, GS::Store};
    // A stack saved under another scene's name, there to prove that neither the start nor the
    // purge touches it.
    gm().navigationManager.navigationStacks["Other"] = {GS::HUD};
    gm().GameStateChanged.subscribe([this](GS g) { events.push_back({g, {}, {}, g}); });
    step();
    EXPECT_EQ(mm().navigationStack, (NavigationStack{GS::MainMenu, GS::Store}));
    // Only the top of the saved stack is put on show; MainMenu below it stays hidden, as it would
    // be after a push of Store.
    EXPECT_EQ(shown(), std::set<GS>{GS::Store});
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(gm().navigationManager.navigationStacks.count("Main"), 0u) << "taken out";

    // The start has taken the saved entry out, so one is put back to give the purge something to
    // remove besides the live stack.
    gm().navigationManager.navigationStacks["Main"] = {GS::HUD};
    mm().PurgeNavigationStack();
    EXPECT_TRUE(mm().navigationStack.empty());
    EXPECT_EQ(gm().navigationManager.navigationStacks.count("Main"), 0u);
    EXPECT_EQ(gm().navigationManager.navigationStacks.count("Other"), 1u);
}

// In this mode the screens are objects already under the canvas, which menus refers to by path,
// for example @Canvas/HUDScreen for the state HUD.
TEST_F(MenuManagerTest, ObjectsModeActivatesAndDeactivatesSceneScreens) {
    std::string children, menus = "[";
    for (const auto& s : kScreens) {
        children += std::string(children.empty() ? "" : ", ") + screenJson(s, std::string(s.state) + "Screen");
        menus += std::string(menus.size() > 1 ? ", " : "") + "\"@Canvas/" + s.state + "Screen\"";
    }
    start(rootJson("Objects", menus + "]", children));
    EXPECT_EQ(shown(), std::set<GS>{GS::MainMenu});
    mm().PushMenu(GS::ModeSelection);
    mm().PushMenu(GS::HUD);
    // Checked without a step in between: switching an object on or off takes effect at once.
    EXPECT_EQ(shown(), (std::set<GS>{GS::ModeSelection, GS::HUD}));
    mm().PopMenu();
    EXPECT_EQ(shown(), std::set<GS>{GS::ModeSelection});
    // Gives anything wrongly marked for destruction the frame it needs to go, so that the count of
    // children below would show it.
    step();
    EXPECT_EQ(scene.findWithTag("Canvas")->childCount(), std::size(kScreens)) << "nothing copied or destroyed";
    EXPECT_TRUE(mm().createdMenus.empty());
}

TEST_F(MenuManagerTest, TheBackKeySetsTheFlagOnceUnlessPaused) {
    // The fixture's own scene stays empty here. Each pass makes its own store, scene and keys, so
    // the flag set while playing can't carry over into the paused pass.
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "playing");
        game_test::FreshRun fresh;
        engine::Scene s;
        // Made after the scene it works on, and so destroyed before it.
        engine::Keys keys(s);
        loadTemplatesInto(s);
        SceneLoader::loadSceneText(s, rootJson("Templates", allTemplates(), "", paused), "main.json");
        s.step(1.0f / 60);
        MenuManager& m = *MenuManager::Instance();
        EXPECT_FALSE(m.isBackBtnPressed);
        keys.press("Escape");
        s.step(1.0f / 60);
        // The press is taken up in the following frame, and with isPaused set it is passed over.
        EXPECT_EQ(m.isBackBtnPressed, !paused);
        keys.press("Escape");
        s.step(1.0f / 60);
        s.step(1.0f / 60);
        EXPECT_EQ(m.isBackBtnPressed, !paused) << "later presses change nothing";
        // The key only raises the flag; the stack is left alone, even after several presses.
        EXPECT_EQ(m.navigationStack, NavigationStack{GS::MainMenu});
    }
}

TEST_F(MenuManagerTest, ALaterSecondRegistryDestroysItselfWithoutShowingAnything) {
    startTemplates();
    mm().PushMenu(GS::ModeSelection);
    step();
    // Kept before the second registry loads, so that the survivor can be told from the newcomer by
    // its address.
    MenuManager* first = &mm();
    events.clear();
    // Loaded into the same scene, beside the first registry. Its list offers MainMenu, which is
    // not on show at this point, so if it started as usual a MainMenu screen or an event would
    // give it away.
    SceneLoader::loadSceneText(scene, R"({ "objects": [ { "name": "MenuManager2", "tag": "MenuManager",
        "components": [ { "type": "MenuManager", "menus": ["template:MainMenu"] } ] } ] })",
                               "second.json");
    step();
    // The second frame leaves time for the newcomer to start, step down and be destroyed before
    // the scene is searched.
    step();
    EXPECT_EQ(scene.findObjectsOfType<MenuManager>(), std::vector<MenuManager*>{first});
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(shown(), std::set<GS>{GS::ModeSelection});
    EXPECT_EQ(first->navigationStack, (NavigationStack{GS::MainMenu, GS::ModeSelection}));
}

}  // namespace
