// Opening the save file natively: the SQLite store in the data folder. The browser
// front end opens its own store under the same call.
#include "engine/base/Log.h"
#include "engine/storage/SqliteStore.h"
#include "engine/storage/Storage.h"

namespace engine {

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

}  // namespace engine
