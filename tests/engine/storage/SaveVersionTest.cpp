#include "engine/storage/SaveVersion.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/base/Log.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Storage.h"

namespace engine {
namespace {

const std::string kRunning = "1.4.0+g0badcafe";

struct Case {
    const char* name;
    std::optional<std::string> stored;  // nothing: the key is missing
    SaveAge age;
    bool writable;
    std::string versionAfter;  // in the file beneath, after the check
};

// The save's version against the game's: brought up when older or missing, kept when newer.
TEST(SaveVersion, OlderSameNewerMissing) {
    const Case cases[] = {
        {"missing", std::nullopt, SaveAge::Missing, true, kRunning},
        {"older", "1.3.9", SaveAge::Older, true, kRunning},
        {"1.10 is newer than 1.4: numbers, not text", "1.10.0", SaveAge::Newer, false, "1.10.0"},
        {"same, another commit", "1.4.0+gfeedf00d", SaveAge::Same, true, kRunning},
        {"same, fewer parts", "1.4", SaveAge::Same, true, kRunning},
        {"newer", "2.0.0", SaveAge::Newer, false, "2.0.0"},
        {"newer patch of a release", "1.4.1", SaveAge::Newer, false, "1.4.1"},
        {"not a version", "banana", SaveAge::Unreadable, false, "banana"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto owned = std::make_unique<MemoryStore>();
        MemoryStore& file = *owned;
        if (c.stored) file.setString(kSaveVersionKey, *c.stored);
        file.setInt("Cash", 200);
        Storage::install(std::move(owned), true);

        StoredValue stored = file.inspect(kSaveVersionKey);
        EXPECT_EQ(saveAge(stored, kRunning), c.age);
        LogCapture log;
        EXPECT_EQ(checkSaveVersion(kRunning), c.writable);
        EXPECT_EQ(file.getString(kSaveVersionKey), c.versionAfter);
        EXPECT_EQ(log.count("opened read-only"), c.writable ? 0u : 1u);
        EXPECT_EQ(Storage::isPersistent(), c.writable);

        // The session plays on: what it writes reads back, and nothing reaches the file
        // of a newer version.
        EXPECT_TRUE(Storage::get().setInt("Cash", 150));
        EXPECT_EQ(Storage::get().getInt("Cash"), 150);
        EXPECT_EQ(file.getInt("Cash"), c.writable ? 150 : 200);
        Storage::useMemory();
    }
}

TEST(SaveVersion, AVersionStoredAsANumberIsNotRead) {
    StoredValue number{StoredValue::Kind::Integer, 2, {}};
    EXPECT_EQ(saveAge(number, "1.0.0"), SaveAge::Unreadable);
}

// The read-only view keeps the batch rule of every store: a rolled-back batch leaves nothing.
TEST(SaveVersion, ReadOnlyViewBatchesAndDeletes) {
    auto owned = std::make_unique<MemoryStore>();
    MemoryStore& file = *owned;
    file.setInt("LevelNumber", 3);
    auto view = readOnlyView(std::move(owned));
    {
        WriteBatch batch(*view);
        view->setInt("LevelNumber", 4);
        EXPECT_EQ(view->getInt("LevelNumber"), 4);
    }
    EXPECT_EQ(view->getInt("LevelNumber"), 3);
    EXPECT_TRUE(view->deleteKey("LevelNumber"));
    EXPECT_FALSE(view->hasKey("LevelNumber"));
    EXPECT_EQ(file.getInt("LevelNumber"), 3);
}

}  // namespace
}  // namespace engine
