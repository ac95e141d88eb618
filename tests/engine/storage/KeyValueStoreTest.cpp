// What every store promises the game, checked on each implementation.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <stdexcept>

#include "engine/storage/MemoryStore.h"
#include "engine/storage/SqliteStore.h"
#include "StorageTestSupport.h"

namespace engine {
namespace {

// A maker gives the shared tests a fresh store through make(), so a further implementation needs
// just its own maker and an entry in Stores.
struct MemoryMaker {
    std::unique_ptr<KeyValueStore> make() { return std::make_unique<MemoryStore>(); }
};

struct SqliteMaker {
    // Owned by the maker because the directory has to last as long as the store opened inside it.
    storage_test::TempDir dir;
    std::unique_ptr<KeyValueStore> make() {
        std::string problem;
        auto store = SqliteStore::openSaveFile(dir.path(), &problem);
        // Reports the reason for a failed open here; SetUp then stops the test on the null
        // pointer.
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
    // Declared before store_ so that it is destroyed after it: the store is gone before the SQLite
    // maker's directory is.
    Maker maker_;
    std::unique_ptr<KeyValueStore> store_;
};

using Stores = ::testing::Types<MemoryMaker, SqliteMaker>;
// Runs each TYPED_TEST below once per maker, with a new fixture and therefore a new store every
// time.
TYPED_TEST_SUITE(KeyValueStoreContract, Stores);

TYPED_TEST(KeyValueStoreContract, MissingKeyGivesTheDefault) {
    // The explicit this-> is required, since store_ lives in a base class that depends on the type
    // parameter.
    KeyValueStore& s = *this->store_;
    EXPECT_FALSE(s.hasKey("Cash"));
    EXPECT_EQ(s.getInt("Cash"), 0);
    // The default is returned, not stored.
    EXPECT_EQ(s.getInt("Cash", 50), 50);
    EXPECT_EQ(s.getString("IsSoundOn"), "");
    EXPECT_EQ(s.getString("IsSoundOn", "True"), "True");
}

TYPED_TEST(KeyValueStoreContract, KeepsValuesExactly) {
    KeyValueStore& s = *this->store_;
    // Strings with an embedded nul are built with an explicit length, otherwise they would be cut
    // at the nul before reaching the store.
    const std::string awkward[] = {
        "", "True", "caf\xC3\xA9", std::string("a\0b", 3), std::string(100000, 'x'), "\xFF\xFE not UTF-8"};
    for (int v : {0, 1, -1, INT_MIN, INT_MAX}) {
        ASSERT_TRUE(s.setInt("n", v));
        // The default 7 is none of the written values, so falling back to it cannot pass for a
        // successful read.
        EXPECT_EQ(s.getInt("n", 7), v);
    }
    for (const auto& text : awkward) {
        ASSERT_TRUE(s.setString("t", text));
        EXPECT_EQ(s.getString("t", "default"), text);
    }
    // Keys are plain data however they look.
    const std::string keys[] = {"", "'; DROP TABLE kv; --", "?1", "key with \"quotes\"", std::string("k\0ey", 4)};
    // All keys are written before any is read, each with its own number from 100 to 104, so two
    // keys that collapsed into one would show a wrong value.
    for (size_t i = 0; i < std::size(keys); ++i) ASSERT_TRUE(s.setInt(keys[i], int(i) + 100));
    for (size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(s.getInt(keys[i]), int(i) + 100) << i;
    // Finding "k" would mean that the key "k\0ey" had been cut at its nul.
    EXPECT_FALSE(s.hasKey("k"));
    // The last value from the first loop survives the writes under SQL-like keys.
    EXPECT_EQ(s.getInt("n", 7), INT_MAX);
}

TYPED_TEST(KeyValueStoreContract, ValueKeepsItsKind) {
    KeyValueStore& s = *this->store_;
    ASSERT_TRUE(s.setString("Cash", "120"));
    EXPECT_TRUE(s.hasKey("Cash"));
    // Text that looks like a number is not converted: the integer read gives its default 50
    // although the key exists.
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

TYPED_TEST(KeyValueStoreContract, ABatchIsKeptWholeOrNotAtAll) {
    KeyValueStore& s = *this->store_;
    // Writes of every kind, seen at once inside the batch.
    auto writeGroup = [&s] {
        // Covers a changed integer, a new text, a deletion and a change of kind. A failed ASSERT
        // leaves just this lambda, not the whole test.
        ASSERT_TRUE(s.setInt("LevelNumber", 5));
        ASSERT_TRUE(s.setString("LevelStars", "AQIAAAA="));
        ASSERT_TRUE(s.deleteKey("Candies"));
        ASSERT_TRUE(s.setString("Cash", "a text now"));
        EXPECT_EQ(s.getInt("LevelNumber"), 5);
        EXPECT_FALSE(s.hasKey("Candies"));
    };
    struct Case {
        const char* how;
        std::function<bool(KeyValueStore&)> run;  // the outermost commit's answer, if any
        bool kept;
    };
    const Case cases[] = {
        {"committed",
         [&](KeyValueStore& st) {
             st.beginBatch();
             writeGroup();
             return st.commitBatch();
         },
         true},
        {"rolled back",
         [&](KeyValueStore& st) {
             st.beginBatch();
             writeGroup();
             st.rollbackBatch();
             return false;
         },
         false},
        {"inner batch committed, outer rolled back",
         [&](KeyValueStore& st) {
             st.beginBatch();
             st.beginBatch();
             writeGroup();
             // An inner commit succeeds but settles nothing, because the outer rollback still
             // undoes its writes.
             EXPECT_TRUE(st.commitBatch());
             st.rollbackBatch();
             return false;
         },
         false},
        {"inner batch rolled back, outer committed",
         [&](KeyValueStore& st) {
             st.beginBatch();
             writeGroup();
             st.beginBatch();
             // Rolling back the inner batch dooms the outer one too, including writes made before
             // the inner batch began, so the final commit returns false.
             st.rollbackBatch();
             EXPECT_FALSE(st.setInt("Lollipop", 9)) << "a doomed batch takes no more writes";
             return st.commitBatch();
         },
         false},
        {"left by an exception",
         [&](KeyValueStore& st) {
             try {
                 // Nothing commits this batch, so leaving the scope through the exception has to
                 // undo the writes and close it.
                 WriteBatch batch(st);
                 writeGroup();
                 throw std::runtime_error("the operation failed half way");
             } catch (const std::runtime_error&) {}
             return false;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The cases share one store, so the starting state is set again each time; otherwise the
        // committed case would leak into the next.
        ASSERT_TRUE(s.setInt("LevelNumber", 4));
        ASSERT_TRUE(s.deleteKey("LevelStars"));
        ASSERT_TRUE(s.setInt("Candies", 2));
        ASSERT_TRUE(s.setInt("Cash", 50));
        EXPECT_EQ(c.run(s), c.kept);
        // However a case ended, nesting must be back at zero, or the following writes would join a
        // batch left open.
        EXPECT_FALSE(s.inBatch());
        if (c.kept) {
            EXPECT_EQ(s.getInt("LevelNumber"), 5);
            EXPECT_EQ(s.getString("LevelStars"), "AQIAAAA=");
            EXPECT_FALSE(s.hasKey("Candies"));
            EXPECT_EQ(s.getString("Cash"), "a text now");
        } else {
            EXPECT_EQ(s.getInt("LevelNumber"), 4);
            EXPECT_FALSE(s.hasKey("LevelStars"));
            EXPECT_EQ(s.getInt("Candies"), 2);
            // Rollback restores the kind as well as the value: Cash was text inside the batch and
            // is the integer 50 again.
            EXPECT_EQ(s.getInt("Cash"), 50);
        }
        EXPECT_FALSE(s.hasKey("Lollipop"));
        // Writes after the batch are single commits again.
        ASSERT_TRUE(s.setInt("Lollipop", 1));
        // Removed so that the next case's check for a missing Lollipop starts from a store without
        // it.
        ASSERT_TRUE(s.deleteKey("Lollipop"));
    }
    EXPECT_FALSE(s.commitBatch()) << "there is no batch to commit";
}

TYPED_TEST(KeyValueStoreContract, InspectShowsWhatIsStored) {
    KeyValueStore& s = *this->store_;
    // Unlike the getters, inspect needs no default to tell a missing key from a stored value.
    EXPECT_EQ(s.inspect("Cash").kind, StoredValue::Kind::Missing);
    ASSERT_TRUE(s.setInt("Cash", -3));
    StoredValue n = s.inspect("Cash");
    EXPECT_EQ(n.kind, StoredValue::Kind::Integer);
    EXPECT_EQ(n.integer, -3);
    ASSERT_TRUE(s.setString("Cash", "999"));
    StoredValue t = s.inspect("Cash");
    // Writing text over the integer changes the reported kind, even though "999" looks numeric.
    EXPECT_EQ(t.kind, StoredValue::Kind::Text);
    EXPECT_EQ(t.text, "999");
}

}  // namespace
}  // namespace engine
