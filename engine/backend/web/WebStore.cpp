#include "engine/backend/web/WebStore.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/backend/web/Js.h"
#include "engine/base/Log.h"
#include "engine/storage/Storage.h"

namespace engine::web {

std::string WebStore::encode(const std::variant<int, std::string>& value) {
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    return nlohmann::json(std::get<std::string>(value)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool WebStore::decode(const std::string& text, std::variant<int, std::string>* value) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_string()) {
        *value = j.get<std::string>();
        return true;
    }
    if (j.is_number_integer()) {
        auto n = j.get<long long>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
        *value = int(n);
        return true;
    }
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
        std::string key = full.substr(prefix_.size());
        if (decode(raw, &v)) values_[key] = std::move(v);
        else logWarning("save: local storage entry \"" + full + "\" is not a saved value; the game uses its default");
        std::free(raw);
    }
    std::free(keys);
}

void WebStore::fallBackToMemory(const std::string& why) {
    persistent_ = false;
    logWarning("save: " + why + "; progress is kept in memory this session");
}

bool WebStore::keep(const std::string& key, const std::variant<int, std::string>& value) {
    if (persistent_ && !trw_store_set((prefix_ + key).c_str(), encode(value).c_str())) {
        // Once full, always full this session: say so once and go on in memory.
        persistent_ = false;
        logWarning("save: the browser refused to store \"" + key + "\" (its storage is full); progress is kept in memory from now on");
    }
    values_[key] = value;
    return true;
}

bool WebStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

int WebStore::getInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* i = std::get_if<int>(&it->second);
    return i ? *i : defaultValue;
}

std::string WebStore::getString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string* s = std::get_if<std::string>(&it->second);
    return s ? *s : defaultValue;
}

bool WebStore::setInt(const std::string& key, int value) { return keep(key, value); }

bool WebStore::setString(const std::string& key, const std::string& value) { return keep(key, value); }

bool WebStore::deleteKey(const std::string& key) {
    if (persistent_) trw_store_remove((prefix_ + key).c_str());
    values_.erase(key);
    return true;
}

}  // namespace engine::web

namespace engine {

// In the browser the save lives in local storage under the data folder's name (the
// game's save folder), not in a file.
bool Storage::open(const std::filesystem::path& dataDir) {
    std::string name = dataDir.filename().string();
    if (name.empty()) name = dataDir.parent_path().filename().string();
    auto store = std::make_unique<web::WebStore>(name.empty() ? "save" : name);
    bool persistent = store->persistent();
    if (persistent) logInfo("Progress is saved in the browser's local storage under \"" + name + "/\"");
    install(std::move(store), persistent);
    return persistent;
}

}  // namespace engine
