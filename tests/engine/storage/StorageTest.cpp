/*
 * Checks how the save and cache folders are worked out from the environment, and how the global
 * Storage switches between a file and memory. The environment and the store both belong to the
 * whole process, so each test puts back what it changed.
 */
#include "engine/storage/Storage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "StorageTestSupport.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets a variable, or unsets it for a null value, until the end of the scope. The old value is
// copied because setenv may invalidate getenv's pointer, and the optional keeps "was unset" apart
// from "was empty". Only the pointer to the name is kept, so the name must outlive the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// An XDG value that is unset, empty or relative is passed over for HOME: "relative/dir" with
// /home/p gives /home/p/.local/share/game-saves. With neither, the path is empty.
TEST(DefaultDataDir, FollowsXdgThenHome) {
    // The save folder and the cache folder follow the same rules, each with its own variable.
    struct Case {
        const char* xdg;
        const char* home;
        fs::path data, cache;
    } cases[] = {
        {"/data/xdg", "/home/p", "/data/xdg/game-saves", "/data/xdg/game-saves"},
        {nullptr, "/home/p", "/home/p/.local/share/game-saves", "/home/p/.cache/game-saves"},
        {"", "/home/p", "/home/p/.local/share/game-saves", "/home/p/.cache/game-saves"},
        {"relative/dir", "/home/p", "/home/p/.local/share/game-saves", "/home/p/.cache/game-saves"},
        {nullptr, nullptr, fs::path(), fs::path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " / " + (c.home ? c.home : "(unset)"));
        ScopedEnv home("HOME", c.home);
        {
            ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
            // A usable value in the other variable would show at once if the two were mixed up.
            ScopedEnv otherXdg("XDG_CACHE_HOME", "/elsewhere");
            EXPECT_EQ(defaultDataDir("game-saves"), c.data);
            EXPECT_EQ(defaultDataDir(""), fs::path()) << "a program without a save folder keeps nothing on disk";
        }
        {
            ScopedEnv xdg("XDG_CACHE_HOME", c.xdg);
            ScopedEnv otherXdg("XDG_DATA_HOME", "/elsewhere");
            EXPECT_EQ(defaultCacheDir("game-saves"), c.cache);
            EXPECT_EQ(defaultCacheDir(""), fs::path());
        }
    }
}

class StorageGlobal : public ::testing::Test {
protected:
    // Lets go of the save before tmp is removed.
    void TearDown() override { Storage::useMemory(); }
    storage_test::TempDir tmp;
};

TEST_F(StorageGlobal, OpenedSaveFileKeepsProgressBetweenSessions) {
    const fs::path dir = tmp.path() / "teller-rush";
    ASSERT_TRUE(Storage::open(dir));
    EXPECT_TRUE(Storage::isPersistent());
    EXPECT_TRUE(fs::exists(dir / "save.db"));
    ASSERT_TRUE(Storage::get().setInt("Cash", 90));

    Storage::useMemory();
    EXPECT_FALSE(Storage::isPersistent());
    EXPECT_FALSE(Storage::get().hasKey("Cash"));

    // Opening again, even without closing first, must not trip over our own lock.
    ASSERT_TRUE(Storage::open(dir));
    // The store being replaced still holds the folder here.
    ASSERT_TRUE(Storage::open(dir));
    EXPECT_EQ(Storage::get().getInt("Cash"), 90);
}

TEST_F(StorageGlobal, NoDataDirectoryMeansMemoryWithOneLine) {
    LogCapture log;
    // An empty path is what defaultDataDir gives when it finds no place.
    EXPECT_FALSE(Storage::open(fs::path()));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_FALSE(Storage::isPersistent());
    EXPECT_TRUE(Storage::get().setString("IsSoundOn", "True"));
    EXPECT_EQ(Storage::get().getString("IsSoundOn"), "True");
}

}  // namespace
}  // namespace engine
