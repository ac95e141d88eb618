#pragma once
// Real folders, real files and real second processes for the save-file tests.
#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace storage_test {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "tr-storage-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

inline std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Makes a file read-only for as long as it lives: by its mode, and, for an
// account that writes whatever the mode says (root), by the file system's
// immutable flag where the file system has one.
class ReadOnly {
public:
    explicit ReadOnly(const fs::path& file) : file_(file) {
        chmod(file.c_str(), 0444);
        if (geteuid() == 0) immutable_ = setImmutable(true);
    }
    ~ReadOnly() {
        if (immutable_) setImmutable(false);
        chmod(file_.c_str(), 0644);
    }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;

    // Whether opening the file for writing is now refused.
    bool active() const {
        int fd = open(file_.c_str(), O_RDWR);
        if (fd >= 0) close(fd);
        return fd < 0;
    }

private:
    bool setImmutable(bool on) const {
        int fd = open(file_.c_str(), O_RDONLY);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        close(fd);
        return ok;
    }

    fs::path file_;
    bool immutable_ = false;
};

// Another process that holds the write lock of a database file, as a second
// copy of the game or a stuck tool would. The child is forked before the test
// opens anything, so it carries none of this process's SQLite state; it takes
// the lock on lock() and keeps it until release() or destruction.
class LockHolder {
public:
    explicit LockHolder(const fs::path& file) {
        int toChild[2], toParent[2];
        if (pipe(toChild) != 0 || pipe(toParent) != 0) std::abort();
        pid_ = fork();
        if (pid_ < 0) std::abort();
        if (pid_ == 0) {
            close(toChild[1]);
            close(toParent[0]);
            char c;
            if (read(toChild[0], &c, 1) != 1) _exit(0);
            sqlite3* db = nullptr;
            char ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
            if (write(toParent[1], &ok, 1) != 1) _exit(1);
            (void)!read(toChild[0], &c, 1);  // end of file: the parent let go
            _exit(0);                        // the lock ends with the process, without a commit
        }
        close(toChild[0]);
        close(toParent[1]);
        toChild_ = toChild[1];
        fromChild_ = toParent[0];
    }
    ~LockHolder() { release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // True once the child holds the lock.
    bool lock() {
        char c = 1, ok = 0;
        if (write(toChild_, &c, 1) != 1) return false;
        return read(fromChild_, &ok, 1) == 1 && ok == 1;
    }

    void release() {
        if (pid_ <= 0) return;
        close(toChild_);
        close(fromChild_);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
};

}  // namespace storage_test
