#pragma once
// The values of a store that keeps them all in memory (the memory store, the browser's
// copy of its local storage), and their reads: a key of the other kind reads as absent.
#include <map>
#include <string>
#include <variant>

#include "engine/storage/KeyValueStore.h"

namespace engine {

using StoredValues = std::map<std::string, std::variant<int, std::string>, std::less<>>;

int readInt(const StoredValues& values, const std::string& key, int defaultValue);
std::string readString(const StoredValues& values, const std::string& key, const std::string& defaultValue);
// The value as inspect() tells it; Kind::Missing when the key is not there.
StoredValue readStored(const StoredValues& values, const std::string& key);

}  // namespace engine
