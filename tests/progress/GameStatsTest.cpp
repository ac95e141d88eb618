/*
 * Checks how progress statistics travel between three places that must agree: the value a getter
 * returns, the public field behind it and the entry in the key-value store. A table of integer
 * properties drives the generic checks, so one loop covers each counter, volume and level number
 * alike. The first fixture works through whatever Storage::get() returns. The second opens a save
 * in a temporary directory, plants damaged rows over its own SQLite connection and compares the
 * rows before and after a read. Stars live both in the play's array and under "LevelStars", so
 * star tests set up both sides first.
 */
#include "engine/scene/Scene.h"
#include "progress/GameStats.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <stdexcept>

#include "core/GameTestSupport.h"
#include "engine/base/Log.h"
#include "engine/storage/ArrayPacker.h"
#include "engine/storage/Base64.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Storage.h"
#include "tests/core/SessionAccess.h"

namespace {

using engine::ArrayPacker;
using engine::Storage;

// Members are built in the order written and destroyed in reverse, so run exists before the scene
// and outlives it. New members that need a started run belong below it.
class GameStatsTest : public ::testing::Test {
protected:
    game_test::FreshRun run;
    engine::LogCapture log;
    // The stats on an object of a scene, which holds the play's star array.
    engine::Scene scene;
    // Only a reference to a component made through scene, so scene must stay declared above it.
    GameStats& stats = *scene.createObject("Stats")->addComponent<GameStats>();
};

// Getter and setter are overloads of one name, so each row wraps them in lambdas to pick the right
// one. The member pointer lets a test look at the field as stats.*p.field without calling the
// getter, which may itself change the field and the store.
struct IntProperty {
    const char* key;
    int defaultValue;
    // Both ends are themselves valid: the tests store each of them and expect it back unchanged.
    int lowest, highest;  // what a save may hold
    std::function<int(GameStats&)> get;
    std::function<void(GameStats&, int)> set;
    int GameStats::*field;
};

// The log texts expected further down spell this bound out as 1000000000, so changing the constant
// means changing those texts too.
constexpr int kMost = GameStats::kMostOfACount;

// Each default lies within its own range. LevelNumberTwo starts at 20, where LevelNumber ends, and
// the 183 of TotalStars equals 61 star slots times 3 stars, so these limits have to move together
// with the slot count.
const IntProperty kIntProperties[] = {
    {"LevelNumber", 0, 0, 20, [](GameStats& s) { return s.LevelNumber(); }, [](GameStats& s, int v) { s.LevelNumber(v); },
     &GameStats::levelNumber},
    {"LevelNumberTwo", 20, 20, 60, [](GameStats& s) { return s.LevelNumberTwo(); },
     [](GameStats& s, int v) { s.LevelNumberTwo(v); }, &GameStats::levelNumberTwo},
    {"CategoryNumber", 1, 1, 2, [](GameStats& s) { return s.CategoryNumber(); }, [](GameStats& s, int v) { s.CategoryNumber(v); },
     &GameStats::categoryNumber},
    {"Cash", 50, 0, kMost, [](GameStats& s) { return s.Cash(); }, [](GameStats& s, int v) { s.Cash(v); }, &GameStats::cash},
    {"Candies", 2, 0, kMost, [](GameStats& s) { return s.Candies(); }, [](GameStats& s, int v) { s.Candies(v); },
     &GameStats::candies},
    {"Lollipop", 1, 0, kMost, [](GameStats& s) { return s.Lollipop(); }, [](GameStats& s, int v) { s.Lollipop(v); },
     &GameStats::lollipop},
    {"TotalStars", 0, 0, 183, [](GameStats& s) { return s.TotalStars(); }, [](GameStats& s, int v) { s.TotalStars(v); },
     &GameStats::totalStars},
    {"MusicVolume", 100, 0, 100, [](GameStats& s) { return s.MusicVolume(); }, [](GameStats& s, int v) { s.MusicVolume(v); },
     &GameStats::musicVolume},
    {"EffectsVolume", 100, 0, 100, [](GameStats& s) { return s.EffectsVolume(); },
     [](GameStats& s, int v) { s.EffectsVolume(v); }, &GameStats::effectsVolume},
};

// Finds a row by a linear search and returns a reference into the constant table, which stays
// valid for the whole run.
const IntProperty& property(const std::string& key) {
    for (const auto& p : kIntProperties)
        if (key == p.key) return p;
    // Throwing makes a mistyped key in a test row fail that test instead of checking some other
    // property.
    throw std::invalid_argument("no property " + key);
}

TEST_F(GameStatsTest, IntegerGettersStoreTheirDefaultWhenMissingAndSettersWriteAtOnce) {
    auto& store = Storage::get();
    for (const auto& p : kIntProperties) {
        SCOPED_TRACE(p.key);
        // -99 is outside every range in the table, so a getter that returned the default but
        // forgot to set the field would be noticed.
        stats.*p.field = -99;
        // Has to come before the first get, because the getter itself creates the key.
        EXPECT_FALSE(store.hasKey(p.key));
        EXPECT_EQ(p.get(stats), p.defaultValue);
        EXPECT_EQ(stats.*p.field, p.defaultValue);
        ASSERT_TRUE(store.hasKey(p.key)) << "the default is written to the store";
        // The fallback -1 is no valid value of any row, so a missing key cannot pass for a stored
        // default.
        EXPECT_EQ(store.getInt(p.key, -1), p.defaultValue);

        p.set(stats, p.highest);
        EXPECT_EQ(stats.*p.field, p.highest);
        EXPECT_EQ(store.getInt(p.key, -1), p.highest);
        // A stored value wins over the default, up to either end of its range.
        for (int stored : {p.lowest, p.highest}) {
            // Written past the object, so its field is now stale and the getter must reload it.
            // For LevelNumberTwo the setter left 60 in the field; with 20 in the store, both the
            // getter and the field must then give 20.
            store.setInt(p.key, stored);
            EXPECT_EQ(p.get(stats), stored);
            EXPECT_EQ(stats.*p.field, stored);
        }
    }
}

TEST_F(GameStatsTest, FlagsAreStoredAsTrueOrFalseText) {
    auto& store = Storage::get();
    EXPECT_TRUE(stats.IsSoundOn());
    // The getter call just above stored this text, since the key was missing until then.
    EXPECT_EQ(store.getString("IsSoundOn"), "True");
    EXPECT_TRUE(stats.IsMusicOn());

    // Full screen is the one flag off by default: a window until the player asks.
    EXPECT_FALSE(stats.FullScreen());
    EXPECT_EQ(store.getString("FullScreen"), "False");
    stats.FullScreen(true);
    EXPECT_TRUE(stats.FullScreen());

    stats.IsMusicOn(false);
    EXPECT_EQ(store.getString("IsMusicOn"), "False");
    // Looks at the field and not the getter, which would reload from the store and so hide a
    // setter that only wrote there.
    EXPECT_FALSE(stats.isMusicOn);
    EXPECT_TRUE(stats.isSoundOn) << "the other flag is untouched";
    EXPECT_EQ(store.getString("IsSoundOn"), "True");

    // Any letter case parses.
    store.setString("IsSoundOn", "fALSE");
    EXPECT_FALSE(stats.IsSoundOn());
    store.setString("IsSoundOn", "tRuE");
    EXPECT_TRUE(stats.IsSoundOn());
}

// The getter has to parse the text completely before it assigns, so that a throw leaves both the
// field and the stored text as they were.
TEST_F(GameStatsTest, AFlagThatIsNeitherTrueNorFalseFailsAndKeepsTheField) {
    auto& store = Storage::get();
    // Only the two words count: "1" is no shorthand for true, and "True " fails because the
    // trailing space is not trimmed away.
    for (const char* text : {"yes", "1", "", "True "}) {
        SCOPED_TRACE(text);
        stats.isSoundOn = true;
        store.setString("IsSoundOn", text);
        try {
            stats.IsSoundOn();
            ADD_FAILURE() << "parsed";
        } catch (const engine::FormatError& e) {
            // The message must name the key, so that the log or error shows which entry is bad. An
            // exception of another type is not caught here and fails the test.
            EXPECT_NE(std::string(e.what()).find("IsSoundOn"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(stats.isSoundOn);
        EXPECT_EQ(store.getString("IsSoundOn"), text) << "the stored text is left alone";
    }
    // A number is not a flag either, and is not quietly taken as the default.
    for (int number : {0, 1}) {
        SCOPED_TRACE(number);
        stats.isSoundOn = true;
        // Replaces the text left by the loop above with an integer entry. Reading the same number
        // back afterwards shows that the getter did not store "True" or "False" over it.
        store.setInt("IsSoundOn", number);
        EXPECT_THROW(stats.IsSoundOn(), engine::FormatError);
        EXPECT_TRUE(stats.isSoundOn);
        EXPECT_EQ(store.getInt("IsSoundOn", -1), number);
    }
}

// An array that is missing, cut short or of the wrong type reads as empty, and the getter then
// falls back to the stars in memory and stores those.
TEST_F(GameStatsTest, LevelStarsGetterStoresTheInMemoryArrayWhenTheStoredOneReadsEmpty) {
    auto& store = Storage::get();
    game_test::stars().assign(GameStats::kLevelStarSlots, 0);
    // One marked slot tells the array in memory apart from a fresh one of zeros.
    game_test::stars()[3] = 2;

    // prepare is run inside the loop and not while the table is built, since each case must damage
    // the good array that the case before it left in the store.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* logged;  // nullptr: nothing logged
    };
    const Case cases[] = {
        {"missing", [&] { store.deleteKey("LevelStars"); }, nullptr},
        // Type byte plus five bytes: not whole elements.
        {"corrupt",
         [&] {
             // Type byte 1 is the right one, but five bytes are one 32-bit element and one byte
             // over.
             store.setString("LevelStars", engine::base64Encode({1, 0, 0, 0, 0, 0}));
         },
         "Corrupt preference file for LevelStars"},
        {"mistyped",
         [&] {
             // Four bytes after the type byte would make one whole element, so here the type alone
             // is wrong.
             store.setString("LevelStars", engine::base64Encode({0, 1, 0, 0, 0}));
         },
         "LevelStars is not a 32-bit integer array (type byte 0, expected 1); it reads as empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture is shared by all cases, and the line logged for the one before would
        // otherwise count for this one.
        log.clear();
        c.prepare();
        std::vector<int> got = stats.LevelStars();
        EXPECT_EQ(got, game_test::stars());
        EXPECT_EQ(got[3], 2);
        // This read comes before the log check on purpose: had the damaged text stayed in the
        // store, reading it could log again.
        EXPECT_EQ(ArrayPacker::getIntArray(store, "LevelStars"), got) << "the in-memory array was stored";
        if (c.logged) EXPECT_TRUE(log.contains(c.logged));
        else EXPECT_TRUE(log.lines().empty());
    }
}

// Text that cannot even be decoded is treated more strictly than the damaged arrays above: '*' is
// not in the Base64 alphabet, so both ways of reading throw, and neither the store nor the array
// in memory may change.
TEST_F(GameStatsTest, LevelStarsTextThatIsNotBase64FailsAndChangesNothing) {
    auto& store = Storage::get();
    store.setString("LevelStars", "not*base64");
    // Writes to a slot without sizing the array first, so it relies on the array having its slots
    // when the test begins.
    game_test::stars()[1] = 3;
    EXPECT_THROW(stats.LevelStars(), engine::FormatError);
    EXPECT_THROW(GameStats::InitilizeStars(game_test::stars()), engine::FormatError);
    EXPECT_EQ(store.getString("LevelStars"), "not*base64");
    EXPECT_EQ(game_test::stars()[1], 3);
}

TEST_F(GameStatsTest, InitilizeStarsTakesTheStoredArrayPaddedToEverySlot) {
    auto& store = Storage::get();
    // Filled with ones so that the zeros expected next must come from InitilizeStars, which
    // overwrites the vector it is given.
    game_test::stars().assign(GameStats::kLevelStarSlots, 1);
    GameStats::InitilizeStars(game_test::stars());
    EXPECT_EQ(game_test::stars(), std::vector<int>(GameStats::kLevelStarSlots, 0)) << "nothing stored: all zero";

    // A save from the time of 40 slots.
    std::vector<int> old(40, 0);
    // The last of the old slots: 3 stars in slot 39 must survive, while slots 40 to 60 are padded
    // with 0.
    old[39] = 3;
    ArrayPacker::setIntArray(store, "LevelStars", old);
    GameStats::InitilizeStars(game_test::stars());
    ASSERT_EQ(game_test::stars().size(), size_t(GameStats::kLevelStarSlots));
    EXPECT_EQ(game_test::stars()[39], 3);
    EXPECT_EQ(game_test::stars()[60], 0);

    // Reading only pads the array in memory; the stored one grows from 40 to 61 entries when the
    // setter saves it.
    stats.LevelStars(game_test::stars());
    EXPECT_EQ(ArrayPacker::getIntArray(store, "LevelStars").size(), size_t(GameStats::kLevelStarSlots));
}

TEST_F(GameStatsTest, AValueTheStoreCannotReadIsNotOverwritten) {
    // The key may well hold the player's coins: writing the default over it would lose them.
    struct FailingReads : engine::MemoryStore {
        // The two answers disagree deliberately: inspect says the entry cannot be read, while
        // hasKey says there is none. A getter that trusted hasKey alone would take the key as
        // missing and write its default.
        engine::StoredValue inspect(const std::string&) const override { return {engine::StoredValue::Kind::Unreadable, 0, ""}; }
        bool hasKey(const std::string&) const override { return false; }
        // Any write during the test is a failure in itself, whatever the getter returns.
        bool setInt(const std::string& key, int value) override {
            ADD_FAILURE() << "wrote " << key << " = " << value;
            return false;
        }
        bool setString(const std::string& key, const std::string& value) override {
            ADD_FAILURE() << "wrote " << key << " = " << value;
            return false;
        }
    };
    // The store is handed over by unique_ptr, so the test keeps no pointer to it and failures are
    // reported from inside its methods.
    Storage::install(std::make_unique<FailingReads>(), true);
    for (const auto& p : kIntProperties) EXPECT_EQ(p.get(stats), p.defaultValue) << p.key;
    EXPECT_TRUE(stats.IsSoundOn());
    EXPECT_TRUE(stats.IsMusicOn());
    game_test::stars()[2] = 3;
    EXPECT_EQ(stats.LevelStars()[2], 3) << "the stars in memory stand";
}

// A save file edited or damaged outside the game: each value is read as the nearest
// valid one or the default, with one line naming the key and what it holds, and the
// file keeps what it holds until the game next saves.
class TamperedSaveTest : public ::testing::Test {
protected:
    // Runs after the members are constructed, so dir exists by now. A failed ASSERT here keeps the
    // test body from running without its save file.
    void SetUp() override { ASSERT_TRUE(Storage::open(dir.path())); }

    // Stores `sqlValue` under key as another program would.
    void plant(const std::string& key, const std::string& sqlValue) {
        // The value is pasted in as SQL, so the caller picks the stored type: 5 is an integer, '5'
        // a text, 2.5 a real number and x'0102' a blob. An earlier row of the same key is
        // replaced.
        exec("INSERT OR REPLACE INTO kv VALUES ('" + key + "', " + sqlValue + ")");
    }

    // A snapshot of the whole table as one string, sorted by key so that two of them can be
    // compared. quote() keeps types apart: the text '999' gives Cash='999'; and the number gives
    // Cash=999; so even a rewrite that only changed the type would show.
    std::string rows() {
        std::string all;
        sqlite3* db = raw();
        sqlite3_exec(
            db, "SELECT key, quote(value) FROM kv ORDER BY key",
            [](void* out, int, char** v, char**) {
                *static_cast<std::string*>(out) += std::string(v[0]) + "=" + v[1] + ";";
                // Anything but 0 would make sqlite3_exec stop after this row.
                return 0;
            },
            &all, nullptr);
        sqlite3_close(db);
        return all;
    }

    game_test::FreshRun run;
    game_test::TempDir dir;
    engine::Scene scene;
    GameStats& stats = *scene.createObject("Stats")->addComponent<GameStats>();

private:
    // A separate connection for each call, which the caller must close. It sees what is in the
    // file and not what the game holds in memory.
    sqlite3* raw() {
        sqlite3* db = nullptr;
        sqlite3_open((dir.path() / "save.db").c_str(), &db);
        return db;
    }
    void exec(const std::string& sql) {
        sqlite3* db = raw();
        // EXPECT and not ASSERT, so that a failing statement still reaches the close below.
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    }
};

TEST_F(TamperedSaveTest, EachValueIsReadWithinItsRangeAndTheFileIsLeftAlone) {
    struct Case {
        const char* key;
        std::string stored;  // as SQL
        int read;
        const char* logged;  // nullptr: nothing
    };
    // Text that parses as a whole number is then clamped like a number: '-20' becomes -20 and
    // reads as 0. What gives no whole number, such as 'abc', 2.5 or a blob, takes the default and
    // is not rounded. 9999999999 does not fit 32 bits and still has to end at the upper limit, not
    // wrap around.
    const Case cases[] = {
        {"Cash", "'999'", 999, "\"Cash\" holds the text \"999\" instead of a number; using 999"},
        {"Cash", "'-20'", 0, "\"Cash\" holds the text \"-20\""},
        {"Candies", "'abc'", 2, "\"Candies\" holds the text \"abc\" instead of a number; using the default 2"},
        {"Candies", "'2'", 2, "\"Candies\" holds the text \"2\" instead of a number; using 2"},
        {"Candies", "'line\nbreak'", 2, "the text \"line\\x0Abreak\""},
        {"Candies", "9999999999", kMost, "\"Candies\" holds 9999999999, outside 0 to 1000000000; using 1000000000"},
        {"Candies", "'99999999999999999999999'", kMost, "\"Candies\" holds the text \"99999999999999999999999\""},
        {"LevelNumber", "1000000", 20, "\"LevelNumber\" holds 1000000, outside 0 to 20; using 20"},
        {"LevelNumber", "-1", 0, "\"LevelNumber\" holds -1"},
        {"Lollipop", "-4", 0, "\"Lollipop\" holds -4, outside 0 to 1000000000; using 0"},
        {"LevelNumberTwo", "-3", 20, "\"LevelNumberTwo\" holds -3, outside 20 to 60; using 20"},
        {"LevelNumberTwo", "61", 60, "\"LevelNumberTwo\" holds 61"},
        {"CategoryNumber", "0", 1, "\"CategoryNumber\" holds 0, outside 1 to 2; using 1"},
        {"CategoryNumber", "3", 2, "\"CategoryNumber\" holds 3"},
        {"TotalStars", "184", 183, "\"TotalStars\" holds 184, outside 0 to 183; using 183"},
        {"MusicVolume", "250", 100, "\"MusicVolume\" holds 250, outside 0 to 100; using 100"},
        {"Cash", "2.5", 50, "\"Cash\" holds the fractional number 2.5 instead of a whole number; using the default 50"},
        {"Cash", "x'0102'", 50, "\"Cash\" holds a block of 2 bytes"},
        {"Cash", "'" + std::string(500, '7') + "'", kMost, "(500 bytes, cut)"},
        // Values inside their ranges are taken quietly.
        {"Cash", "0", 0, nullptr},
        {"Candies", "1000000000", kMost, nullptr},
        {"LevelNumber", "20", 20, nullptr},
        {"LevelNumberTwo", "60", 60, nullptr},
        {"TotalStars", "183", 183, nullptr},
    };
    for (const auto& c : cases) {
        // Cut to 30 characters to keep the 500-digit case out of the trace.
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored.substr(0, 30));
        plant(c.key, c.stored);
        // Taken after planting and before the getter, so any difference later comes from the read.
        const std::string before = rows();
        const IntProperty& p = property(c.key);
        // A new capture for each case, so the count of lines starts at zero.
        engine::LogCapture log;
        EXPECT_EQ(p.get(stats), c.read);
        EXPECT_EQ(stats.*p.field, c.read);
        if (c.logged) {
            // ASSERT, because the lines below index the first entry.
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].text.find(c.logged), std::string::npos) << log.lines()[0].text;
            // The planted line break must appear escaped as \x0A, or one entry would spread over
            // two lines of the log.
            EXPECT_EQ(log.lines()[0].text.find('\n'), std::string::npos) << log.lines()[0].text;
        } else {
            // The message is evaluated only when the check fails, and then there is a first line
            // to index.
            EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
        }
        EXPECT_EQ(rows(), before) << "reading rewrote the file";
    }
    // A save is kept within the bounds a read takes: one more candy on the most there can
    // be saves the most, which the next start reads without a word.
    engine::LogCapture log;
    // The last Candies row planted above was 1000000000, so this passes 1000000001 to the setter,
    // which still fits an int and must be cut back to the limit.
    stats.Candies(stats.Candies() + 1);
    EXPECT_EQ(Storage::get().getInt("Candies"), kMost);
    EXPECT_EQ(stats.candies, kMost);
    EXPECT_EQ(log.count("saving 1000000000"), 1u);
    log.clear();
    EXPECT_EQ(stats.Candies(), kMost);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(TamperedSaveTest, StarArrayIsBroughtToItsSlotsOfZeroToThreeStars) {
    constexpr int kSlots = GameStats::kLevelStarSlots;
    // Fills with 1, which differs both from the 0 used for padding and from the 0 the array in
    // memory starts with, so each source of a slot can be told apart.
    auto withEntries = [](size_t size, std::vector<std::pair<size_t, int>> entries) {
        std::vector<int> v(size, 1);
        for (auto [i, value] : entries) v[i] = value;
        return v;
    };
    struct Case {
        const char* what;
        std::vector<int> stored;
        std::vector<std::pair<size_t, int>> read;  // slot, stars (other slots: 1)
        std::vector<const char*> logged;           // fragments of the one line; empty: nothing logged
    };
    // Entries above 3 become 3 and negative ones 0. With five bad entries the line names the first
    // three and counts the other 2. Of 62 entries the one in slot 61 is dropped, and of 40 entries
    // the missing slots 40 to 60 read as 0.
    const Case cases[] = {
        {"entries out of range",
         withEntries(kSlots, {{3, 1000}, {7, -100}}),
         {{3, 3}, {7, 0}},
         {"\"LevelStars\" holds 1000 in slot 3, -100 in slot 7; using 61 slots of 0 to 3 stars"}},
        {"many entries out of range",
         withEntries(kSlots, {{1, 4}, {2, 5}, {3, 6}, {4, 7}, {5, -1}}),
         {{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 0}},
         {"4 in slot 1, 5 in slot 2, 6 in slot 3, 2 more entries outside 0 to 3"}},
        {"too long", withEntries(kSlots + 1, {{kSlots, 2}}), {}, {"62 entries instead of 61"}},
        {"too short, and an entry out of range",
         withEntries(40, {{39, 9}}),
         {{39, 3}, {40, 0}, {60, 0}},
         {"40 entries instead of 61, 9 in slot 39"}},
        {"all valid", withEntries(kSlots, {{0, 0}, {60, 3}}), {{0, 0}, {60, 3}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ArrayPacker::setIntArray(Storage::get(), "LevelStars", c.stored));
        const std::string before = rows();
        std::vector<int> expected(kSlots, 1);
        // Padding goes in before the listed slots are applied. For 40 stored entries, slots 0 to
        // 39 expect 1 and the rest 0, and then slot 39 is set to 3.
        if (c.stored.size() < size_t(kSlots)) std::fill(expected.begin() + long(c.stored.size()), expected.end(), 0);
        for (auto [i, value] : c.read) expected[i] = value;

        // Both ways of reading must agree. The second meets the same damage as the first only
        // because reading leaves the file alone.
        for (const char* way : {"InitilizeStars", "LevelStars"}) {
            SCOPED_TRACE(way);
            // Back to zeros, so that the result of the first way cannot pass for that of the
            // second.
            game_test::stars().assign(kSlots, 0);
            engine::LogCapture log;
            if (std::string(way) == "InitilizeStars") GameStats::InitilizeStars(game_test::stars());
            else EXPECT_EQ(stats.LevelStars(), expected);
            // Holds for both ways: LevelStars returns the repaired array and also puts it in
            // memory.
            EXPECT_EQ(game_test::stars(), expected);
            if (c.logged.empty()) {
                EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
            } else {
                ASSERT_EQ(log.lines().size(), 1u);
                for (const char* fragment : c.logged)
                    EXPECT_NE(log.lines()[0].text.find(fragment), std::string::npos) << log.lines()[0].text;
            }
            EXPECT_EQ(rows(), before) << "reading rewrote the file";
        }
    }
}

}  // namespace
