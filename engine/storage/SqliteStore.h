#pragma once
// The native save file: one SQLite database in WAL mode, every write (or
// every batch of writes) committed and synced before it returns, so progress
// survives the process being killed at any moment. SQLite stays behind this file; the game
// only sees KeyValueStore.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/storage/KeyValueStore.h"

namespace engine {

class SqliteStore : public KeyValueStore {
public:
    static constexpr const char* kSaveFileName = "save.db";

    // Opens the database at `file`, creating it when missing. When the file
    // cannot be used (not a database, damaged, locked by another process,
    // read-only...) returns null and puts one sentence naming the file and the
    // problem in *problem; the file is then left exactly as it was.
    static std::unique_ptr<SqliteStore> open(const std::filesystem::path& file, std::string* problem);

    // save.db in dataDir; the folder is created when missing. The folder is held by one
    // copy of the game at a time (an advisory lock on kLockFileName, let go when the store
    // closes or the process ends in any way): while another copy holds it, returns null
    // with *heldElsewhere set (and *problem saying so).
    static std::unique_ptr<SqliteStore> openSaveFile(const std::filesystem::path& dataDir, std::string* problem,
                                                     bool* heldElsewhere = nullptr);
    static constexpr const char* kLockFileName = "save.lock";

    // Everything saved in `file`, read without writing a byte (for a copy of the game that
    // may not save): values of kinds this store never writes are left out. Null, with
    // *problem, when the file cannot be read.
    static std::unique_ptr<KeyValueStore> snapshot(const std::filesystem::path& file, std::string* problem);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    bool hasKey(const std::string& key) const override;
    int getInt(const std::string& key, int defaultValue = 0) const override;
    std::string getString(const std::string& key, const std::string& defaultValue = "") const override;
    StoredValue inspect(const std::string& key) const override;
    bool setInt(const std::string& key, int value) override;
    bool setString(const std::string& key, const std::string& value) override;
    bool deleteKey(const std::string& key) override;

    const std::filesystem::path& file() const;
    std::string lastProblem() const override;

protected:
    bool startTransaction() override;
    bool commitTransaction() override;
    void rollbackTransaction() override;

private:
    template <typename Write>
    bool batched(Write write);

    struct Impl;
    explicit SqliteStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
