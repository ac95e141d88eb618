/*
 * Checks the SQLite key/value store against real files, folders and processes, both directly and
 * through the global Storage. The usual path is to write through one store, close it, look at the
 * file or alter it with plain sqlite3 calls or raw bytes, then open it again and compare.
 * Processes that hold locks or get killed are forked while this one has no connection to the file
 * open, because an SQLite connection must not be carried across a fork. Tests that go through
 * Storage end by putting the memory store back, since that global outlives a test.
 */
#include "engine/storage/SqliteStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "StorageTestSupport.h"
#include "engine/base/Log.h"
#include "engine/storage/ArrayPacker.h"
#include "engine/storage/Storage.h"

namespace engine {
namespace {

using storage_test::LockHolder;
using storage_test::TempDir;
namespace fs = std::filesystem;

// Opens the save in dir and puts the reason for a failure into the test output. ASSERT macros need
// a void function, so a failed open is only recorded here and comes back as null; a caller that
// goes on using the store checks the pointer first.
std::unique_ptr<SqliteStore> openIn(const fs::path& dir) {
    std::string problem;
    auto store = SqliteStore::openSaveFile(dir, &problem);
    EXPECT_TRUE(store) << problem;
    return store;
}

std::string journalModeOf(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string mode;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(
        db, "PRAGMA journal_mode",
        [](void* out, int, char** v, char**) {
            *static_cast<std::string*>(out) = v[0] ? v[0] : "";
            // Zero lets sqlite3_exec carry on; any other value would abort the query.
            return 0;
        },
        &mode, nullptr);
    sqlite3_close(db);
    return mode;
}

TEST(SqliteStore, KeepsEveryValueAcrossCloseAndReopen) {
    TempDir tmp;
    // Three missing levels, so opening has to create the parents as well as the last folder.
    const fs::path dir = tmp.path() / "not" / "there" / "yet";
    {
        auto store = openIn(dir);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->file(), dir / "save.db");
        ASSERT_TRUE(store->setInt("Cash", 130));
        ASSERT_TRUE(store->setInt("LevelNumberTwo", 20));
        ASSERT_TRUE(store->setInt("Cash", -7));  // the later write wins
        ASSERT_TRUE(store->setString("IsMusicOn", "False"));
        ASSERT_TRUE(store->setString("Empty", ""));
        ASSERT_TRUE(store->setInt("Gone", 1));
        ASSERT_TRUE(store->deleteKey("Gone"));
        ASSERT_TRUE(ArrayPacker::setIntArray(*store, "LevelStars", {3, 2, 1}));
    }
    // WAL mode is recorded in the database header, so it can still be read after the store has
    // closed the file.
    EXPECT_EQ(journalModeOf(dir / "save.db"), "wal");

    auto store = openIn(dir);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("Cash"), -7);
    EXPECT_EQ(store->getInt("LevelNumberTwo"), 20);
    EXPECT_EQ(store->getString("IsMusicOn"), "False");
    EXPECT_TRUE(store->hasKey("Empty"));
    // The default "x" would come back for a missing key; getting "" shows that an empty text
    // counts as a stored value.
    EXPECT_EQ(store->getString("Empty", "x"), "");
    EXPECT_FALSE(store->hasKey("Gone"));
    EXPECT_EQ(store->getInt("IsMusicOn", 9), 9);  // a text stays a text on disk too
    EXPECT_EQ(ArrayPacker::getIntArray(*store, "LevelStars"), (std::vector<int32_t>{3, 2, 1}));
}

// The child dies by SIGKILL with its store still open, so no destructor or closing step can help.
// The values are found afterwards only if each write was committed by the time its call returned.
TEST(SqliteStore, WriteSurvivesTheProcessBeingKilledRightAfter) {
    TempDir tmp;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::string problem;
        auto store = SqliteStore::openSaveFile(tmp.path(), &problem);
        // _exit skips destructors and exit handlers: a normal exit path in the child could remove
        // the temporary folder that the parent is about to read. Status 1 means a failed open or
        // write.
        if (!store || !store->setInt("Cash", 1234) || !store->setString("IsSoundOn", "False")) _exit(1);
        raise(SIGKILL);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Death by SIGKILL proves that both writes reported success, since a failed one ends the child
    // with status 1 instead.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended with status " << status;
    // Nothing was checkpointed: the values live only in the write-ahead log.
    ASSERT_GT(fs::file_size(tmp.path() / "save.db-wal"), 0u);

    // Opening after the kill has to recover the values from the log.
    auto store = openIn(tmp.path());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("Cash"), 1234);
    EXPECT_EQ(store->getString("IsSoundOn"), "False");
}

// Gives each test an empty folder and the path its save would have there. A test first spoils the
// file, folder or lock, then opens it through Storage and checks what was logged and which store
// is left in place.
class SaveFileProblem : public ::testing::Test {
protected:
    // Storage is global, so without this the fallback store and its Cash of 80 would show up in
    // later tests. It runs after a failed ASSERT too, and before tmp is destroyed, so the folder
    // is no longer in use when it is removed.
    void TearDown() override { Storage::useMemory(); }

    // Opening through Storage gives one line naming the file and the fault,
    // and a working store in memory.
    void expectFallback(const std::string& fault) {
        LogCapture log;
        EXPECT_FALSE(Storage::open(tmp.path()));
        // Guards the lines()[0] reads below. A failed ASSERT leaves only this helper, and the
        // calling test goes on.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.lines()[0].text.find(file.string()), std::string::npos) << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find(fault), std::string::npos) << log.lines()[0].text;
        EXPECT_EQ(log.lines()[0].text.find('\n'), std::string::npos) << "one line: " << log.lines()[0].text;
        // "not an error" is SQLite's own text for a result of OK; finding it would mean the line
        // was built from the wrong result code.
        EXPECT_EQ(log.lines()[0].text.find("not an error"), std::string::npos) << log.lines()[0].text;
        EXPECT_FALSE(Storage::isPersistent());
        // The default 50 must come back even where the file holds a Cash, such as 75 or 310 in
        // tests below: the fallback starts empty and does not show part of a save it could not
        // open.
        EXPECT_EQ(Storage::get().getInt("Cash", 50), 50);
        EXPECT_TRUE(Storage::get().setInt("Cash", 80));
        EXPECT_EQ(Storage::get().getInt("Cash"), 80);
    }

    // Must stay ahead of file, whose initializer uses it; members are initialized in the order
    // they are declared.
    TempDir tmp;
    fs::path file = tmp.path() / "save.db";
};

TEST_F(SaveFileProblem, FileThatIsNotADatabaseIsLeftAsItIs) {
    std::string binary;
    // A fixed pattern, the same on every run: 0, 239, 222 and so on. As 7919 is odd, all 256 byte
    // values occur before it repeats.
    for (int i = 0; i < 8192; ++i) binary += char((i * 7919) & 0xff);
    std::string realDb;
    {
        TempDir other;
        // The temporary store is destroyed at the end of this statement, so the bytes are read
        // below with no connection open.
        openIn(other.path())->setInt("Cash", 1);
        realDb = storage_test::readBytes(other.path() / "save.db");
    }
    // The first two cases lack SQLite's header. The third keeps the real 100-byte header and
    // spoils what follows, so it is recognized as a database and has to be reported as damaged
    // instead.
    struct Case {
        const char* what;
        std::string bytes;
        std::string fault;
    } cases[] = {
        {"text", "Cash=120\nCandies=2\n" + std::string(200, '#'), "is not a database"},
        {"binary", binary, "is not a database"},
        {"database header with garbage after it", realDb.substr(0, 100) + binary, "is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storage_test::writeBytes(file, c.bytes);
        expectFallback(c.fault);
        Storage::useMemory();
        // Comparing inside EXPECT_TRUE keeps kilobytes of binary out of the failure message.
        EXPECT_TRUE(storage_test::readBytes(file) == c.bytes) << "the file was changed";
    }
}

TEST_F(SaveFileProblem, DamagedPagesAreReportedOnOneLine) {
    {
        auto store = openIn(tmp.path());
        ASSERT_TRUE(store);
        // 400 values of 200 characters make 80,000 bytes, well beyond the eight pages of 4096
        // (32,768 bytes) that the size check below asks for.
        for (int i = 0; i < 400; ++i) store->setString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    }
    {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        // Moves everything into the main file and drops the log. Pages left in a log would be read
        // in place of the ones spoiled below, and the damage would not be seen.
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // Wrong counts of fragmented bytes in five page headers: the pages still
    // read, and the check lists one finding per page.
    std::string bytes = storage_test::readBytes(file);
    ASSERT_GT(bytes.size(), 8 * 4096u);
    // Pages count from 1, so page 3 starts at 2 * 4096 = 8192 and its byte 7 is at 8199; for page
    // 7 it is at 24583. Page 1, which holds the file header, stays intact so that the file still
    // opens as a database.
    for (size_t page = 3; page <= 7; ++page) bytes[(page - 1) * 4096 + 7] = 37;
    storage_test::writeBytes(file, bytes);
    // Five findings must still make a single line, which expectFallback checks by searching for a
    // line break.
    expectFallback("is damaged (Fragmentation of");
}

TEST_F(SaveFileProblem, ReadOnlyFileIsReportedPlainly) {
    openIn(tmp.path())->setInt("Cash", 75);
    // Made after the save exists and kept alive through the check. It is destroyed before the
    // fixture's folder, so the file can be removed again.
    storage_test::ReadOnly readOnly(file);
    // Root may write in spite of the file mode, and not every file system has the immutable flag,
    // so the test asks whether the refusal really holds.
    if (!readOnly.active()) GTEST_SKIP() << "this account can write read-only files";
    expectFallback("cannot be written (read-only)");
}

TEST_F(SaveFileProblem, FileLockedByAnotherProcessIsLeftAsItIs) {
    // The other process may keep its file in WAL (another copy of the game)
    // or in the classic rollback journal (some other tool).
    for (bool wal : {true, false}) {
        SCOPED_TRACE(wal ? "WAL" : "rollback journal");
        // Each round starts from an empty folder, or the second would inherit the first one's
        // database and journal mode.
        fs::remove_all(tmp.path());
        fs::create_directories(tmp.path());
        {
            auto store = openIn(tmp.path());
            ASSERT_TRUE(store);
            store->setInt("Cash", 310);
        }
        if (!wal) {
            sqlite3* db = nullptr;
            sqlite3_open(file.c_str(), &db);
            // Leaving WAL needs the file to itself, hence the closed store above. A failure
            // unnoticed here would run the WAL round twice.
            ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        const std::string before = storage_test::readBytes(file);

        LockHolder other(file);
        // Returns only once the child has answered that its BEGIN EXCLUSIVE went through, so the
        // open below surely meets the lock. In WAL such a transaction still lets others read,
        // while with a rollback journal it shuts readers out too.
        ASSERT_TRUE(other.lock());
        expectFallback("is locked by another process");
        Storage::useMemory();
        // Waits for the child to end, and its lock ends with it, so the bytes are compared with
        // nobody holding the file.
        other.release();
        EXPECT_TRUE(storage_test::readBytes(file) == before) << "the file was changed";

        // Once the other process is gone the progress is all there.
        ASSERT_TRUE(Storage::open(tmp.path()));
        EXPECT_EQ(Storage::get().getInt("Cash"), 310);
        Storage::useMemory();
    }
}

TEST_F(SaveFileProblem, DataFolderThatCannotBeCreated) {
    // A plain file as the parent makes creating the folder fail for every account, root included,
    // which a folder without write permission would not.
    storage_test::writeBytes(tmp.path() / "blocker", "a file where the folder should be");
    LogCapture log;
    EXPECT_FALSE(Storage::open(tmp.path() / "blocker" / "teller-rush"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("cannot be created"), std::string::npos) << log.lines()[0].text;
    EXPECT_TRUE(Storage::get().setInt("Cash", 1));
}

TEST(SqliteStore, FailedWritesReturnFalseAndAreLoggedOnce) {
    TempDir tmp;
    LockHolder other(tmp.path() / "save.db");  // forked before this process opens the file
    auto store = openIn(tmp.path());
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->setInt("Cash", 100));
    // Taken only now, because the first write of 100 has to succeed.
    ASSERT_TRUE(other.lock());

    LogCapture log;
    EXPECT_FALSE(store->setInt("Cash", 200));
    EXPECT_FALSE(store->setString("IsSoundOn", "False"));
    EXPECT_FALSE(store->deleteKey("Cash"));
    // Three refused writes, one line, and it names the key of the first. Logging each one would
    // flood the log for as long as the lock lasts.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find("\"Cash\""), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find("locked by another process"), std::string::npos) << log.lines()[0].text;
    // Refused writes leave the old value readable.
    EXPECT_EQ(store->getInt("Cash"), 100);
    EXPECT_FALSE(store->hasKey("IsSoundOn"));

    other.release();
    log.clear();
    EXPECT_TRUE(store->setInt("Cash", 300));
    EXPECT_EQ(log.count("takes saves again"), 1u);
    // Closes the store first, so that 300 is read from disk by a new one.
    store.reset();
    EXPECT_EQ(openIn(tmp.path())->getInt("Cash"), 300);
}

// Level and cash belong together: after a refused batch both must show the old values, 4 and 100,
// never a mix such as 5 and 100. Unlike single writes, a refused batch logs nothing and leaves the
// reason in lastProblem.
TEST(SqliteStore, ABatchRefusedByALockKeepsNothingAndSaysSoOnce) {
    TempDir tmp;
    LockHolder other(tmp.path() / "save.db");
    auto store = openIn(tmp.path());
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->setInt("LevelNumber", 4));
    ASSERT_TRUE(store->setInt("Cash", 100));
    ASSERT_TRUE(other.lock());

    LogCapture log;
    EXPECT_FALSE(store->beginBatch());
    EXPECT_FALSE(store->setInt("LevelNumber", 5)) << "no write outside the refused batch";
    EXPECT_FALSE(store->setInt("Cash", 180));
    // The commit fails as well, so a caller that looks only at its result still learns that
    // nothing was kept. It also ends the refused batch, and the same store can begin a new one
    // below.
    EXPECT_FALSE(store->commitBatch());
    // The batch's owner says it, once, with the store's reason.
    EXPECT_EQ(log.lines().size(), 0u);
    EXPECT_NE(store->lastProblem().find("locked by another process"), std::string::npos) << store->lastProblem();
    EXPECT_EQ(store->getInt("LevelNumber"), 4);
    EXPECT_EQ(store->getInt("Cash"), 100);

    other.release();
    ASSERT_TRUE(store->beginBatch());
    ASSERT_TRUE(store->setInt("LevelNumber", 5));
    ASSERT_TRUE(store->setInt("Cash", 180));
    ASSERT_TRUE(store->commitBatch());
    store.reset();
    store = openIn(tmp.path());
    EXPECT_EQ(store->getInt("LevelNumber"), 5);
    EXPECT_EQ(store->getInt("Cash"), 180);
}

TEST(SqliteStore, InspectShowsValuesWrittenByOtherTools) {
    TempDir tmp;
    // Creates the file with its kv table and closes it at once, so that plain SQL can add rows.
    openIn(tmp.path());
    sqlite3* db = nullptr;
    sqlite3_open((tmp.path() / "save.db").c_str(), &db);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO kv VALUES ('Big', 9999999999), ('Real', 2.5), ('Blob', x'0102'), "
                           "('Text', '999')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto store = openIn(tmp.path());
    // 9999999999 does not fit a 32-bit int, whose largest value is 2147483647. inspect still gives
    // it in full, while getInt answers with its default instead of a cut-off number.
    StoredValue big = store->inspect("Big");
    EXPECT_EQ(big.kind, StoredValue::Kind::Integer);
    EXPECT_EQ(big.integer, 9999999999LL);
    EXPECT_EQ(store->getInt("Big", 2), 2) << "beyond an int";
    EXPECT_EQ(store->inspect("Real").kind, StoredValue::Kind::Other);
    EXPECT_NE(store->inspect("Real").text.find("2.5"), std::string::npos) << store->inspect("Real").text;
    EXPECT_EQ(store->inspect("Blob").kind, StoredValue::Kind::Other);
    EXPECT_NE(store->inspect("Blob").text.find("2 bytes"), std::string::npos) << store->inspect("Blob").text;
    // Digits stored as text stay text and are not turned into an integer.
    EXPECT_EQ(store->inspect("Text").text, "999");
}

TEST(SqliteStore, SomeOtherProgramsDatabaseIsNotTouched) {
    // The first has a kv table with other columns, the second has no kv at all, so neither the
    // table's name nor its absence is enough to take the file over.
    const char* schemas[] = {
        "CREATE TABLE kv (id INTEGER PRIMARY KEY, payload BLOB)",
        "CREATE TABLE contacts (name TEXT, phone TEXT); INSERT INTO contacts VALUES ('a', '1')",
    };
    for (const char* schema : schemas) {
        SCOPED_TRACE(schema);
        TempDir tmp;
        const fs::path file = tmp.path() / "save.db";
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        ASSERT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        const std::string before = storage_test::readBytes(file);

        std::string problem;
        EXPECT_FALSE(SqliteStore::open(file, &problem));
        EXPECT_NE(problem.find("unexpected layout"), std::string::npos) << problem;
        EXPECT_NE(problem.find(file.string()), std::string::npos) << problem;
        EXPECT_TRUE(storage_test::readBytes(file) == before) << "the file was changed";
        // "delete" is SQLite's default mode. Switching to WAL would itself change the file, so the
        // layout has to be judged before the mode is set.
        EXPECT_EQ(journalModeOf(file), "delete");
    }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A full disk, as a file size limit makes one: writes inside a batch go to memory and
// only its commit reaches the disk.
TEST(SqliteStore, AFullDiskSaysSoOncePerBatchAndRecoversOnlyAfterACommit) {
    TempDir tmp;
    auto store = openIn(tmp.path());
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->setInt("Candies", 4));
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error that the store can report.
    auto oldSignal = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit drops, to 65,536 bytes; the hard limit stays, so the old value can be
    // set again without special rights.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    LogCapture log;
    // 204,800 bytes, more than three times the limit, so a commit holding this text cannot fit.
    const std::string big(200 * 1024, 'x');
    // Two failures in a row show that the first leaves no open batch behind to block the second.
    for (int candies : {21, 22}) {
        ASSERT_TRUE(store->beginBatch());
        store->setInt("Candies", candies);
        store->setString("Note", big);
        EXPECT_FALSE(store->commitBatch()) << candies;
    }
    EXPECT_EQ(log.lines().size(), 0u) << "the batches' owner says each failure, not the store";
    EXPECT_FALSE(store->lastProblem().empty());
    // A write of its own, with no owner to say it, the store says.
    EXPECT_FALSE(store->setString("Note", big));
    EXPECT_EQ(log.lines().size(), 1u);
    // The limit holds for the whole process, so it has to go before anything else writes files.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldSignal);
    log.clear();
    // Still the value from before the limit; neither 21 nor 22 got through with a failed batch.
    EXPECT_EQ(store->getInt("Candies"), 4);

    ASSERT_TRUE(store->beginBatch());
    ASSERT_TRUE(store->setInt("Candies", 5));
    EXPECT_EQ(log.count("takes saves again"), 0u) << "nothing is kept before the commit";
    ASSERT_TRUE(store->commitBatch());
    EXPECT_EQ(log.count("takes saves again"), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(SqliteStore, AnEmptyFileOrALinkInTheSavesPlaceIsNotTakenSilently) {
    TempDir tmp;
    // SQLite takes a file of zero bytes for a new database and opens it without complaint, so a
    // save that lost its content would look like a fresh start. The store opens it too, but logs a
    // line.
    storage_test::writeBytes(tmp.path() / "save.db", "");
    {
        LogCapture log;
        auto store = openIn(tmp.path());
        ASSERT_TRUE(store);
        EXPECT_EQ(log.count("is empty (0 bytes)"), 1u);
    }
    TempDir other;
    storage_test::writeBytes(other.path() / "elsewhere.db", "");
    // The target is empty and would pass as a new database, so only a check on the link itself can
    // refuse it. The last line shows that nothing was written through it.
    fs::create_symlink(other.path() / "elsewhere.db", other.path() / "save.db");
    std::string problem;
    EXPECT_FALSE(SqliteStore::openSaveFile(other.path(), &problem));
    EXPECT_NE(problem.find("symbolic link"), std::string::npos) << problem;
    EXPECT_EQ(storage_test::readBytes(other.path() / "elsewhere.db"), "");
}

TEST(SqliteStore, ANullValueIsDescribedAsSuch) {
    TempDir tmp;
    openIn(tmp.path());
    sqlite3* db = nullptr;
    sqlite3_open((tmp.path() / "save.db").c_str(), &db);
    // A table laid out without NOT NULL, as another tool might make it.
    ASSERT_EQ(sqlite3_exec(db,
                           "DROP TABLE kv; CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID; "
                           "INSERT INTO kv VALUES ('Cash', NULL)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // The table differs only in allowing NULL in value, and the store still accepts that layout.
    auto store = openIn(tmp.path());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->inspect("Cash").kind, StoredValue::Kind::Other);
    EXPECT_EQ(store->inspect("Cash").text, "no value (NULL)");
}

// Two copies of the game on one data folder, each its own process: the first holds it
// until it ends (here by a kill), the second plays on what was saved and saves nothing.
TEST(SaveFolder, IsHeldByOneCopyAtATimeAndASecondNeverUndoesTheFirst) {
    TempDir tmp;
    // Carries one byte from the child once both values are saved, so the parent does not open the
    // folder too early.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        close(ready[0]);
        LogCapture quiet;
        if (!Storage::open(tmp.path())) _exit(3);
        Storage::get().setInt("LevelNumber", 10);
        Storage::get().setInt("Cash", 575);
        char c = 1;
        if (write(ready[1], &c, 1) != 1) _exit(4);
        // Keeps the store open and the folder held; the loop is there because pause returns after
        // a handled signal.
        for (;;) pause();  // until killed
    }
    // With the parent's own write end closed, a child that ends early makes the read below return
    // 0 instead of blocking for good.
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);

    {
        LogCapture log;
        EXPECT_FALSE(Storage::open(tmp.path()));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].text.find("open in another window"), std::string::npos) << log.lines()[0].text;
        EXPECT_FALSE(Storage::isPersistent());
        // Unlike the fallback for a broken file, this one starts from the saved values, though
        // open still returns false.
        EXPECT_EQ(Storage::get().getInt("LevelNumber"), 10) << "the second copy shows what was saved";
        EXPECT_TRUE(Storage::get().setInt("LevelNumber", 5));
        EXPECT_TRUE(Storage::get().setInt("Cash", 170));
    }
    kill(first, SIGKILL);
    int status = 0;
    // The child's hold on the folder ends with the process, so opening again has to wait until it
    // is gone.
    waitpid(first, &status, 0);

    // The kill let go of the folder; the first copy's progress is all there.
    ASSERT_TRUE(Storage::open(tmp.path()));
    // 10 and 575 are the first copy's values; the second one's 5 and 170 lived only in its
    // session.
    EXPECT_EQ(Storage::get().getInt("LevelNumber"), 10);
    EXPECT_EQ(Storage::get().getInt("Cash"), 575);
    Storage::useMemory();
}

}  // namespace
}  // namespace engine
