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
    c.persistent = persistent && store;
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

std::filesystem::path defaultDataDir(const std::string& folder) {
    if (folder.empty()) return {};
    std::filesystem::path name(folder);
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are to be ignored, as the base-directory rules say.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / name;
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / name;
    return {};
}

}  // namespace engine
