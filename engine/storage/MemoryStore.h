#pragma once
// A store that lives as long as the process: for tests, and for a session
// whose save file cannot be used.
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "engine/storage/KeyValueStore.h"

namespace engine {

class MemoryStore : public KeyValueStore {
public:
    bool hasKey(const std::string& key) const override;
    int getInt(const std::string& key, int defaultValue = 0) const override;
    std::string getString(const std::string& key, const std::string& defaultValue = "") const override;
    StoredValue inspect(const std::string& key) const override;
    bool setInt(const std::string& key, int value) override;
    bool setString(const std::string& key, const std::string& value) override;
    bool deleteKey(const std::string& key) override;
    // Writes every key with its value into another store (the save a game left behind,
    // found by the next start of it).
    void copyTo(KeyValueStore& into) const;

protected:
    bool startTransaction() override;
    bool commitTransaction() override;
    void rollbackTransaction() override;

private:
    using Values = std::map<std::string, std::variant<int, std::string>, std::less<>>;
    Values values_;
    // The values as they were when the open batch began.
    std::optional<Values> before_;
};

}  // namespace engine
