/*
 * Exercises the game manager against a real scene and a key-value store: loading and defaults,
 * saving, stars, rewards, state events and the single-instance rule. A test that needs an existing
 * save writes its keys before start(), because the manager reads them while the scene loads and
 * runs its first frame. Later checks compare three places that can drift apart: the manager's
 * fields, the star array and level tables of the session, and the stored keys.
 */
#include "core/GameManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "GameTestSupport.h"
#include "engine/content/SceneLoader.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Scene.h"
#include "engine/storage/ArrayPacker.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Storage.h"
#include "tests/core/SessionAccess.h"

namespace {

using engine::Storage;

using game_test::kManagerScene;

class GameManagerTest : public ::testing::Test {
protected:
    // Declared before the scene, so the fresh run is set up before any manager exists and outlasts
    // the scene when the fixture is destroyed.
    game_test::FreshRun run;
    engine::LogCapture log;
    engine::Scene scene;

    // Loads the manager scene and runs one frame, so the returned manager has already read the
    // store. Throwing when there is none ends the test with a clear message instead of handing out
    // a null reference.
    GameManager& start() {
        engine::SceneLoader::loadSceneText(scene, kManagerScene, "main.json");
        scene.step(1.0f / 60);
        GameManager* gm = GameManager::Instance();
        if (!gm) throw std::runtime_error("no game manager");
        return *gm;
    }
};

TEST_F(GameManagerTest, FirstRunOnAnEmptyStoreLoadsAndStoresEveryDefault) {
    GameManager& gm = start();
    EXPECT_EQ(gm.level, 0);
    EXPECT_EQ(gm.levelTwo, 20);
    EXPECT_EQ(gm.category, 1);
    EXPECT_EQ(gm.cash, 50);
    EXPECT_EQ(gm.candies, 2);
    EXPECT_EQ(gm.lollipop, 1);
    EXPECT_EQ(gm.totalStars, 0);
    EXPECT_TRUE(gm.isSoundOn);
    EXPECT_EQ(gm.currentState, GameState::MainMenu);

    const std::pair<const char*, int> stored[] = {{"LevelNumber", 0}, {"LevelNumberTwo", 20}, {"CategoryNumber", 1}, {"Cash", 50},
                                                  {"Candies", 2},     {"Lollipop", 1},        {"TotalStars", 0}};
    // The fallback of -1 matches none of the defaults, so a missing key cannot pass for a stored
    // 0.
    for (auto [key, value] : stored) {
        EXPECT_TRUE(Storage::get().hasKey(key)) << key;
        EXPECT_EQ(Storage::get().getInt(key, -1), value) << key;
    }
    EXPECT_EQ(game_test::tables().levels.size(), 60u) << "the tables are loaded at the first run";
}

TEST_F(GameManagerTest, InterfaceIsDirtyForTwoScaledSeconds) {
    GameManager& gm = start();
    EXPECT_TRUE(gm.isUIStateDirty);
    for (int i = 0; i < 100; ++i) scene.step(1.0f / 60);  // about 1.7 s
    EXPECT_TRUE(gm.isUIStateDirty);
    scene.clock().setTimeScale(0);
    for (int i = 0; i < 100; ++i) scene.step(1.0f / 60);
    EXPECT_TRUE(gm.isUIStateDirty) << "paused time does not count";
    scene.clock().setTimeScale(1);
    // One frame in start() and the first 100 make about 1.68 s. The 100 paused frames add nothing,
    // and these 30 bring the total to about 2.18 s, past the limit of two.
    for (int i = 0; i < 30; ++i) scene.step(1.0f / 60);
    EXPECT_FALSE(gm.isUIStateDirty);
}

TEST_F(GameManagerTest, AtmProgressIsReadWithinItsFamily) {
    // 20 is all twenty ATM levels done; more than that is a damaged save, read as 20,
    // so the rule that turns ATM progress past 20 into the bank category never fires
    // on a load.
    struct Case {
        int stored;
        int expectedLevel;
    };
    for (Case c : {Case{20, 20}, Case{21, 20}}) {
        SCOPED_TRACE(c.stored);
        // Each case needs an empty store of its own, filled before the scene loads. The local
        // scene is declared after it and so goes away first.
        game_test::FreshRun fresh;
        Storage::get().setInt("LevelNumber", c.stored);
        Storage::get().setInt("CategoryNumber", 1);
        engine::Scene s;
        engine::SceneLoader::loadSceneText(s, kManagerScene, "main.json");
        s.step(1.0f / 60);
        GameManager* gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        EXPECT_EQ(gm->level, c.expectedLevel);
        EXPECT_EQ(gm->category, 1);
        EXPECT_EQ(Storage::get().getInt("CategoryNumber", -1), 1);
        // Clamping happens in memory only: for a stored 21 the level reads 20 while the key still
        // holds 21.
        EXPECT_EQ(Storage::get().getInt("LevelNumber", -1), c.stored) << "left as it is until the next save";
    }
}

TEST_F(GameManagerTest, CalculateStarsSumsTheStarArrayAndSavesOverALargerTotal) {
    Storage::get().setInt("TotalStars", 40);
    GameManager& gm = start();
    EXPECT_EQ(gm.totalStars, 40);

    // The star array is still all zeros, so the recalculated sum replaces the saved 40 even though
    // it is smaller; the array decides, not the stored total.
    gm.CalculateStars();
    EXPECT_EQ(gm.totalStars, 0);
    EXPECT_EQ(Storage::get().getInt("TotalStars", -1), 0);

    // Slots 0, 19 and 60 cover both ends of the array as well as the middle: 3 + 1 + 2 = 6.
    game_test::stars()[0] = 3;
    game_test::stars()[19] = 1;
    game_test::stars()[60] = 2;
    gm.CalculateStars();
    EXPECT_EQ(gm.totalStars, 6);
    EXPECT_EQ(Storage::get().getInt("TotalStars", -1), 6);
}

TEST_F(GameManagerTest, RecordLevelStarsSavesTheArrayAndTheTotal) {
    GameManager& gm = start();
    gm.RecordLevelStars(5, 2);
    gm.RecordLevelStars(60, 3);  // completing the last bank level unlocks slot 60
    std::vector<int> saved = engine::ArrayPacker::getIntArray(Storage::get(), "LevelStars");
    // Reading the array back from the store, not from memory, shows that it was saved at its full
    // length.
    ASSERT_EQ(saved.size(), size_t(GameStats::kLevelStarSlots));
    EXPECT_EQ(saved[5], 2);
    EXPECT_EQ(saved[60], 3);
    EXPECT_EQ(gm.totalStars, 5);
    EXPECT_EQ(Storage::get().getInt("TotalStars", -1), 5);

    log.clear();
    // Slot 60 is the last one, so 61 is refused with a log line. The total stays at 2 + 3 = 5
    // because it is summed again from an unchanged array.
    gm.RecordLevelStars(61, 3);
    EXPECT_TRUE(log.contains("no star slot 61"));
    EXPECT_EQ(gm.totalStars, 5) << "nothing recorded, the total still recalculated";
}

TEST_F(GameManagerTest, CorruptSavedStarsStillLetTheGameStart) {
    // Text that cannot be unpacked must cost the player only the stars: the array falls back to
    // zeros and the rest of the loading goes on.
    Storage::get().setString("LevelStars", "@@not base64@@");
    GameManager& gm = start();
    EXPECT_TRUE(log.contains("LevelStars"));
    EXPECT_EQ(game_test::stars(), std::vector<int>(GameStats::kLevelStarSlots, 0));
    EXPECT_EQ(game_test::tables().levels.size(), 60u) << "the tables still load";
    EXPECT_EQ(gm.cash, 50);
}

TEST_F(GameManagerTest, RewardPaysTwentyFiveToSeventyFourCoinsAndSavesEverything) {
    GameManager& gm = start();
    // A fixed seed makes the draws repeatable. There are 50 possible amounts, so 2000 rewards are
    // ample for both ends, 25 and 74, to turn up.
    engine::Random::seed(7);
    int lowest = 1000, highest = 0;
    for (int i = 0; i < 2000; ++i) {
        int before = gm.cash;
        gm.Reward();
        int paid = gm.cash - before;
        lowest = std::min(lowest, paid);
        highest = std::max(highest, paid);
        // Checked inside the loop because every reward has to reach the store at once, not just
        // the last one.
        ASSERT_EQ(Storage::get().getInt("Cash", -1), gm.cash);
    }
    EXPECT_EQ(lowest, 25);
    EXPECT_EQ(highest, 74);

    // Fields that a reward does not touch are changed in memory first, so finding them in the
    // store shows that Reward() saves the whole set of stats.
    gm.level = 7;
    gm.candies = 9;
    gm.totalStars = 4;
    gm.Reward();
    EXPECT_EQ(Storage::get().getInt("LevelNumber", -1), 7);
    EXPECT_EQ(Storage::get().getInt("Candies", -1), 9);
    EXPECT_EQ(Storage::get().getInt("TotalStars", -1), 4);
}

TEST_F(GameManagerTest, EachSetOperationWritesEveryFieldToItsOwnKeyAndNoOther) {
    // Every field and every stored key holds a value of its own, so a field written
    // to the wrong key, or a key the operation should leave alone, shows.
    struct Key {
        const char* name;
        // A pointer to member lets one loop write and read each field by its row in the table,
        // next to the key it belongs to.
        int GameManager::*field;
        int stored;  // before the operation
        int inMemory;
    };
    const Key keys[] = {
        {"LevelNumber", &GameManager::level, 1, 3},       {"LevelNumberTwo", &GameManager::levelTwo, 21, 27},
        {"CategoryNumber", &GameManager::category, 1, 2}, {"Candies", &GameManager::candies, 4, 11},
        {"Lollipop", &GameManager::lollipop, 5, 13},      {"Cash", &GameManager::cash, 600, 1234},
        {"TotalStars", &GameManager::totalStars, 9, 17},
    };
    struct Operation {
        const char* name;
        void (GameManager::*run)();
        std::vector<std::string> writes;
    };
    // Each row lists exactly the keys its operation may write; SetStats covers the lists of the
    // other three together. A new saved field needs a row in keys and an entry here.
    const Operation operations[] = {
        {"SetProgressStats", &GameManager::SetProgressStats, {"LevelNumber", "LevelNumberTwo", "CategoryNumber"}},
        {"SetStoreStats", &GameManager::SetStoreStats, {"Candies", "Lollipop", "Cash"}},
        {"SetLevelStats", &GameManager::SetLevelStats, {"TotalStars"}},
        {"SetStats",
         &GameManager::SetStats,
         {"LevelNumber", "LevelNumberTwo", "CategoryNumber", "Candies", "Lollipop", "Cash", "TotalStars"}},
    };
    GameManager& gm = start();
    for (const auto& op : operations) {
        SCOPED_TRACE(op.name);
        // Both sides are reset before each operation, or values written by the previous one would
        // hide a key that this one failed to write.
        for (const auto& k : keys) {
            Storage::get().setInt(k.name, k.stored);
            gm.*k.field = k.inMemory;
        }
        (gm.*op.run)();
        for (const auto& k : keys) {
            // For SetLevelStats only TotalStars should change to 17; Cash, for example, must still
            // read 600 in the store although memory holds 1234.
            bool written = std::find(op.writes.begin(), op.writes.end(), k.name) != op.writes.end();
            EXPECT_EQ(Storage::get().getInt(k.name, -1), written ? k.inMemory : k.stored) << k.name;
            EXPECT_EQ(gm.*k.field, k.inMemory) << k.name << " in memory";
        }
    }
}

TEST_F(GameManagerTest, ARefusedSaveKeepsNothingAndSaysSoOnce) {
    // A store that refuses every batch, as a save file locked by another process does.
    struct Refusing : engine::MemoryStore {
        bool startTransaction() override { return false; }
    };
    GameManager& gm = start();
    auto refusing = std::make_unique<Refusing>();
    // Ownership moves to Storage at install, so this reference is how the test still reaches the
    // store; it is valid while that store stays installed.
    Refusing& store = *refusing;
    // These values are written directly, outside a transaction, and stand for the earlier save
    // that must survive.
    store.setInt("LevelNumber", 4);
    store.setInt("Cash", 80);
    // Installed only after start(), so that loading and storing the defaults still ran against a
    // working store.
    Storage::install(std::move(refusing), true);

    log.clear();
    gm.level = 5;
    gm.cash = 120;
    game_test::stars()[5] = 2;
    gm.SaveLevelEnd();
    // Exactly one line: a refused batch is reported once for the whole level end, not once per
    // key.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("could not save the level end"), std::string::npos) << log.lines()[0].text;
    EXPECT_EQ(store.getInt("LevelNumber"), 4);
    EXPECT_EQ(store.getInt("Cash"), 80);
    // The absent key shows that nothing is written singly once the batch is refused, so a save is
    // never half old and half new.
    EXPECT_FALSE(store.hasKey("LevelStars"));
    EXPECT_EQ(gm.level, 5) << "the game plays on with what it has";
    EXPECT_EQ(gm.totalStars, 2);
}

TEST_F(GameManagerTest, SetScoreTruncatesTowardZero) {
    GameManager& gm = start();
    // Negative input separates truncation from rounding down: -1.7 gives -1, not -2. NaN becomes 0
    // and 1e20 stops at the largest int, since a plain cast of either to int is undefined in C++.
    const std::pair<float, int> cases[] = {
        {69.9f, 69}, {-0.5f, 0}, {-1.7f, -1}, {100.0f, 100}, {std::nanf(""), 0}, {1e20f, std::numeric_limits<int>::max()},
    };
    for (auto [in, out] : cases) {
        gm.SetScore(in);
        EXPECT_EQ(gm.score, out) << in;
    }
}

TEST_F(GameManagerTest, ChangeGameStateToRaisesTheEventAndKeepsTheCurrentState) {
    GameManager& gm = start();
    gm.currentState = GameState::HUD;
    std::vector<GameState> seen;
    gm.GameStateChanged.subscribe([&](GameState g) { seen.push_back(g); });
    // The call announces the new state and copies the current one into previousState, but leaves
    // currentState itself alone, so code that needs it changed cannot rely on this call.
    gm.ChangeGameStateTo(GameState::Pause);
    EXPECT_EQ(seen, std::vector<GameState>{GameState::Pause});
    EXPECT_EQ(gm.previousState, GameState::HUD);
    EXPECT_EQ(gm.currentState, GameState::HUD);
}

TEST_F(GameManagerTest, ALaterSecondGameManagerDestroysItselfAndTheFirstStaysInUse) {
    GameManager& first = start();
    // Marks the first manager with values that a fresh load would not produce, so any overwriting
    // by the copy would show.
    first.cash = 321;
    first.currentState = GameState::Store;
    first.navigationManager.navigationStacks["Main"] = {GameState::MainMenu};
    // Taken before the second load, because a copy that subscribed and did not unsubscribe would
    // leave a dangling handler and a higher count.
    size_t handlers = first.GameStateChanged.handlerCount();

    // A later scene load brings its own copy.
    engine::SceneLoader::loadSceneText(scene, kManagerScene, "second.json");
    // The frames let the copy start, notice the first manager and be removed before the scene is
    // searched.
    scene.step(1.0f / 60);
    scene.step(1.0f / 60);

    auto managers = scene.findObjectsOfType<GameManager>();
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0], &first);
    EXPECT_EQ(GameManager::Instance(), &first);
    EXPECT_EQ(first.cash, 321) << "the first keeps its stats";
    EXPECT_EQ(first.navigationManager.navigationStacks.count("Main"), 1u) << "and its stacks";
    EXPECT_EQ(game_test::tables().levels.size(), 60u) << "the copy did not load the tables again";
    EXPECT_EQ(first.GameStateChanged.handlerCount(), handlers) << "the copy's handler left with it";
    // The scene's state name still follows the first manager's Store state; the copy did not reset
    // it to its own starting state.
    EXPECT_EQ(scene.stateName(), std::optional<std::string>("Store"));
    EXPECT_TRUE(first.object().persistent());
}

}  // namespace
