#pragma once
// The save in the browser: the page's local storage, one entry per key under the
// program's save-folder name ("FOLDER/Cash"), the value as JSON so a number stays a
// number and a text a text (42, "QUINN"). Everything is also held in memory: a private
// window that refuses storage, or a quota that fills up, leaves the game playing on
// memory, said once on the console.
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/storage/KeyValueStore.h"
#include "engine/storage/StoredValues.h"

namespace engine::web {

class WebStore : public KeyValueStore {
public:
    // Reads what is kept under prefix + "/"; persistent() says whether the browser lets it keep more.
    explicit WebStore(std::string prefix);

    bool hasKey(const std::string& key) const override;
    int getInt(const std::string& key, int defaultValue = 0) const override;
    std::string getString(const std::string& key, const std::string& defaultValue = "") const override;
    bool setInt(const std::string& key, int value) override;
    bool setString(const std::string& key, const std::string& value) override;
    bool deleteKey(const std::string& key) override;
    StoredValue inspect(const std::string& key) const override;

    bool persistent() const { return persistent_; }

    // A stored value as it is kept, and back; nothing when the text is not one.
    static std::string encode(const std::variant<int, std::string>& value);
    static bool decode(const std::string& text, std::variant<int, std::string>* value);

protected:
    // A batch's writes are seen at once in memory and go to local storage together at
    // its commit, in one step of the page's single thread.
    bool startTransaction() override;
    bool commitTransaction() override;
    void rollbackTransaction() override;

private:
    using Value = std::variant<int, std::string>;
    bool set(const std::string& key, Value value);
    // Writes one entry through to local storage (nothing: remove it); false when refused.
    bool writeThrough(const std::string& key, const std::optional<Value>& value);
    void storageFull(const std::string& key);
    void fallBackToMemory(const std::string& why);

    std::string prefix_;
    bool persistent_ = false;
    StoredValues values_;
    // Entries found in local storage that are no saved value, as found.
    std::map<std::string, std::string, std::less<>> others_;
    // The batch under way: what memory held before it, and the keys it touched.
    std::optional<StoredValues> before_;
    std::vector<std::string> touched_;
};

}  // namespace engine::web
