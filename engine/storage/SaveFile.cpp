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
    bool heldElsewhere = false;
    std::unique_ptr<SqliteStore> store = SqliteStore::openSaveFile(dataDir, &problem, &heldElsewhere);
    if (!store && heldElsewhere) {
        // Saving here would put this copy's older figures over the other's progress.
        std::string unreadable;
        auto copy = SqliteStore::snapshot(dataDir / SqliteStore::kSaveFileName, &unreadable);
        logWarning("The game is open in another window (" + dataDir.string() + " is in use): this copy plays on " +
                   (copy ? "what was saved" : "defaults, as the save cannot be read (" + unreadable + ")") +
                   " and saves nothing");
        install(std::move(copy), false);
        return false;
    }
    if (!store) {
        logError(problem + "; playing on defaults in memory this session, the file is left as it is");
        return false;
    }
    logInfo("Progress is saved in " + store->file().string());
    install(std::move(store), true);
    return true;
}

}  // namespace engine
