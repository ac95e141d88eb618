#include "engine/storage/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "engine/base/Log.h"
#include "engine/storage/MemoryStore.h"

namespace engine {
namespace {

// Long enough to ride out another connection's durable commit, short enough
// that a save held by a stuck process does not freeze start-up for long.
constexpr int kBusyTimeoutMs = 500;

// `value` has no declared type on purpose: without an affinity SQLite keeps
// each value's own kind, so a number stays a number and a text a text.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

std::string whatIsWrong(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB: return "is not a database";
        case SQLITE_CORRUPT: return "is damaged";
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "is locked by another process";
        case SQLITE_READONLY: return "cannot be written (read-only)";
        case SQLITE_CANTOPEN: return "cannot be opened";
        case SQLITE_FULL: return "cannot grow, the disk is full";
        case SQLITE_PERM:
        case SQLITE_AUTH: return "may not be accessed";
        case SQLITE_IOERR: return "could not be read or written";
        default: return std::string("cannot be used: ") + sqlite3_errstr(rc);
    }
}

std::string describe(const std::filesystem::path& file, int rc, sqlite3* db) {
    std::string s = "Save file " + file.string() + " " + whatIsWrong(rc);
    // The connection's own message only when it is about this failure: a
    // condition found without a failing call leaves it at "not an error".
    if (db && sqlite3_errcode(db) != SQLITE_OK) {
        const char* detail = sqlite3_errmsg(db);
        if (detail && *detail) s += std::string(" (") + detail + ")";
    }
    return s;
}

// The integrity check lists its findings one per line under a header naming
// the database; a log line gives the first and how many more there are.
std::string summarizeFindings(const std::string& check) {
    std::vector<std::string> findings;
    size_t start = 0;
    while (start < check.size()) {
        size_t end = check.find('\n', start);
        if (end == std::string::npos) end = check.size();
        std::string line = check.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty() && line.rfind("***", 0) != 0) findings.push_back(std::move(line));
        start = end + 1;
    }
    if (findings.empty()) return check;
    std::string s = findings[0];
    if (findings.size() > 1) s += ", and " + std::to_string(findings.size() - 1) + " more findings";
    return s;
}

// Resets a statement and drops its bindings when a call is done with it,
// whatever path the call leaves by.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* s) : s_(s) {}
    ~StatementUse() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* s_;
};

}  // namespace

struct SqliteStore::Impl {
    std::filesystem::path file;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    // Set after a failure has been logged, cleared by the next success: a full
    // disk or a held lock is reported once, not on every save of every key.
    // Reads and writes keep their own flag, since reads go on working while
    // another process holds the write lock.
    mutable bool readFailing = false;
    bool writeFailing = false;
    bool batchFailed = false;  // a batch was refused since the last kept write (its owner said so)
    std::string problem;       // why the last refused write was refused
    int folderLock = -1;       // holds the data folder for this copy of the game

    ~Impl() {
        sqlite3_finalize(select);
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        if (db) sqlite3_close(db);
        if (folderLock >= 0) close(folderLock);  // after the database: nothing is written past here
    }

    static void report(bool& failing, const std::string& what) {
        if (failing) return;
        failing = true;
        logError(what + "; further failures are not logged until one works again");
    }

    // A failed statement in autocommit mode normally rolls itself back; make
    // sure no half transaction stays open to block the next write.
    void endAnyTransaction() {
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    int bindKey(sqlite3_stmt* s, const std::string& key) const {
        return sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    }

    // Kind::Unreadable when the read failed (already reported).
    StoredValue read(const std::string& key) const {
        StoredValue found;
        StatementUse use(select);
        int rc = bindKey(select, key);
        if (rc == SQLITE_OK) rc = sqlite3_step(select);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            report(readFailing, "Could not read \"" + key + "\": " + describe(file, rc, db));
            found.kind = StoredValue::Kind::Unreadable;
            return found;
        }
        readFailing = false;
        if (rc == SQLITE_DONE) return found;
        switch (sqlite3_column_type(select, 0)) {
            case SQLITE_INTEGER:
                found.kind = StoredValue::Kind::Integer;
                found.integer = static_cast<int64_t>(sqlite3_column_int64(select, 0));
                break;
            case SQLITE_TEXT: {
                found.kind = StoredValue::Kind::Text;
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
                int size = sqlite3_column_bytes(select, 0);
                if (text) found.text.assign(text, static_cast<size_t>(size));
                break;
            }
            case SQLITE_FLOAT: {
                char number[32];
                std::snprintf(number, sizeof number, "%.15g", sqlite3_column_double(select, 0));
                found.kind = StoredValue::Kind::Other;
                found.text = std::string("the fractional number ") + number;
                break;
            }
            case SQLITE_NULL:
                found.kind = StoredValue::Kind::Other;
                found.text = "no value (NULL)";
                break;
            default: {
                found.kind = StoredValue::Kind::Other;
                int size = sqlite3_column_bytes(select, 0);
                found.text = "a block of " + std::to_string(size) + (size == 1 ? " byte" : " bytes");
                break;
            }
        }
        return found;
    }

    // Inside a batch a failure is left for the batch's end to roll back, and for the
    // batch's owner to say (one line per failed save, not one per key).
    template <typename Bind>
    bool write(sqlite3_stmt* s, bool inBatch, const char* action, const std::string& key, Bind bindValue) {
        std::string failure;
        {
            StatementUse use(s);
            int rc = bindKey(s, key);
            if (rc == SQLITE_OK) rc = bindValue(s);
            if (rc == SQLITE_OK) rc = sqlite3_step(s);
            if (rc != SQLITE_DONE) failure = std::string("Could not ") + action + " \"" + key + "\": " + describe(file, rc, db);
        }
        if (!failure.empty()) {
            refused(failure, inBatch);
            if (!inBatch) endAnyTransaction();
            return false;
        }
        // Inside a batch nothing is kept before the commit: only that says saves work again.
        if (!inBatch) worked();
        return true;
    }

    void refused(const std::string& what, bool inBatch) {
        problem = what;
        if (inBatch) batchFailed = true;
        else report(writeFailing, what);
    }

    void worked() {
        if (writeFailing || batchFailed) {
            writeFailing = batchFailed = false;
            logInfo("Save file " + file.string() + " takes saves again");
        }
    }

    // One statement outside the prepared ones: BEGIN, COMMIT (both ends of a batch).
    bool run(const char* sql, const char* action) {
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) return true;
        refused(std::string("Could not ") + action + ": " + describe(file, rc, db), true);
        return false;
    }
};

SqliteStore::SqliteStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SqliteStore::~SqliteStore() = default;

const std::filesystem::path& SqliteStore::file() const { return impl_->file; }

std::string SqliteStore::lastProblem() const { return impl_->problem; }

std::unique_ptr<SqliteStore> SqliteStore::open(const std::filesystem::path& file, std::string* problem) {
    auto impl = std::make_unique<Impl>();
    impl->file = file;
    auto failWith = [&](int rc) -> std::unique_ptr<SqliteStore> {
        if (problem) *problem = describe(file, rc, impl->db);
        return nullptr;  // Impl closes the connection without writing anything
    };

    // A link in the save's place could point the game's writes at any file the player owns.
    struct stat st {};
    const bool exists = lstat(file.c_str(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        if (problem) *problem = "Save file " + file.string() + " is a symbolic link, which the game does not follow";
        return nullptr;
    }
    int rc = sqlite3_open_v2(file.c_str(), &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) return failWith(rc);
    // An empty file is a new database to SQLite; to the player it is a save that was lost.
    if (exists && S_ISREG(st.st_mode) && st.st_size == 0)
        logWarning("Save file " + file.string() + " is empty (0 bytes): whatever it held is gone; starting a new save in it");
    sqlite3_extended_result_codes(impl->db, 1);
    sqlite3_busy_timeout(impl->db, kBusyTimeoutMs);
    // SQLite quietly falls back to read-only when it may not write the file;
    // every save would then fail, so say so now.
    if (sqlite3_db_readonly(impl->db, "main") == 1) return failWith(SQLITE_READONLY);

    auto exec = [&](const char* sql) { return sqlite3_exec(impl->db, sql, nullptr, nullptr, nullptr); };

    // Read before anything is written: this is where a file that is not a
    // database, or one held by another process, shows itself.
    rc = exec("SELECT count(*) FROM sqlite_master");
    if (rc != SQLITE_OK) return failWith(rc);

    // A damaged file is left for the player (or us) to rescue, never written to.
    std::string check;
    rc = sqlite3_exec(
        impl->db, "PRAGMA quick_check",
        [](void* out, int, char** values, char**) {
            auto* all = static_cast<std::string*>(out);
            if (values[0]) *all += (all->empty() ? "" : "\n") + std::string(values[0]);
            return 0;
        },
        &check, nullptr);
    if (rc != SQLITE_OK) return failWith(rc);
    if (check != "ok") {
        if (problem) *problem = "Save file " + file.string() + " is damaged (" + summarizeFindings(check) + ")";
        return nullptr;
    }

    // Only an empty database or one laid out as ours is taken; anything else
    // belongs to some other program and is not touched, not even switched to WAL.
    auto prepareAll = [&]() {
        struct {
            const char* sql;
            sqlite3_stmt** stmt;
        } statements[] = {
            {"SELECT value FROM kv WHERE key = ?1", &impl->select},
            {"INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)", &impl->upsert},
            {"DELETE FROM kv WHERE key = ?1", &impl->remove},
        };
        for (auto& st : statements) {
            if (sqlite3_prepare_v3(impl->db, st.sql, -1, SQLITE_PREPARE_PERSISTENT, st.stmt, nullptr) != SQLITE_OK) {
                if (problem)
                    *problem = "Save file " + file.string() + " has an unexpected layout (" + sqlite3_errmsg(impl->db) + ")";
                return false;
            }
        }
        return true;
    };
    int tables = 0, ours = 0;
    {
        sqlite3_stmt* q = nullptr;
        rc = sqlite3_prepare_v2(impl->db, "SELECT name = 'kv' FROM sqlite_master WHERE type = 'table'", -1, &q, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
                ++tables;
                ours += sqlite3_column_int(q, 0);
            }
        }
        sqlite3_finalize(q);
        if (rc != SQLITE_DONE) return failWith(rc);
    }
    if (tables > 0 && ours == 0) {
        if (problem) *problem = "Save file " + file.string() + " has an unexpected layout (no kv table)";
        return nullptr;
    }
    if (ours && !prepareAll()) return nullptr;

    // WAL keeps a commit to one append and one sync; FULL makes that sync
    // happen on every commit rather than at checkpoints.
    std::string mode;
    rc = sqlite3_exec(
        impl->db, "PRAGMA journal_mode=WAL",
        [](void* out, int, char** values, char**) {
            if (values[0]) *static_cast<std::string*>(out) = values[0];
            return 0;
        },
        &mode, nullptr);
    if (rc != SQLITE_OK) return failWith(rc);
    if (mode != "wal")
        logWarning("Save file " + file.string() + " keeps journal mode \"" + mode +
                   "\" (WAL is not available here); saves stay durable but slower");
    rc = exec("PRAGMA synchronous=FULL");
    if (rc != SQLITE_OK) return failWith(rc);

    // Taking the write lock here finds another process that holds it, instead
    // of every later save failing one by one.
    rc = exec("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return failWith(rc);
    rc = exec(kCreateTable);
    if (rc == SQLITE_OK) rc = exec("COMMIT");
    if (rc != SQLITE_OK) {
        auto failed = failWith(rc);  // takes the message before ROLLBACK replaces it
        exec("ROLLBACK");
        return failed;
    }
    if (!ours && !prepareAll()) return nullptr;
    return std::unique_ptr<SqliteStore>(new SqliteStore(std::move(impl)));
}

std::unique_ptr<SqliteStore> SqliteStore::openSaveFile(const std::filesystem::path& dataDir, std::string* problem,
                                                       bool* heldElsewhere) {
    if (heldElsewhere) *heldElsewhere = false;
    if (dataDir.empty()) {
        if (problem) *problem = "No data directory is known (neither XDG_DATA_HOME nor HOME is set)";
        return nullptr;
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        if (problem) *problem = "Data directory " + dataDir.string() + " cannot be created (" + ec.message() + ")";
        return nullptr;
    }
    // The kernel lets go of the lock when the process ends, killed or not.
    const std::filesystem::path lockFile = dataDir / kLockFileName;
    int lock = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0) {
        if (problem)
            *problem = "Data directory " + dataDir.string() + " cannot be held (" + lockFile.string() + ": " +
                       std::strerror(errno) + ")";
        return nullptr;
    }
    if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        close(lock);
        if (err == EWOULDBLOCK) {
            if (heldElsewhere) *heldElsewhere = true;
            if (problem) *problem = "Data directory " + dataDir.string() + " is in use by another copy of the game";
        } else if (problem) {
            *problem = "Data directory " + dataDir.string() + " cannot be held (" + std::strerror(err) + ")";
        }
        return nullptr;
    }
    auto store = open(dataDir / kSaveFileName, problem);
    if (!store) {
        close(lock);
        return nullptr;
    }
    store->impl_->folderLock = lock;
    return store;
}

std::unique_ptr<KeyValueStore> SqliteStore::snapshot(const std::filesystem::path& file, std::string* problem) {
    auto copy = std::make_unique<MemoryStore>();
    struct stat st {};
    if (lstat(file.c_str(), &st) != 0) return copy;  // nothing saved yet
    sqlite3* db = nullptr;
    sqlite3_stmt* q = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc == SQLITE_OK) sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &q, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(q);
        if (rc != SQLITE_ROW) break;
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        if (!key) continue;
        if (sqlite3_column_type(q, 1) == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(q, 1);
            if (v >= INT_MIN && v <= INT_MAX) copy->setInt(key, static_cast<int>(v));
        } else if (sqlite3_column_type(q, 1) == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(q, 1));
            copy->setString(key, std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(q, 1))));
        }
    }
    std::unique_ptr<KeyValueStore> result;
    if (rc == SQLITE_DONE) result = std::move(copy);
    else if (problem) *problem = describe(file, rc, db);
    sqlite3_finalize(q);
    sqlite3_close(db);
    return result;
}

bool SqliteStore::hasKey(const std::string& key) const {
    StoredValue::Kind kind = impl_->read(key).kind;
    return kind != StoredValue::Kind::Missing && kind != StoredValue::Kind::Unreadable;
}

int SqliteStore::getInt(const std::string& key, int defaultValue) const {
    StoredValue v = impl_->read(key);
    // Only whole numbers that setInt could have written count as an int.
    if (v.kind != StoredValue::Kind::Integer || v.integer < INT_MIN || v.integer > INT_MAX) return defaultValue;
    return static_cast<int>(v.integer);
}

std::string SqliteStore::getString(const std::string& key, const std::string& defaultValue) const {
    StoredValue v = impl_->read(key);
    return v.kind == StoredValue::Kind::Text ? v.text : defaultValue;
}

StoredValue SqliteStore::inspect(const std::string& key) const { return impl_->read(key); }

template <typename Write>
bool SqliteStore::batched(Write write) {
    if (batchRefusesWrites()) return false;
    bool ok = write();
    if (!ok) markBatchFailed();
    return ok;
}

bool SqliteStore::setInt(const std::string& key, int value) {
    return batched([&] {
        return impl_->write(impl_->upsert, inBatch(), "save", key,
                            [value](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 2, value); });
    });
}

bool SqliteStore::setString(const std::string& key, const std::string& value) {
    return batched([&] {
        return impl_->write(impl_->upsert, inBatch(), "save", key, [&value](sqlite3_stmt* s) {
            return sqlite3_bind_text64(s, 2, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
        });
    });
}

bool SqliteStore::deleteKey(const std::string& key) {
    return batched(
        [&] { return impl_->write(impl_->remove, inBatch(), "delete", key, [](sqlite3_stmt*) { return SQLITE_OK; }); });
}

// IMMEDIATE takes the write lock at the start, so a lock held elsewhere
// refuses the batch before any of it is written.
bool SqliteStore::startTransaction() { return impl_->run("BEGIN IMMEDIATE", "start a group of saves"); }

bool SqliteStore::commitTransaction() {
    if (!impl_->run("COMMIT", "keep a group of saves")) return false;
    impl_->worked();
    return true;
}

void SqliteStore::rollbackTransaction() { impl_->endAnyTransaction(); }

}  // namespace engine
