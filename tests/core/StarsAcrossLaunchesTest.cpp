// Stars recorded in one launch are there in the next: a real save file, two scene lifetimes.
#include <gtest/gtest.h>

#include <functional>

#include "GameTestSupport.h"
#include "core/GameManager.h"
#include "engine/content/SceneLoader.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Storage.h"

namespace {

const std::filesystem::path kMainScene = std::filesystem::path(TR_CONTENT_DIR) / "scene" / "main.json";

// One launch of the game on the save file in dataDir; `play` runs once it has started.
void launch(const std::filesystem::path& dataDir, const std::function<void(GameManager&)>& play) {
    GameStats::resetRunData();  // a new process starts with empty tables and zero stars
    ASSERT_TRUE(engine::Storage::open(dataDir));
    ASSERT_TRUE(engine::Storage::isPersistent());
    {
        engine::Scene scene;
        engine::SceneLoader::loadScene(scene, kMainScene);
        scene.step(1.0f / 60);
        GameManager* gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        play(*gm);
        scene.step(1.0f / 60);
    }
    engine::Storage::useMemory();  // closes the save file, as the process ending would
}

TEST(StarsAcrossLaunchesTest, RecordedStarsAndTheirTotalSurviveARestart) {
    game_test::FreshRun run;
    engine::LogCapture log;
    game_test::TempDir dir;

    launch(dir.path(), [](GameManager& gm) {
        EXPECT_EQ(gm.totalStars, 0);
        gm.RecordLevelStars(5, 2);   // ATM level 4 completed
        gm.RecordLevelStars(45, 3);  // bank level 44 completed
        EXPECT_EQ(gm.totalStars, 5);
    });

    launch(dir.path(), [](GameManager& gm) {
        EXPECT_EQ(GameStats::levelStars[5], 2);
        EXPECT_EQ(GameStats::levelStars[45], 3);
        EXPECT_EQ(gm.totalStars, 5);
        // The next level adds to the earlier launches' stars instead of replacing them.
        gm.RecordLevelStars(6, 1);
        EXPECT_EQ(gm.totalStars, 6);
    });

    launch(dir.path(), [](GameManager& gm) {
        EXPECT_EQ(gm.totalStars, 6);
        gm.CalculateStars();
        EXPECT_EQ(gm.totalStars, 6);
    });
    for (const auto& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

}  // namespace
