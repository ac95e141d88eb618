/*
 * Decides at start whether the running program may write to the store in force. The stored version
 * is parsed into numbers and compared; then either the key is brought up to date or the store is
 * moved into a view that takes its place. The view lays this session's writes over the store
 * beneath: reads look in the overlay first, while writes and batches touch only the overlay. The
 * check belongs before the session's other writes, since those made earlier have already gone to
 * the store itself.
 */
#include "engine/storage/SaveVersion.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/base/InForce.h"
#include "engine/base/Log.h"
#include "engine/storage/Storage.h"

namespace engine {
namespace {

// "1.12.3+g0abc" → {1, 12, 3}; nothing when it does not start as a version.
std::optional<std::vector<long>> versionNumbers(const std::string& text) {
    std::vector<long> parts;
    const char* p = text.data();
    const char* end = p + text.size();
    while (true) {
        long n = 0;
        auto [next, ec] = std::from_chars(p, end, n);
        // Each part needs a number that fits a long, so an empty text, "1." and "1..2" give
        // nothing. from_chars accepts a minus sign, hence the test for negatives.
        if (ec != std::errc() || n < 0) return std::nullopt;
        parts.push_back(n);
        p = next;
        if (p == end || *p == '+' || *p == '-') break;
        if (*p != '.') return std::nullopt;
        ++p;
    }
    return parts;
}

// Compares number by number, so 1.12 is newer than 1.9. The shorter list is filled with zeros,
// which makes 1.2 equal to 1.2.0.
int compare(std::vector<long> a, std::vector<long> b) {
    const size_t n = std::max(a.size(), b.size());
    a.resize(n, 0);
    b.resize(n, 0);
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

class ReadOnlyView : public KeyValueStore {
public:
    explicit ReadOnlyView(std::unique_ptr<KeyValueStore> base) : base_(std::move(base)) {}

    bool hasKey(const std::string& key) const override { return inspect(key).kind != StoredValue::Kind::Missing; }
    int getInt(const std::string& key, int defaultValue) const override {
        auto v = inspect(key);
        // The store beneath may report an integer wider than an int; the range is checked before
        // the cast so that such a value gives the default instead of a cut-off number.
        return v.kind == StoredValue::Kind::Integer && v.integer >= INT32_MIN && v.integer <= INT32_MAX ? int(v.integer)
                                                                                                        : defaultValue;
    }
    std::string getString(const std::string& key, const std::string& defaultValue) const override {
        auto v = inspect(key);
        return v.kind == StoredValue::Kind::Text ? v.text : defaultValue;
    }
    StoredValue inspect(const std::string& key) const override {
        if (auto it = written_.find(key); it != written_.end()) return it->second;
        return base_->inspect(key);
    }
    bool setInt(const std::string& key, int value) override { return put(key, {StoredValue::Kind::Integer, value, {}}); }
    bool setString(const std::string& key, const std::string& value) override {
        return put(key, {StoredValue::Kind::Text, 0, value});
    }
    // Records a Missing value instead of erasing the entry, otherwise the value in the store
    // beneath would show through again.
    bool deleteKey(const std::string& key) override { return put(key, {}); }

protected:
    bool startTransaction() override {
        // Copying the overlay is enough, as the store beneath is not changed by a batch.
        before_ = written_;
        return true;
    }
    bool commitTransaction() override {
        before_.reset();
        return true;
    }
    void rollbackTransaction() override {
        if (before_) written_ = std::move(*before_);
        before_.reset();
    }

private:
    bool put(const std::string& key, StoredValue v) {
        if (batchRefusesWrites()) return false;
        written_[key] = std::move(v);
        return true;
    }

    std::unique_ptr<KeyValueStore> base_;
    std::map<std::string, StoredValue> written_;  // a Missing value: deleted this session
    std::optional<std::map<std::string, StoredValue>> before_;
};

}  // namespace

SaveAge saveAge(const StoredValue& stored, const std::string& running) {
    if (stored.kind == StoredValue::Kind::Missing) return SaveAge::Missing;
    if (stored.kind != StoredValue::Kind::Text) return SaveAge::Unreadable;
    auto saved = versionNumbers(stored.text);
    auto ours = versionNumbers(running);
    // Tested before the running version, so a damaged key counts as Unreadable even when the
    // program has no version of its own.
    if (!saved) return SaveAge::Unreadable;
    if (!ours) return SaveAge::Same;  // a program without a version claims nothing
    int c = compare(*saved, *ours);
    return c < 0 ? SaveAge::Older : c > 0 ? SaveAge::Newer : SaveAge::Same;
}

std::unique_ptr<KeyValueStore> readOnlyView(std::unique_ptr<KeyValueStore> store) {
    return std::make_unique<ReadOnlyView>(std::move(store));
}

bool checkSaveVersion(const std::string& running) {
    KeyValueStore& store = Storage::get();
    const StoredValue stored = store.inspect(kSaveVersionKey);
    switch (saveAge(stored, running)) {
        case SaveAge::Missing:
        case SaveAge::Older:
            if (!store.setString(kSaveVersionKey, running)) logWarning(std::string("could not save \"") + kSaveVersionKey + "\"");
            return true;
        case SaveAge::Same:
            // The commit of this build, for whoever reads the save next.
            if (stored.text != running) store.setString(kSaveVersionKey, running);
            return true;
        case SaveAge::Newer:
        case SaveAge::Unreadable: break;
    }
    const std::string why = saveAge(stored, running) == SaveAge::Newer
                                ? "was written by version " + stored.text + ", newer than this game's " + running
                                : std::string("holds no version this game knows under \"") + kSaveVersionKey + "\"";
    logWarning("the save " + why + ": it is opened read-only and nothing of this session is saved");
    StorageState& state = InForce<StorageState>::get();
    // The view must own the store it reads through. Until install puts the view in force
    // state.store is empty, so nothing may use the storage between these steps.
    auto base = std::move(state.store);
    Storage::install(readOnlyView(std::move(base)), false);
    return false;
}

}  // namespace engine
