#include "progress/GameStats.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/GameTestSupport.h"
#include "engine/base/Log.h"
#include "engine/storage/ArrayPacker.h"
#include "engine/storage/Base64.h"
#include "engine/storage/Storage.h"

namespace {

using engine::ArrayPacker;
using engine::Storage;

class GameStatsTest : public ::testing::Test {
protected:
    game_test::FreshRun run;
    engine::LogCapture log;
    GameStats stats;
};

struct IntProperty {
    const char* key;
    int defaultValue;
    std::function<int(GameStats&)> get;
    std::function<void(GameStats&, int)> set;
    int GameStats::*field;
};

const IntProperty kIntProperties[] = {
    {"LevelNumber", 0, [](GameStats& s) { return s.LevelNumber(); }, [](GameStats& s, int v) { s.LevelNumber(v); },
     &GameStats::levelNumber},
    {"LevelNumberTwo", 20, [](GameStats& s) { return s.LevelNumberTwo(); },
     [](GameStats& s, int v) { s.LevelNumberTwo(v); }, &GameStats::levelNumberTwo},
    {"CategoryNumber", 1, [](GameStats& s) { return s.CategoryNumber(); },
     [](GameStats& s, int v) { s.CategoryNumber(v); }, &GameStats::categoryNumber},
    {"Cash", 50, [](GameStats& s) { return s.Cash(); }, [](GameStats& s, int v) { s.Cash(v); }, &GameStats::cash},
    {"Candies", 2, [](GameStats& s) { return s.Candies(); }, [](GameStats& s, int v) { s.Candies(v); },
     &GameStats::candies},
    {"Lollipop", 1, [](GameStats& s) { return s.Lollipop(); }, [](GameStats& s, int v) { s.Lollipop(v); },
     &GameStats::lollipop},
    {"TotalStars", 0, [](GameStats& s) { return s.TotalStars(); }, [](GameStats& s, int v) { s.TotalStars(v); },
     &GameStats::totalStars},
};

TEST_F(GameStatsTest, IntegerGettersStoreTheirDefaultWhenMissingAndSettersWriteAtOnce) {
    auto& store = Storage::get();
    for (const auto& p : kIntProperties) {
        SCOPED_TRACE(p.key);
        stats.*p.field = -99;
        EXPECT_FALSE(store.hasKey(p.key));
        EXPECT_EQ(p.get(stats), p.defaultValue);
        EXPECT_EQ(stats.*p.field, p.defaultValue);
        ASSERT_TRUE(store.hasKey(p.key)) << "the default is written to the store";
        EXPECT_EQ(store.getInt(p.key, -1), p.defaultValue);

        p.set(stats, 1234);
        EXPECT_EQ(stats.*p.field, 1234);
        EXPECT_EQ(store.getInt(p.key, -1), 1234);
        // A stored value wins over the default.
        store.setInt(p.key, 77);
        EXPECT_EQ(p.get(stats), 77);
        EXPECT_EQ(stats.*p.field, 77);
    }
}

TEST_F(GameStatsTest, FlagsAreStoredAsTrueOrFalseText) {
    auto& store = Storage::get();
    EXPECT_TRUE(stats.IsSoundOn());
    EXPECT_EQ(store.getString("IsSoundOn"), "True");
    EXPECT_TRUE(stats.IsMusicOn());

    stats.IsMusicOn(false);
    EXPECT_EQ(store.getString("IsMusicOn"), "False");
    EXPECT_FALSE(stats.isMusicOn);
    EXPECT_TRUE(stats.isSoundOn) << "the other flag is untouched";
    EXPECT_EQ(store.getString("IsSoundOn"), "True");

    // Any letter case parses.
    store.setString("IsSoundOn", "fALSE");
    EXPECT_FALSE(stats.IsSoundOn());
    store.setString("IsSoundOn", "tRuE");
    EXPECT_TRUE(stats.IsSoundOn());
}

TEST_F(GameStatsTest, AFlagThatIsNeitherTrueNorFalseFailsAndKeepsTheField) {
    auto& store = Storage::get();
    for (const char* text : {"yes", "1", "", "True "}) {
        SCOPED_TRACE(text);
        stats.isSoundOn = true;
        store.setString("IsSoundOn", text);
        try {
            stats.IsSoundOn();
            ADD_FAILURE() << "parsed";
        } catch (const engine::FormatError& e) {
            EXPECT_NE(std::string(e.what()).find("IsSoundOn"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(stats.isSoundOn);
        EXPECT_EQ(store.getString("IsSoundOn"), text) << "the stored text is left alone";
    }
}

TEST_F(GameStatsTest, LevelStarsGetterStoresTheInMemoryArrayWhenTheStoredOneReadsEmpty) {
    auto& store = Storage::get();
    GameStats::levelStars.assign(GameStats::kLevelStarSlots, 0);
    GameStats::levelStars[3] = 2;

    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* logged;  // nullptr: nothing logged
    };
    const Case cases[] = {
        {"missing", [&] { store.deleteKey("LevelStars"); }, nullptr},
        // Type byte plus five bytes: not whole elements.
        {"corrupt", [&] { store.setString("LevelStars", engine::base64Encode({1, 0, 0, 0, 0, 0})); },
         "Corrupt preference file for LevelStars"},
        {"mistyped", [&] { store.setString("LevelStars", engine::base64Encode({0, 1, 0, 0, 0})); },
         "LevelStars is not a 32-bit integer array (type byte 0, expected 1); it reads as empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        c.prepare();
        std::vector<int> got = stats.LevelStars();
        EXPECT_EQ(got, GameStats::levelStars);
        EXPECT_EQ(got[3], 2);
        EXPECT_EQ(ArrayPacker::getIntArray(store, "LevelStars"), got) << "the in-memory array was stored";
        if (c.logged) EXPECT_TRUE(log.contains(c.logged));
        else EXPECT_TRUE(log.lines().empty());
    }
}

TEST_F(GameStatsTest, LevelStarsTextThatIsNotBase64FailsAndChangesNothing) {
    auto& store = Storage::get();
    store.setString("LevelStars", "not*base64");
    GameStats::levelStars[1] = 3;
    EXPECT_THROW(stats.LevelStars(), engine::FormatError);
    EXPECT_THROW(GameStats::InitilizeStars(), engine::FormatError);
    EXPECT_EQ(store.getString("LevelStars"), "not*base64");
    EXPECT_EQ(GameStats::levelStars[1], 3);
}

TEST_F(GameStatsTest, InitilizeStarsTakesTheStoredArrayPaddedToEverySlot) {
    auto& store = Storage::get();
    GameStats::levelStars.assign(GameStats::kLevelStarSlots, 1);
    GameStats::InitilizeStars();
    EXPECT_EQ(GameStats::levelStars, std::vector<int>(GameStats::kLevelStarSlots, 0)) << "nothing stored: all zero";

    // A save from the time of 40 slots.
    std::vector<int> old(40, 0);
    old[39] = 3;
    ArrayPacker::setIntArray(store, "LevelStars", old);
    GameStats::InitilizeStars();
    ASSERT_EQ(GameStats::levelStars.size(), size_t(GameStats::kLevelStarSlots));
    EXPECT_EQ(GameStats::levelStars[39], 3);
    EXPECT_EQ(GameStats::levelStars[60], 0);

    stats.LevelStars(GameStats::levelStars);
    EXPECT_EQ(ArrayPacker::getIntArray(store, "LevelStars").size(), size_t(GameStats::kLevelStarSlots));
}

}  // namespace
