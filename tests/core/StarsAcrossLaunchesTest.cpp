// Stars recorded in one launch are there in the next: a real save file, two scene lifetimes.
#include <gtest/gtest.h>

#include <functional>

#include "GameTestSupport.h"
#include "core/GameManager.h"
#include "engine/content/SceneLoader.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Storage.h"
#include "tests/core/SessionAccess.h"

namespace {

const std::filesystem::path kMainScene = std::filesystem::path(TR_CONTENT_DIR) / "scene" / "main.json";

// One launch of the game on the save file in dataDir; `play` runs once it has started.
void launch(const std::filesystem::path& dataDir, const std::function<void(GameManager&)>& play) {
    // a new process starts with empty tables and zero stars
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
        EXPECT_EQ(game_test::stars()[5], 2);
        EXPECT_EQ(game_test::stars()[45], 3);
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

// What the level-complete screen does when it first runs: unlock, record the stars in
// the slot of the level unlocked, pay the reward, then save.
struct LevelEnd {
    bool bank;
    int stars;
    int reward;
};

void completeHighestLevel(GameManager& gm, LevelEnd end, const std::function<void(GameManager&)>& save) {
    int& progress = end.bank ? gm.levelTwo : gm.level;
    gm.currentLevel = progress;
    progress += 1;
    game_test::stars()[size_t(progress)] = end.stars;
    gm.cash += end.reward;
    save(gm);
}

TEST(StarsAcrossLaunchesTest, ALevelCompletedAsTheScreenSavesItIsThereAfterARestart) {
    struct Way {
        const char* name;
        std::function<void(GameManager&)> save;
    };
    const Way ways[] = {
        {"its three save steps",
         [](GameManager& gm) {
             gm.SetProgressStats();
             gm.CalculateStars();
             gm.SetStoreStats();
         }},
        {"the level-end save", [](GameManager& gm) { gm.SaveLevelEnd(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        game_test::FreshRun run;
        engine::LogCapture log;
        game_test::TempDir dir;

        launch(dir.path(), [&](GameManager& gm) {
            for (int i = 0; i < 4; ++i) completeHighestLevel(gm, {false, 3, 10}, way.save);  // ATM 0-3
            completeHighestLevel(gm, {false, 2, 40}, way.save);                              // ATM 4
            completeHighestLevel(gm, {true, 1, 100}, way.save);                              // bank 20
            EXPECT_EQ(gm.totalStars, 15);
        });

        launch(dir.path(), [&](GameManager& gm) {
            EXPECT_EQ(gm.level, 5);
            EXPECT_EQ(gm.levelTwo, 21);
            EXPECT_EQ(gm.cash, 50 + 40 + 40 + 100);
            EXPECT_EQ(game_test::stars()[5], 2);
            EXPECT_EQ(game_test::stars()[21], 1);
            EXPECT_EQ(gm.totalStars, 15);
            // The next level adds to the stars of the earlier launch.
            completeHighestLevel(gm, {false, 1, 0}, way.save);
            EXPECT_EQ(gm.totalStars, 16);
        });

        launch(dir.path(), [](GameManager& gm) {
            EXPECT_EQ(game_test::stars()[6], 1);
            EXPECT_EQ(gm.totalStars, 16);
        });
        for (const auto& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    }
}

TEST(StarsAcrossLaunchesTest, ATotalLeftBehindByACutShortSaveIsTheStarsSum) {
    game_test::FreshRun run;
    engine::LogCapture log;
    game_test::TempDir dir;
    launch(dir.path(), [](GameManager& gm) {
        completeHighestLevel(gm, {false, 3, 0}, [](GameManager& g) { g.SetProgressStats(); });  // then the kill
    });
    launch(dir.path(), [](GameManager& gm) {
        EXPECT_EQ(gm.level, 1);
        EXPECT_EQ(gm.totalStars, 3);
    });
    EXPECT_TRUE(log.contains("Saved \"TotalStars\" holds 0 but the saved stars add up to 3; using 3"));
}

}  // namespace
