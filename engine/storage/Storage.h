#pragma once
// The one store the game reads and writes its progress through.
// Until something is opened it is an in-memory store, so code and tests that
// never open a save file still work (and keep nothing).
#include <filesystem>
#include <memory>

#include "engine/storage/KeyValueStore.h"

namespace engine {

// A run's store; the one in force (InForce) is the Storage below.
struct StorageState {
    std::unique_ptr<KeyValueStore> store;
    bool persistent = false;
};

class Storage {
public:
    // Uses save.db in dataDir (created with its folder when missing). When the
    // file cannot be used, logs one line saying why and goes on in memory,
    // leaving the file untouched. True when the save file is in use.
    static bool open(const std::filesystem::path& dataDir);

    // Forgets the current store (closing any save file) for a fresh empty one in memory.
    static void useMemory();

    // For front ends that bring their own store (the browser's).
    static void install(std::unique_ptr<KeyValueStore> store, bool persistent);

    static KeyValueStore& get();

    // Whether what is written now will be there on the next launch.
    static bool isPersistent();
};

// $XDG_DATA_HOME/FOLDER, else $HOME/.local/share/FOLDER (FOLDER: the program's
// saveFolder, AppDescription); empty when neither is set or there is no folder name.
std::filesystem::path defaultDataDir(const std::string& folder);
// $XDG_CACHE_HOME/FOLDER, else $HOME/.cache/FOLDER: files the program can make again.
std::filesystem::path defaultCacheDir(const std::string& folder);

}  // namespace engine
