#include "engine/storage/Storage.h"

#include <cstdlib>
#include <string>

#include "engine/base/InForce.h"
#include "engine/base/Log.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/SqliteStore.h"

namespace engine {
namespace {

StorageState& current() { return InForce<StorageState>::get(); }

}  // namespace

bool Storage::open(const std::filesystem::path& dataDir) {
    // Close the previous file first, so reopening the same one is not refused as locked.
    useMemory();
    std::string problem;
    std::unique_ptr<SqliteStore> store = SqliteStore::openSaveFile(dataDir, &problem);
    if (!store) {
        logError(problem + "; playing on defaults in memory this session, the file is left as it is");
        return false;
    }
    logInfo("Progress is saved in " + store->file().string());
    install(std::move(store), true);
    return true;
}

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
