#include "engine/storage/MemoryStore.h"

namespace engine {

bool MemoryStore::hasKey(const std::string& key) const { return values_.count(key) > 0; }

int MemoryStore::getInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

std::string MemoryStore::getString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

bool MemoryStore::setInt(const std::string& key, int value) {
    values_[key] = value;
    return true;
}

bool MemoryStore::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    return true;
}

bool MemoryStore::deleteKey(const std::string& key) {
    values_.erase(key);
    return true;
}

}  // namespace engine
