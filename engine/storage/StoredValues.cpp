/*
 * Typed reads over a map whose values are either an int or a string. Lookups go through find(), so
 * reading never inserts a key. A missing key and a value of the other kind both give the caller's
 * default, while readStored() reports whichever kind is there.
 */
#include "engine/storage/StoredValues.h"

namespace engine {

int readInt(const StoredValues& values, const std::string& key, int defaultValue) {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

std::string readString(const StoredValues& values, const std::string& key, const std::string& defaultValue) {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

StoredValue readStored(const StoredValues& values, const std::string& key) {
    StoredValue found;
    auto it = values.find(key);
    if (it == values.end()) return found;
    if (const int* n = std::get_if<int>(&it->second)) {
        found.kind = StoredValue::Kind::Integer;
        found.integer = *n;
    } else {
        found.kind = StoredValue::Kind::Text;
        // With int ruled out, the string is the only alternative left.
        found.text = std::get<std::string>(it->second);
    }
    return found;
}

}  // namespace engine
