/*
 * Keeps the store in force and falls back to an empty MemoryStore when there is none, so get()
 * always has something to refer to. Replacements go through install(), which closes the old store
 * and records whether the new one lasts. The remaining functions work out per-user data and cache
 * folders from the environment.
 */
#include "engine/storage/Storage.h"

#include <cstdlib>
#include <string>

#include "engine/base/InForce.h"
#include "engine/base/Log.h"
#include "engine/storage/MemoryStore.h"

namespace engine {
namespace {

StorageState& current() { return InForce<StorageState>::get(); }

}  // namespace

void Storage::useMemory() { install(std::make_unique<MemoryStore>(), false); }

void Storage::install(std::unique_ptr<KeyValueStore> store, bool persistent) {
    StorageState& c = current();
    // A null store is never persistent, whatever the caller passed, because a MemoryStore takes
    // its place below.
    c.persistent = persistent && store;
    // References obtained earlier from get() end here.
    c.store.reset();
    c.store = store ? std::move(store) : std::make_unique<MemoryStore>();
}

KeyValueStore& Storage::get() {
    StorageState& c = current();
    if (!c.store) c.store = std::make_unique<MemoryStore>();
    return *c.store;
}

bool Storage::isPersistent() {
    get();
    return current().persistent;
}

namespace {

// $ENV/FOLDER, else $HOME/FALLBACK/FOLDER, as the base-directory rules say.
std::filesystem::path userDir(const char* env, const char* underHome, const std::string& folder) {
    // Without a name the result would be the shared base folder itself.
    if (folder.empty()) return {};
    std::filesystem::path name(folder);
    const char* xdg = std::getenv(env);
    // Relative values are to be ignored.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / name;
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / underHome / name;
    return {};
}

}  // namespace

std::filesystem::path defaultDataDir(const std::string& folder) { return userDir("XDG_DATA_HOME", ".local/share", folder); }

std::filesystem::path defaultCacheDir(const std::string& folder) { return userDir("XDG_CACHE_HOME", ".cache", folder); }

}  // namespace engine
