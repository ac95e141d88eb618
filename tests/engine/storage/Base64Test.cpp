/*
 * Checks base64Encode and base64Decode against each other and against fixed text. Decoding is
 * strict: it accepts just the form that encoding writes, and throws FormatError with the position
 * of a bad character.
 */
#include "engine/storage/Base64.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    struct Case {
        const char* plain;
        const char* encoded;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(base64Encode(bytesOf(c.plain)), c.encoded);
        EXPECT_EQ(base64Decode(c.encoded), bytesOf(c.plain));
    }
}

TEST(Base64, RoundTripsEveryByteValueWithTheStandardAlphabet) {
    std::vector<uint8_t> all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<uint8_t>(i));
    // These lengths leave remainders 2, 0 and 1 when divided by 3, so the text ends with one, no
    // and two '='.
    for (size_t len : {254u, 255u, 256u}) {
        std::vector<uint8_t> bytes(all.begin(), all.begin() + static_cast<long>(len));
        std::string text = base64Encode(bytes);
        EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="), std::string::npos);
        EXPECT_EQ(base64Decode(text), bytes);
    }
    // The bits split into 62, 63 and 60, which reaches both symbols of the alphabet, '+' and '/'.
    EXPECT_EQ(base64Encode({0xfb, 0xff}), "+/8=");
}

TEST(Base64, RejectsTextThatEncodeWouldNeverWrite) {
    // The nul case passes its length, as a plain literal would end at "Zm". In "Zm9=" the '9' is
    // 61, binary 111101, and its low two bits belong to no byte, so they must be zero.
    struct Case {
        const char* why;
        std::string text;
    } cases[] = {
        {"length not a multiple of 4", "Zg="},
        {"padding left out", "Zm9vYg"},
        {"line break", "Zm9v\nYmFy"},
        {"trailing line break", "Zm9v\n"},
        {"space", "Zm 9"},
        {"url-safe alphabet", "Zm9-"},
        {"url-safe alphabet", "Zm9_"},
        {"non-ascii byte", "\xC3\xA9Zm"},
        {"nul byte", std::string("Zm\0v", 4)},
        {"only padding", "===="},
        {"padding in the second place", "Z==="},
        {"padding before the last group", "Zg==Zm9v"},
        {"letter after padding", "Zm=v"},
        {"non-zero bits under one '='", "Zm9="},
        {"non-zero bits under two '='", "Zh=="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_THROW(base64Decode(c.text), FormatError);
    }
}

TEST(Base64, ErrorSaysWhereTheTextGoesWrong) {
    try {
        // Four characters long, so the length is valid and the '#' itself is what fails; positions
        // count from 0.
        base64Decode("AQ#A");
        FAIL() << "decoded a '#'";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("'#' at position 2"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace engine
