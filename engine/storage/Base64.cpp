/*
 * Turns bytes into Base64 text and back through a 24-bit number: three bytes fill it and four
 * 6-bit indexes come out, or the reverse. The decoding table is built from the encoding alphabet
 * at compile time, so the two cannot drift apart. Whatever the decoder refuses goes through one
 * helper that throws, so a caller gets the whole block or nothing.
 */
#include "engine/storage/Base64.h"

#include <array>

namespace engine {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t kInvalid = -1;
// Kept apart from kInvalid so that the decoder can tell '=' from a foreign character; both are
// negative, outside the indexes 0 to 63.
constexpr int8_t kPad = -2;

constexpr std::array<int8_t, 256> makeReverse() {
    std::array<int8_t, 256> table{};
    for (auto& v : table) v = kInvalid;
    for (int i = 0; i < 64; ++i) table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    table[static_cast<uint8_t>('=')] = kPad;
    return table;
}
constexpr std::array<int8_t, 256> kReverse = makeReverse();

// Quotes a visible ASCII character and spells out the rest in hex, so a line break shows as "byte
// 0x0A" and cannot split a log line.
std::string describe(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x21 && u < 0x7f) return std::string("'") + c + "'";
    static const char hex[] = "0123456789ABCDEF";
    return std::string("byte 0x") + hex[u >> 4] + hex[u & 0xf];
}

[[noreturn]] void fail(const std::string& what) { throw FormatError("invalid Base64: " + what); }

}  // namespace

std::string base64Encode(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t n = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest == 1) {
        // The byte 0x4D gives n = 0x4D0000, indexes 19 and 16, hence "TQ==".
        uint32_t n = uint32_t(bytes[i]) << 16;
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        uint32_t n = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8;
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::vector<uint8_t> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) fail("length " + std::to_string(text.size()) + " is not a multiple of 4");

    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t q = 0; q < text.size(); q += 4) {
        const bool last = q + 4 == text.size();
        int8_t v[4];
        int pads = 0;
        for (size_t k = 0; k < 4; ++k) {
            char c = text[q + k];
            v[k] = kReverse[static_cast<uint8_t>(c)];
            if (v[k] == kInvalid) fail(describe(c) + " at position " + std::to_string(q + k));
            if (v[k] == kPad) {
                // '=' may only close the final group, and only in its last one or two places.
                if (!last || k < 2) fail("'=' at position " + std::to_string(q + k));
                ++pads;
                // The marker -2 would set high bits in n once widened to unsigned.
                v[k] = 0;
            } else if (pads > 0) {
                fail(describe(c) + " after '=' at position " + std::to_string(q + k));
            }
        }
        // "TQ==" gives 0x4D0000 and yields one byte; "TR==" gives 0x4D1000, whose low 16 bits are
        // not zero, and is refused.
        uint32_t n = uint32_t(v[0]) << 18 | uint32_t(v[1]) << 12 | uint32_t(v[2]) << 6 | uint32_t(v[3]);
        // Bits that the padding drops must be zero, otherwise two texts would mean the same bytes.
        if ((pads == 1 && (n & 0xff) != 0) || (pads == 2 && (n & 0xffff) != 0)) fail("non-zero padding bits in the last group");
        out.push_back(static_cast<uint8_t>(n >> 16));
        if (pads < 2) out.push_back(static_cast<uint8_t>(n >> 8));
        if (pads < 1) out.push_back(static_cast<uint8_t>(n));
    }
    return out;
}

}  // namespace engine
