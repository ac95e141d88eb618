// Every scene file that ships loads, and the root scene starts cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "GameTestSupport.h"
#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneLoader.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSceneDir = fs::path(TR_CONTENT_DIR) / "scene";

// Builds all templates at load, the default, and looks at the scene after it has run for a moment.
// The load is an ASSERT because nothing after it means anything without a scene.
TEST(SceneFilesTest, TheRootSceneLoadsWithEveryTemplateAndStartsOnTheMainMenu) {
    game_test::FreshRun run;
    engine::LogCapture log;
    engine::Scene scene;
    ASSERT_NO_THROW(engine::SceneLoader::loadScene(scene, kSceneDir / "main.json"));
    // Start-up work happens in steps, so a few frames pass before any state is read; errors logged
    // in them count as well as those from loading.
    for (int i = 0; i < 10; ++i) scene.step(1.0f / 60);

    for (const auto& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    for (const char* tag : {"GameManager", "MenuManager", "SoundManager", "Canvas"})
        EXPECT_EQ(scene.findAllWithTag(tag).size(), 1u) << tag;
    GameManager* gm = GameManager::Instance();
    MenuManager* mm = MenuManager::Instance();
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(mm, nullptr);
    EXPECT_NE(gm->getComponent<GameStats>(), nullptr);
    EXPECT_EQ(mm->mode, MenuManager::Mode::Templates);
    // Exactly one entry: start-up must not push the main menu twice or leave another screen
    // beneath it.
    EXPECT_EQ(mm->navigationStack, NavigationStack{GameState::MainMenu});
    EXPECT_NE(mm->liveCopy(GameState::MainMenu), nullptr);
    EXPECT_EQ(scene.stateName(), std::optional<std::string>("MainMenu"));
    EXPECT_EQ(scene.findWithTag("SoundManager")->childCount(), 4u);

    // One registered screen per state, each from a template file under screens/.
    std::set<GameState> states;
    for (GameState g : mm->screens) {
        BaseMenu* screen = mm->GetMenuForState(g);
        ASSERT_NE(screen, nullptr) << gameStateName(g);
        EXPECT_TRUE(screen->object().isTemplate()) << screen->object().name;
        EXPECT_EQ(screen->state, g);
        // insert gives false in second for a state already in the set, so a state registered twice
        // fails here.
        EXPECT_TRUE(states.insert(g).second) << gameStateName(g);
    }
}

// As the page starts: the main menu's template is built for the first frame, the other
// templates wait, and each builds cleanly into its state's screen when shown or in idle time.
TEST(SceneFilesTest, TheRootSceneBuiltWhenNeededStartsOnTheMainMenuAloneAndBuildsTheRestCleanly) {
    game_test::FreshRun run;
    engine::LogCapture log;
    engine::Scene scene;
    ASSERT_NO_THROW(engine::SceneLoader::loadScene(scene, kSceneDir / "main.json", engine::TemplateBuild::WhenNeeded));
    for (int i = 0; i < 3; ++i) scene.step(1.0f / 60);
    MenuManager* mm = MenuManager::Instance();
    ASSERT_NE(mm, nullptr);
    EXPECT_EQ(mm->navigationStack, NavigationStack{GameState::MainMenu});
    ASSERT_NE(mm->liveCopy(GameState::MainMenu), nullptr);
    EXPECT_FALSE(scene.templatePending("MainMenu"));
    // Compares all waiting templates with the registered screens: with 12 screens, 11 must wait. A
    // waiting template that is no screen would break the sum too.
    EXPECT_EQ(scene.pendingTemplateCount(), mm->screens.size() - 1) << "only the shown screen is built";

    // This screen's template is still waiting, so showing it has to build it on demand; the step
    // lets that happen before the live copy is looked up.
    mm->PushMenu(GameState::ModeSelection);
    scene.step(1.0f / 60);
    EXPECT_NE(mm->liveCopy(GameState::ModeSelection), nullptr);
    EXPECT_FALSE(scene.templatePending("ModeSelection"));
    // The call in the condition does the work, one template a time, and gives false once none is
    // left. The lookups below need all of them built.
    while (scene.buildPendingTemplate()) {}
    for (GameState g : mm->screens) {
        engine::SceneObject* t = scene.findTemplate(gameStateName(g));
        ASSERT_NE(t, nullptr) << gameStateName(g);
        auto* screen = t->getComponent<BaseMenu>();
        ASSERT_NE(screen, nullptr) << gameStateName(g);
        EXPECT_EQ(screen->state, g);
    }
    // Read last, so that errors from the templates built late are caught too, not just those from
    // loading.
    for (const auto& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

// Compares the folder with the list in both directions: each file must be listed, and then equal
// counts rule out entries without a file.
TEST(SceneFilesTest, EveryScreenFileIsListedInTheRootScene) {
    auto root = engine::parseJsonWithComments(*engine::Resources::readFile(kSceneDir / "main.json"));
    // A set, so a path listed twice counts once in the comparison of sizes at the end.
    std::set<std::string> listed;
    for (const auto& t : root["templates"]) listed.insert(t.get<std::string>());

    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kSceneDir / "screens")) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        // The path is taken from the scene folder and written with forward slashes on any
        // platform, giving the form "screens/Name.json" that the list uses.
        std::string relative = fs::relative(entry.path(), kSceneDir).generic_string();
        // Listed means loaded, by the test above.
        EXPECT_EQ(listed.count(relative), 1u) << relative << " is not in main.json's templates";
    }
    // Every file found was looked up in the list, so a larger list means leftover entries: 12
    // listed against 11 files is one entry with no file under screens.
    EXPECT_EQ(files, listed.size()) << "main.json lists a screen file that does not exist";
}

}  // namespace
