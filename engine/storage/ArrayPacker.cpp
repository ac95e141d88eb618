/*
 * Stores a list of 32-bit integers as one base64 string in a key-value store and reads it back.
 * The block is a type byte followed by four bytes for each value, lowest byte first, and both
 * methods have to agree on that layout.
 */
#include "engine/storage/ArrayPacker.h"

#include "engine/base/Log.h"

namespace engine {

bool ArrayPacker::setIntArray(KeyValueStore& store, const std::string& key, const std::vector<int32_t>& values) {
    std::vector<uint8_t> bytes;
    bytes.reserve(1 + 4 * values.size());
    bytes.push_back(kInt32Type);
    for (int32_t v : values) {
        auto u = static_cast<uint32_t>(v);
        // 258 is written as 2, 1, 0, 0.
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(u >> shift));
    }
    return store.setString(key, base64Encode(bytes));
}

std::vector<int32_t> ArrayPacker::getIntArray(const KeyValueStore& store, const std::string& key) {
    if (!store.hasKey(key)) return {};

    std::vector<uint8_t> bytes;
    try {
        bytes = base64Decode(store.getString(key));
    } catch (const FormatError& e) {
        // Bad base64 throws, with the key added to the message; a wrong length or type is logged
        // and reads as empty.
        throw FormatError("Stored value of " + key + ": " + e.what());
    }

    // Also catches an empty block, which has not even the type byte.
    if (bytes.empty() || (bytes.size() - 1) % 4 != 0) {
        logError("Corrupt preference file for " + key);
        return {};
    }
    if (bytes[0] != kInt32Type) {
        logError(key + " is not a 32-bit integer array (type byte " + std::to_string(bytes[0]) + ", expected " +
                 std::to_string(kInt32Type) + "); it reads as empty");
        return {};
    }

    std::vector<int32_t> values((bytes.size() - 1) / 4);
    for (size_t i = 0; i < values.size(); ++i) {
        const uint8_t* b = &bytes[1 + 4 * i];
        // Widened before shifting, since a byte would promote to signed int and overflow at 24
        // bits.
        uint32_t u = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        values[i] = static_cast<int32_t>(u);
    }
    return values;
}

}  // namespace engine
