#include "engine/storage/MemoryStore.h"

namespace engine {

void MemoryStore::copyTo(KeyValueStore& into) const {
    for (const auto& [key, value] : values_) {
        if (const int* n = std::get_if<int>(&value)) into.setInt(key, *n);
        else into.setString(key, std::get<std::string>(value));
    }
}

bool MemoryStore::hasKey(const std::string& key) const { return values_.count(key) > 0; }

int MemoryStore::getInt(const std::string& key, int defaultValue) const { return readInt(values_, key, defaultValue); }

std::string MemoryStore::getString(const std::string& key, const std::string& defaultValue) const {
    return readString(values_, key, defaultValue);
}

StoredValue MemoryStore::inspect(const std::string& key) const { return readStored(values_, key); }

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
    before_.reset();
}

}  // namespace engine
