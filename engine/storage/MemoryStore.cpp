/*
 * Keeps the values in a map and supports batches by copying that map whole. Writes go straight
 * into the live map, so reads inside a batch see them at once. The copy taken at the outermost
 * begin is put back on rollback and dropped on commit.
 */
#include "engine/storage/MemoryStore.h"

namespace engine {

// Keys that only the target has stay there. The results of the writes are not looked at, so a
// caller that wants all or nothing opens a batch on the target and checks its commit.
void MemoryStore::copyTo(KeyValueStore& into) const {
    for (const auto& [key, value] : values_) {
        if (const int* n = std::get_if<int>(&value)) into.setInt(key, *n);
        else into.setString(key, std::get<std::string>(value));
    }
}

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

StoredValue MemoryStore::inspect(const std::string& key) const {
    StoredValue found;
    auto it = values_.find(key);
    if (it == values_.end()) return found;
    if (const int* n = std::get_if<int>(&it->second)) {
        found.kind = StoredValue::Kind::Integer;
        found.integer = *n;
    } else {
        found.kind = StoredValue::Kind::Text;
        found.text = std::get<std::string>(it->second);
    }
    return found;
}

bool MemoryStore::setInt(const std::string& key, int value) {
    if (batchRefusesWrites()) return false;
    values_[key] = value;
    return true;
}

bool MemoryStore::setString(const std::string& key, const std::string& value) {
    if (batchRefusesWrites()) return false;
    values_[key] = value;
    return true;
}

bool MemoryStore::deleteKey(const std::string& key) {
    if (batchRefusesWrites()) return false;
    values_.erase(key);
    return true;
}

bool MemoryStore::startTransaction() {
    before_ = values_;
    return true;
}

bool MemoryStore::commitTransaction() {
    before_.reset();
    return true;
}

void MemoryStore::rollbackTransaction() {
    if (before_) values_ = std::move(*before_);
    // Moving the map out leaves the optional still engaged, so it has to be cleared by hand.
    before_.reset();
}

}  // namespace engine
