/*
 * Pins down how an int array is kept under one key: a type byte of 1, then four little-endian
 * bytes per element, all as base64 text. Tests either write with setIntArray and look at the
 * stored text, or plant a value in a MemoryStore and read it with getIntArray. A missing key reads
 * as empty in silence, decodable bytes of the wrong shape read as empty with one logged error, and
 * text that is not base64 throws FormatError.
 */
#include "engine/storage/ArrayPacker.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/base/Log.h"
#include "engine/storage/MemoryStore.h"

namespace engine {
namespace {

const std::string kKey = "LevelStars";

std::vector<uint8_t> storedBytes(const KeyValueStore& store) { return base64Decode(store.getString(kKey)); }

TEST(ArrayPacker, StoresTypeByteThenLittleEndianElements) {
    MemoryStore store;
    ASSERT_TRUE(ArrayPacker::setIntArray(store, kKey, {1, -1, 256}));
    // Three elements make 1 + 3 * 4 = 13 bytes, which need five base64 groups, the last padded
    // with two '='.
    EXPECT_EQ(store.getString(kKey), "AQEAAAD/////AAEAAA==");
    EXPECT_EQ(storedBytes(store),
              (std::vector<uint8_t>{0x01, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 0x00, 0x00}));
    EXPECT_EQ(ArrayPacker::getIntArray(store, kKey), (std::vector<int32_t>{1, -1, 256}));
}

TEST(ArrayPacker, EmptyArrayIsTheTypeByteAlone) {
    MemoryStore store;
    LogCapture log;
    ASSERT_TRUE(ArrayPacker::setIntArray(store, kKey, {}));
    EXPECT_EQ(store.getString(kKey), "AQ==");
    EXPECT_TRUE(ArrayPacker::getIntArray(store, kKey).empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST(ArrayPacker, RoundTripsExtremesAndLongArrays) {
    MemoryStore store;
    std::vector<int32_t> values = {INT32_MIN, INT32_MAX, 0, -256, 0x01020304};
    for (int i = 0; i < 40; ++i) values.push_back(i % 4);
    ASSERT_TRUE(ArrayPacker::setIntArray(store, kKey, values));
    EXPECT_EQ(ArrayPacker::getIntArray(store, kKey), values);
    auto bytes = storedBytes(store);
    // The 45 values take 181 bytes, and the fifth, 0x01020304, starts at 1 + 4 * 4 = 17.
    ASSERT_EQ(bytes.size(), 1 + 4 * values.size());
    // 0x01020304 comes out lowest byte first whatever this machine's order is.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 17, bytes.begin() + 21), (std::vector<uint8_t>{4, 3, 2, 1}));
}

TEST(ArrayPacker, MissingKeyReadsEmptyAndLogsNothing) {
    MemoryStore store;
    LogCapture log;
    EXPECT_TRUE(ArrayPacker::getIntArray(store, kKey).empty());
    EXPECT_TRUE(log.lines().empty());
    // Reading must not create the key.
    EXPECT_FALSE(store.hasKey(kKey));
}

TEST(ArrayPacker, BadBlockReadsEmptyWithOneError) {
    const std::string corrupt = "Corrupt preference file for LevelStars";
    auto mistyped = [](int typeByte) {
        return "LevelStars is not a 32-bit integer array (type byte " + std::to_string(typeByte) +
               ", expected 1); it reads as empty";
    };
    // Length and type are separate checks: five bytes after the type byte are not whole elements,
    // while a lone type byte 0 has a valid length for no elements and is still reported as
    // mistyped.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
    } cases[] = {
        {"type byte and 5 bytes", {1, 2, 3, 4, 5, 6}, corrupt},
        {"type byte and 1 byte", {1, 2}, corrupt},
        {"no bytes at all", {}, corrupt},
        {"type byte 0", {0, 1, 0, 0, 0}, mistyped(0)},
        {"type byte 2", {2, 1, 0, 0, 0}, mistyped(2)},
        {"type byte 0, nothing else", {0}, mistyped(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryStore store;
        const std::string text = base64Encode(c.bytes);
        store.setString(kKey, text);
        // Capture starts after the write, so the single line counted below comes from the read.
        LogCapture log;
        EXPECT_TRUE(ArrayPacker::getIntArray(store, kKey).empty());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_EQ(log.lines()[0].text, c.message);
        EXPECT_EQ(store.getString(kKey), text);
    }
}

TEST(ArrayPacker, NumberUnderTheKeyIsACorruptArray) {
    MemoryStore store;
    store.setInt(kKey, 3);
    LogCapture log;
    // The key exists but holds an integer, so this is reported as corruption and not passed over
    // like a missing key.
    EXPECT_TRUE(ArrayPacker::getIntArray(store, kKey).empty());
    EXPECT_EQ(log.count("Corrupt preference file for LevelStars"), 1u);
}

TEST(ArrayPacker, TextThatIsNotBase64FailsTheReadAndChangesNothing) {
    // Covers short or absent padding, a space, a line break, the url-safe alphabet, padding before
    // the end, and "AR==", whose unused low bits are not zero.
    const std::string cases[] = {"AQEAAAD/////AAEAAA=",  "AQEAAAD/////AAEAAA", "AQEA AAD/////AAEAAA==", "AQEAAAD/////\nAAEAAA==",
                                 "AQEAAAD_____AAEAAA==", "AQ==AQ==",           "not base64!",           "AR=="};
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        MemoryStore store;
        store.setString(kKey, text);
        store.setInt("Cash", 50);
        LogCapture log;
        try {
            ArrayPacker::getIntArray(store, kKey);
            // Records the failure without leaving the test, so the checks on the store below still
            // run.
            ADD_FAILURE() << "read succeeded";
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(kKey), std::string::npos) << e.what();
        }
        EXPECT_EQ(store.getString(kKey), text);
        EXPECT_EQ(store.getInt("Cash"), 50);
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST(ArrayPacker, ReportsAStoreThatRefusesTheWrite) {
    // Only setString is overridden, so the refusal has to travel back through setIntArray's
    // result.
    struct RefusingStore : MemoryStore {
        bool setString(const std::string&, const std::string&) override { return false; }
    } store;
    EXPECT_FALSE(ArrayPacker::setIntArray(store, kKey, {1, 2, 3}));
    EXPECT_FALSE(store.hasKey(kKey));
}

}  // namespace
}  // namespace engine
