// What every store promises the game, checked on each implementation.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "engine/storage/MemoryStore.h"
#include "engine/storage/SqliteStore.h"
#include "StorageTestSupport.h"

namespace engine {
namespace {

struct MemoryMaker {
    std::unique_ptr<KeyValueStore> make() { return std::make_unique<MemoryStore>(); }
};

struct SqliteMaker {
    storage_test::TempDir dir;
    std::unique_ptr<KeyValueStore> make() {
        std::string problem;
        auto store = SqliteStore::openSaveFile(dir.path(), &problem);
        EXPECT_TRUE(store) << problem;
        return store;
    }
};

template <typename Maker>
class KeyValueStoreContract : public ::testing::Test {
protected:
    void SetUp() override {
        store_ = maker_.make();
        ASSERT_TRUE(store_);
    }
    Maker maker_;
    std::unique_ptr<KeyValueStore> store_;
};

using Stores = ::testing::Types<MemoryMaker, SqliteMaker>;
TYPED_TEST_SUITE(KeyValueStoreContract, Stores);

TYPED_TEST(KeyValueStoreContract, MissingKeyGivesTheDefault) {
    KeyValueStore& s = *this->store_;
    EXPECT_FALSE(s.hasKey("Cash"));
    EXPECT_EQ(s.getInt("Cash"), 0);
    EXPECT_EQ(s.getInt("Cash", 50), 50);
    EXPECT_EQ(s.getString("IsSoundOn"), "");
    EXPECT_EQ(s.getString("IsSoundOn", "True"), "True");
}

TYPED_TEST(KeyValueStoreContract, KeepsValuesExactly) {
    KeyValueStore& s = *this->store_;
    const std::string awkward[] = {"", "True", "caf\xC3\xA9", std::string("a\0b", 3), std::string(100000, 'x'),
                                   "\xFF\xFE not UTF-8"};
    for (int v : {0, 1, -1, INT_MIN, INT_MAX}) {
        ASSERT_TRUE(s.setInt("n", v));
        EXPECT_EQ(s.getInt("n", 7), v);
    }
    for (const auto& text : awkward) {
        ASSERT_TRUE(s.setString("t", text));
        EXPECT_EQ(s.getString("t", "default"), text);
    }
    // Keys are plain data however they look.
    const std::string keys[] = {"", "'; DROP TABLE kv; --", "?1", "key with \"quotes\"", std::string("k\0ey", 4)};
    for (size_t i = 0; i < std::size(keys); ++i) ASSERT_TRUE(s.setInt(keys[i], int(i) + 100));
    for (size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(s.getInt(keys[i]), int(i) + 100) << i;
    EXPECT_FALSE(s.hasKey("k"));
    EXPECT_EQ(s.getInt("n", 7), INT_MAX);
}

TYPED_TEST(KeyValueStoreContract, ValueKeepsItsKind) {
    KeyValueStore& s = *this->store_;
    ASSERT_TRUE(s.setString("Cash", "120"));
    EXPECT_TRUE(s.hasKey("Cash"));
    EXPECT_EQ(s.getInt("Cash", 50), 50);
    EXPECT_EQ(s.getString("Cash"), "120");

    ASSERT_TRUE(s.setInt("IsSoundOn", 1));
    EXPECT_EQ(s.getString("IsSoundOn", "True"), "True");
    EXPECT_EQ(s.getInt("IsSoundOn"), 1);

    // A later write replaces kind and value together.
    ASSERT_TRUE(s.setInt("Cash", 130));
    EXPECT_EQ(s.getInt("Cash"), 130);
    EXPECT_EQ(s.getString("Cash", "none"), "none");
}

TYPED_TEST(KeyValueStoreContract, DeleteRemovesOnlyThatKey) {
    KeyValueStore& s = *this->store_;
    ASSERT_TRUE(s.setInt("Cash", 10));
    ASSERT_TRUE(s.setString("IsMusicOn", "False"));
    EXPECT_TRUE(s.deleteKey("Cash"));
    EXPECT_FALSE(s.hasKey("Cash"));
    EXPECT_EQ(s.getInt("Cash", 50), 50);
    EXPECT_EQ(s.getString("IsMusicOn"), "False");
    EXPECT_TRUE(s.deleteKey("Cash"));  // already gone is still a success
}

}  // namespace
}  // namespace engine
