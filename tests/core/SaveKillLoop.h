#pragma once
// A child process saves the way the level-complete screen and a purchase do, on
// a real save file, and is killed with SIGKILL at a random moment, again and
// again. After every kill each group of saved keys must read wholly as one save,
// and every save the child saw finish must be there. Shared by the test (a few
// dozen kills) and the benchmark (hundreds).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "core/GameManager.h"
#include "engine/base/Log.h"
#include "engine/content/SceneLoader.h"
#include "engine/scene/Scene.h"
#include "engine/storage/ArrayPacker.h"
#include "engine/storage/SqliteStore.h"
#include "engine/storage/Storage.h"
#include "tests/core/SessionAccess.h"

namespace save_kills {

namespace fs = std::filesystem;

struct Figures {
    int kills = 0;
    int halfWritten = 0;  // groups that read as parts of two saves
    int lost = 0;         // kills after which a save the child saw finish was missing
    std::string trouble;  // a child that did not save, or did not die by the kill
};

// Save number g writes values that all derive from g, so a group read back
// names the one save it came from. The progress group (level numbers, stars and
// their total) comes from even numbers only, at a level end; the store group
// (coins and power-ups) from every number, odd ones being purchases.
inline constexpr int kEncodedSlots = 16;  // two bits of g per slot

inline void setProgress(GameManager& gm, int64_t g) {
    gm.level = int(g % 21);
    gm.levelTwo = 20 + int(g % 41);
    gm.category = 1 + int(g % 2);
    for (int i = 0; i < kEncodedSlots; ++i) game_test::stars()[size_t(i)] = int((g >> (2 * i)) & 3);
}

inline void setStore(GameManager& gm, int64_t g) {
    gm.cash = int(1000 + g);
    gm.candies = int(g % 7);
    gm.lollipop = int(g % 5);
}

// In the child: saves from `first` on until killed, telling `reportFd` the
// number of every save that has returned.
[[noreturn]] inline void saveUntilKilled(const fs::path& dir, int64_t first, int reportFd) {
    engine::LogCapture quiet;  // keeps the child's lines off the parent's output
    if (!engine::Storage::open(dir)) _exit(3);
    engine::Scene scene;
    engine::SceneLoader::loadSceneText(scene, game_test::kManagerScene, "main.json");
    scene.step(1.0f / 60);
    GameManager* gm = GameManager::Instance();
    if (!gm) _exit(4);
    for (int64_t g = first;; ++g) {
        setStore(*gm, g);
        if (g % 2 == 0) {
            setProgress(*gm, g);
            gm->SaveLevelEnd();
        } else {
            gm->SetStats();
        }
        if (write(reportFd, &g, sizeof g) != sizeof g) _exit(5);
    }
}

// Adds what the save file in dir shows to `figures`.
inline void check(const fs::path& dir, int64_t lastFinished, Figures& figures) {
    std::string problem;
    auto store = engine::SqliteStore::openSaveFile(dir, &problem);
    if (!store) {
        figures.trouble = problem;
        return;
    }
    std::vector<int32_t> stars = engine::ArrayPacker::getIntArray(*store, "LevelStars");
    stars.resize(GameStats::kLevelStarSlots, -1);
    int64_t progress = 0;
    int sum = 0;
    for (int i = 0; i < GameStats::kLevelStarSlots; ++i) {
        sum += stars[size_t(i)];
        if (i < kEncodedSlots) progress |= int64_t(stars[size_t(i)] & 3) << (2 * i);
    }
    const int64_t bought = int64_t(store->getInt("Cash", -1)) - 1000;

    bool progressWhole = progress % 2 == 0 && store->getInt("LevelNumber", -1) == progress % 21 &&
                         store->getInt("LevelNumberTwo", -1) == 20 + progress % 41 &&
                         store->getInt("CategoryNumber", -1) == 1 + progress % 2 && store->getInt("TotalStars", -1) == sum;
    // A level end saves both groups at once, so the store group is never older.
    bool storeWhole =
        bought >= progress && store->getInt("Candies", -1) == bought % 7 && store->getInt("Lollipop", -1) == bought % 5;
    figures.halfWritten += !progressWhole + !storeWhole;
    // The one save under way when the kill came may or may not be there.
    figures.lost += bought != lastFinished && bought != lastFinished + 1;
}

// `kills` rounds on the save file in dir; the waits before each kill come from seed.
inline Figures run(const fs::path& dir, int kills, uint32_t seed) {
    std::mt19937 random(seed);
    // Long enough to land anywhere in the first few saves.
    std::uniform_int_distribution<int> waitMicros(0, 50000);
    Figures figures;
    for (int k = 0; k < kills && figures.trouble.empty(); ++k) {
        int fds[2];
        if (pipe(fds) != 0) return figures.trouble = "no pipe", figures;
        pid_t pid = fork();
        if (pid < 0) return figures.trouble = "no fork", figures;
        if (pid == 0) {
            close(fds[0]);
            saveUntilKilled(dir, int64_t(k) * 1'000'000, fds[1]);
        }
        close(fds[1]);
        int64_t finished = -1, g = 0;
        // Kill only once saving is under way, then at a random moment of it.
        bool started = read(fds[0], &g, sizeof g) == sizeof g;
        if (started) {
            finished = g;
            usleep(useconds_t(waitMicros(random)));
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        while (read(fds[0], &g, sizeof g) == sizeof g) finished = g;
        close(fds[0]);
        if (!started || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            figures.trouble = "the child ended with status " + std::to_string(status) + " on its own";
            break;
        }
        ++figures.kills;
        check(dir, finished, figures);
    }
    return figures;
}

}  // namespace save_kills
