#pragma once
// Whole-number arrays kept as one text value: a type byte (1 = 32-bit signed)
// followed by each element as four bytes, least significant first, the block
// written as standard Base64. The byte order is fixed so that a save moves
// between machines unchanged.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/storage/Base64.h"
#include "engine/storage/KeyValueStore.h"

namespace engine {

class ArrayPacker {
public:
    // False when the store refuses the write.
    static bool setIntArray(KeyValueStore& store, const std::string& key, const std::vector<int32_t>& values);

    // Empty when the key is missing (nothing logged), or when the stored block
    // has the wrong length or type (an error is logged). Throws FormatError,
    // naming the key, when the stored text is not valid Base64.
    static std::vector<int32_t> getIntArray(const KeyValueStore& store, const std::string& key);

    static constexpr uint8_t kInt32Type = 1;
};

}  // namespace engine
