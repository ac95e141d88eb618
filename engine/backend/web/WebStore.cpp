/*
 * Keeps the save in memory and mirrors it to the browser's local storage. The constructor loads
 * the entries under the prefix into values_, and reads are answered from memory alone. Outside a
 * batch, a write changes memory and then goes straight through to local storage; inside one, its
 * key is noted in touched_ and the commit writes it. Once persistent_ is false, changes stay in
 * memory. Storage::open, at the end, picks the prefix and installs the store.
 */
#include "engine/backend/web/WebStore.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/backend/web/Js.h"
#include "engine/content/JsonText.h"
#include "engine/base/Log.h"
#include "engine/storage/Storage.h"

namespace engine::web {

std::string WebStore::encode(const std::variant<int, std::string>& value) {
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    // The quotes added here keep the text "42" apart from the number 42 when decode reads it back.
    // Bytes that are not valid UTF-8 are replaced, where the default handler would throw.
    return nlohmann::json(std::get<std::string>(value)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool WebStore::decode(const std::string& text, std::variant<int, std::string>* value) {
    nlohmann::json j = engine::readJsonOrDiscarded(text);
    if (j.is_string()) {
        *value = j.get<std::string>();
        return true;
    }
    if (j.is_number_integer()) {
        auto n = j.get<long long>();
        // JSON integers can be wider than int: 3000000000 is refused here instead of being cut to
        // a different number.
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
        *value = int(n);
        return true;
    }
    // Fractions, booleans, null, arrays, objects and unparsable text all end here, with *value
    // untouched.
    return false;
}

WebStore::WebStore(std::string prefix) : prefix_(std::move(prefix) + "/") {
    if (!trw_store_usable()) {
        fallBackToMemory("the browser keeps no local storage for this page (a private window, or storage turned off)");
        return;
    }
    persistent_ = true;
    char* keys = trw_store_keys(prefix_.c_str());
    if (!keys) return;
    // Keys come NUL-separated, ending in an empty one.
    for (const char* k = keys; *k; k += std::strlen(k) + 1) {
        std::string full = k;
        char* raw = trw_store_get(full.c_str());
        if (!raw) continue;
        std::variant<int, std::string> v;
        // Keys arrive with the prefix, so "save/Cash" is held in memory as "Cash"; writeThrough
        // puts the prefix back.
        std::string key = full.substr(prefix_.size());
        if (decode(raw, &v)) {
            values_[key] = std::move(v);
        } else {
            // Kept as raw text so that inspect can still show it, while getInt and getString,
            // which look only in values_, give the default.
            others_[key] = raw;
            logWarning("save: local storage entry \"" + full + "\" is not a saved value; the game uses its default");
        }
        std::free(raw);
    }
    // The loop walks inside this block, so it can be freed only after the last key.
    std::free(keys);
    // Saving here would put this tab's older figures over the other tab's progress.
    if (trw_save_held_elsewhere()) {
        // Switched off only after loading, so this tab still starts from the saved values.
        persistent_ = false;
        logWarning("save: the game is open in another tab; this tab plays on what was saved and saves nothing");
    }
}

void WebStore::fallBackToMemory(const std::string& why) {
    persistent_ = false;
    logWarning("save: " + why + "; progress is kept in memory this session");
}

void WebStore::storageFull(const std::string& key) {
    // Once full, always full this session: say so once and go on in memory.
    persistent_ = false;
    logWarning("save: the browser refused to store \"" + key +
               "\" (its storage is full); progress is kept in memory from now on");
}

bool WebStore::writeThrough(const std::string& key, const std::optional<Value>& value) {
    std::string full = prefix_ + key;
    return value ? trw_store_set(full.c_str(), encode(*value).c_str()) != 0 : trw_store_remove(full.c_str()) != 0;
}

bool WebStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

int WebStore::getInt(const std::string& key, int defaultValue) const { return readInt(values_, key, defaultValue); }

std::string WebStore::getString(const std::string& key, const std::string& defaultValue) const {
    return readString(values_, key, defaultValue);
}

StoredValue WebStore::inspect(const std::string& key) const {
    StoredValue found = readStored(values_, key);
    // A readable value wins; the raw leftovers are consulted only when values_ has nothing for the
    // key.
    if (found.kind != StoredValue::Kind::Missing) return found;
    if (auto other = others_.find(key); other != others_.end()) {
        found.kind = StoredValue::Kind::Other;
        found.text = other->second;
    }
    return found;
}

bool WebStore::setInt(const std::string& key, int value) { return set(key, Value(value)); }

bool WebStore::setString(const std::string& key, const std::string& value) { return set(key, Value(value)); }

bool WebStore::set(const std::string& key, Value value) {
    if (batchRefusesWrites()) return false;
    // Memory changes first, so a write the browser refuses still counts for this session and the
    // call returns true.
    values_[key] = value;
    others_.erase(key);
    // A key set twice in a batch is listed twice; the commit then writes its final value both
    // times, which does no harm.
    if (inBatch()) touched_.push_back(key);
    else if (persistent_ && !writeThrough(key, value)) storageFull(key);
    return true;
}

bool WebStore::deleteKey(const std::string& key) {
    if (batchRefusesWrites()) return false;
    values_.erase(key);
    others_.erase(key);
    if (inBatch()) touched_.push_back(key);
    else if (persistent_) writeThrough(key, std::nullopt);
    return true;
}

bool WebStore::startTransaction() {
    // A full copy, from which both a rollback and a refused commit restore memory.
    before_ = values_;
    touched_.clear();
    return true;
}

bool WebStore::commitTransaction() {
    // Needs a startTransaction before it, since before_ is dereferenced unchecked. Moving out
    // leaves the optional engaged, hence the reset.
    auto before = std::move(*before_);
    before_.reset();
    std::vector<std::string> touched = std::move(touched_);
    touched_.clear();
    // Memory already holds the batch's result, so without local storage there is nothing left to
    // do.
    if (!persistent_) return true;
    // Each touched key as the batch left it; on a refusal, what was written goes back.
    std::vector<std::string> written;
    for (const std::string& key : touched) {
        auto now = values_.find(key);
        // A touched key that is no longer in memory was deleted in the batch, so its entry is
        // removed.
        std::optional<Value> value = now == values_.end() ? std::nullopt : std::optional<Value>(now->second);
        if (writeThrough(key, value)) {
            written.push_back(key);
            continue;
        }
        for (const std::string& k : written) {
            auto was = before.find(k);
            // A key that did not exist before the batch is removed again; any other gets its
            // earlier value back.
            writeThrough(k, was == before.end() ? std::nullopt : std::optional<Value>(was->second));
        }
        values_ = std::move(before);
        storageFull(key);
        return false;
    }
    return true;
}

void WebStore::rollbackTransaction() {
    if (before_) values_ = std::move(*before_);
    before_.reset();
    touched_.clear();
}

}  // namespace engine::web

namespace engine {

// In the browser the save lives in local storage under the data folder's name (the
// game's save folder), not in a file.
bool Storage::open(const std::filesystem::path& dataDir) {
    std::string name = dataDir.filename().string();
    // A path ending in a slash has an empty filename: "saves/Game/" gives "Game" through its
    // parent.
    if (name.empty()) name = dataDir.parent_path().filename().string();
    auto store = std::make_unique<web::WebStore>(name.empty() ? "save" : name);
    // Read now because the store is moved away below.
    bool persistent = store->persistent();
    if (persistent) logInfo("Progress is saved in the browser's local storage under \"" + name + "/\"");
    install(std::move(store), persistent);
    return persistent;
}

}  // namespace engine
