#include "engine/backend/sdl/RasterDiskCache.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstddef>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/base/Log.h"

namespace engine::sdl {
namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'T', 'R', 'r', 'a', 's', 't', 'e', 'r'};
// No raster the game makes is bigger on a side (the sprite cache's cap): a file that says
// otherwise was not written by it, and would cost its size in memory to load.
constexpr int kMaxSide = 4096;
constexpr const char* kExtension = ".raster";
// The rasters of the last start's first frame (one "source w h" a line).
constexpr const char* kFirstFrameList = "first-frame.list";

// What starts every file; the pixels follow, rows of w * 4 bytes with no gaps.
struct Header {
    char magic[8];
    uint32_t version;
    uint32_t format;  // SDL's pixel format
    uint64_t source;  // digest of the SVG
    int32_t askedW, askedH;
    int32_t w, h;
    uint64_t pixelBytes;
    uint64_t checksum;  // digest of the pixels, seeded with the fields above
};
static_assert(sizeof(Header) == 56, "the header is written as it is laid out");

uint64_t rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

constexpr uint64_t kP1 = 0x9E3779B185EBCA87ull, kP2 = 0xC2B2AE3D27D4EB4Full, kP3 = 0x165667B19E3779F9ull;

uint64_t word(const unsigned char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

uint64_t checksumOf(const Header& head, const void* pixels) {
    return RasterDiskCache::digest(pixels, head.pixelBytes, RasterDiskCache::digest(&head, offsetof(Header, checksum)));
}

bool fourBytePixels(uint32_t format) {
    return SDL_BYTESPERPIXEL(format) == 4 && !SDL_ISPIXELFORMAT_FOURCC(format) && !SDL_ISPIXELFORMAT_INDEXED(format);
}

}  // namespace

uint64_t RasterDiskCache::digest(const void* data, size_t size, uint64_t seed) {
    const auto* p = static_cast<const unsigned char*>(data);
    // Four lanes a word at a time: a window-sized raster is a few megabytes.
    uint64_t lane[4] = {seed + kP1 + kP2, seed + kP2, seed, seed - kP1};
    size_t i = 0;
    for (; i + 32 <= size; i += 32)
        for (int k = 0; k < 4; ++k) lane[k] = rotl(lane[k] + word(p + i + 8 * size_t(k)) * kP2, 31) * kP1;
    uint64_t h = rotl(lane[0], 1) + rotl(lane[1], 7) + rotl(lane[2], 12) + rotl(lane[3], 18) + uint64_t(size) * kP3;
    for (; i + 8 <= size; i += 8) h = rotl(h ^ (rotl(word(p + i) * kP2, 31) * kP1), 27) * kP1 + kP3;
    for (; i < size; ++i) h = rotl(h ^ (p[i] * kP3), 11) * kP1;
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    h ^= h >> 32;
    return h;
}

RasterDiskCache::RasterDiskCache(std::filesystem::path folder, uint64_t capBytes)
    : folder_(std::move(folder)), capBytes_(capBytes) {
    if (folder_.empty()) writable_ = false;
}

RasterDiskCache::~RasterDiskCache() { stop(); }

void RasterDiskCache::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        if (!writing_) jobs_.clear();
    }
    wake_.notify_all();
    if (writer_.joinable()) writer_.join();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        writing_ = false;
    }
    idle_.notify_all();
}

std::filesystem::path RasterDiskCache::fileFor(uint64_t source, int w, int h) const {
    char name[80];
    std::snprintf(name, sizeof name, "%016llx-%dx%d-v%u%s", static_cast<unsigned long long>(source), w, h, kVersion, kExtension);
    return folder_ / name;
}

SDL_Surface* RasterDiskCache::load(uint64_t source, int w, int h) {
    if (folder_.empty()) return nullptr;
    const fs::path path = fileFor(source, w, h);
    // A link in the folder is never followed: whatever it points at is not ours.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const int openError = fd < 0 ? errno : 0;
    std::FILE* f = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (!f) {
        if (fd >= 0) close(fd);
        ++misses_;
        if (openError == ELOOP) {
            std::error_code ec;
            fs::remove(path, ec);
        }
        return nullptr;
    }
    Header head{};
    SDL_Surface* s = nullptr;
    bool good = std::fread(&head, sizeof head, 1, f) == 1 && std::memcmp(head.magic, kMagic, sizeof kMagic) == 0 &&
                head.version == kVersion && head.source == source && head.askedW == w && head.askedH == h && head.w > 0 &&
                head.h > 0 && head.w <= std::min(w, kMaxSide) && head.h <= std::min(h, kMaxSide) && fourBytePixels(head.format) &&
                head.pixelBytes == uint64_t(head.w) * uint64_t(head.h) * 4;
    if (good) {
        // Exactly the header and the pixels: a longer file is not one we wrote.
        struct stat st {};
        good = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) == sizeof head + head.pixelBytes;
    }
    if (good) {
        s = SDL_CreateRGBSurfaceWithFormat(0, head.w, head.h, 32, head.format);
        good = s && s->pitch == head.w * 4 && std::fread(s->pixels, head.pixelBytes, 1, f) == 1 &&
               checksumOf(head, s->pixels) == head.checksum;
    }
    std::fclose(f);
    if (!good) {
        if (s) SDL_FreeSurface(s);
        std::error_code ec;
        fs::remove(path, ec);
        ++misses_;
        return nullptr;
    }
    ++hits_;
    // Used files are the last to be trimmed.
    if (writable_) {
        std::lock_guard<std::mutex> lock(mutex_);
        Job touch;
        touch.name = path.filename().string();
        touch.touch = true;
        jobs_.push_back(std::move(touch));
    }
    wake_.notify_one();
    return s;
}

void RasterDiskCache::store(uint64_t source, int w, int h, SDL_Surface* raster, uint32_t format) {
    Job job;
    job.raster.reset(raster);
    if (!writable_ || !raster || !raster->format || !fourBytePixels(raster->format->format)) return;
    if (raster->w <= 0 || raster->h <= 0 || raster->w > std::min(w, kMaxSide) || raster->h > std::min(h, kMaxSide)) return;
    job.name = fileFor(source, w, h).filename().string();
    job.convertTo = format && fourBytePixels(format) ? format : raster->format->format;
    job.source = source;
    job.askedW = w;
    job.askedH = h;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

bool RasterDiskCache::knows(uint64_t source) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!listed_) {
        listed_ = true;
        // Names are the source's 16 hex digits, then the size and this version.
        const std::string tail = "-v" + std::to_string(kVersion) + kExtension;
        std::error_code ec;
        for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.size() <= 17 + tail.size() || name[16] != '-' ||
                name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
                continue;
            uint64_t v = 0;
            auto [end16, err] = std::from_chars(name.data(), name.data() + 16, v, 16);
            if (err == std::errc() && end16 == name.data() + 16) known_.push_back(v);
        }
        std::sort(known_.begin(), known_.end());
    }
    return std::binary_search(known_.begin(), known_.end(), source);
}

void RasterDiskCache::startWriting() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (writing_ || stopping_) return;
    writing_ = true;
    busy_ = true;
    writer_ = std::thread([this] { run(); });
}

void RasterDiskCache::flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [&] { return !writing_ || (jobs_.empty() && !busy_); });
}

void RasterDiskCache::run() {
    // A folder left over its cap (by a start that ended before trimming, or by files put
    // there) is brought under it before anything is added.
    if (writable_ && fs::is_directory(fs::symlink_status(folder_))) trim();
    std::unique_lock<std::mutex> lock(mutex_);
    busy_ = false;  // set by startWriting, so that a flush waits for that trim too
    if (jobs_.empty()) idle_.notify_all();
    bool wrote = false;
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) break;  // stopping, with nothing left
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        wrote = write(job) || wrote;
        lock.lock();
        // Trimmed once a batch is written: it reads the whole folder.
        if (jobs_.empty() && wrote) {
            wrote = false;
            lock.unlock();
            if (writable_) trim();
            lock.lock();
        }
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

bool RasterDiskCache::write(Job& job) {
    if (!writable_) return false;
    const fs::path path = folder_ / job.name;
    if (job.touch) {
        utimensat(AT_FDCWD, path.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
        return false;
    }
    if (!job.raster) return writeWhole(job.name, nullptr, 0, job.text.data(), job.text.size());
    // The pixels in rows of w * 4 bytes, in the texture's format when it can be had.
    SDL_Surface* raster = job.raster.get();
    Header head{};
    std::memcpy(head.magic, kMagic, sizeof kMagic);
    head.version = kVersion;
    head.format = raster->format->format;
    head.source = job.source;
    head.askedW = job.askedW;
    head.askedH = job.askedH;
    head.w = raster->w;
    head.h = raster->h;
    const size_t row = size_t(raster->w) * 4;
    head.pixelBytes = row * size_t(raster->h);
    std::vector<unsigned char> pixels(head.pixelBytes);
    if (SDL_LockSurface(raster) != 0) return false;
    if (job.convertTo != head.format && SDL_ConvertPixels(raster->w, raster->h, head.format, raster->pixels, raster->pitch,
                                                          job.convertTo, pixels.data(), int(row)) == 0) {
        head.format = job.convertTo;
    } else {
        for (int y = 0; y < raster->h; ++y)
            std::memcpy(pixels.data() + row * size_t(y),
                        static_cast<const unsigned char*>(raster->pixels) + size_t(raster->pitch) * size_t(y), row);
    }
    SDL_UnlockSurface(raster);
    job.raster.reset();
    head.checksum = checksumOf(head, pixels.data());

    return writeWhole(job.name, &head, sizeof head, pixels.data(), pixels.size());
}

bool RasterDiskCache::writeWhole(const std::string& name, const void* head, size_t headSize, const void* body, size_t bodySize) {
    const fs::path path = folder_ / name;
    std::error_code ec;
    if (std::string problem = folderProblem(); !problem.empty()) {
        giveUp(problem);
        return false;
    }
    // Another start may read the folder at any time: it sees a whole file or none. The
    // temporary name is made fresh and exclusive, so nothing put there beforehand (a
    // link to some other file) is ever written through.
    std::string tempName = (folder_ / (name + ".XXXXXX.tmp")).string();
    const int fd = mkostemps(tempName.data(), 4, O_CLOEXEC);
    std::FILE* f = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!f) {
        const int err = errno;
        if (fd >= 0) {
            close(fd);
            unlink(tempName.c_str());
        }
        giveUp(std::strerror(err));
        return false;
    }
    const fs::path temp = tempName;
    bool ok =
        (headSize == 0 || std::fwrite(head, headSize, 1, f) == 1) && (bodySize == 0 || std::fwrite(body, bodySize, 1, f) == 1);
    int err = ok ? 0 : errno;
    if (std::fflush(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        fs::remove(temp, ec);
        giveUp(err ? std::strerror(err) : "short write");
    }
    return ok;
}

std::vector<RasterKey> RasterDiskCache::firstFrame() const {
    std::vector<RasterKey> keys;
    if (folder_.empty()) return keys;
    const int fd = ::open((folder_ / kFirstFrameList).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return keys;
    std::string text(kMostRemembered * 48 + 1, '\0');
    ssize_t n = read(fd, text.data(), text.size());
    close(fd);
    if (n <= 0 || size_t(n) == text.size()) return keys;  // empty, unreadable or longer than any we write
    text.resize(size_t(n));
    // One raster a line: the source's 16 hex digits, its width and height.
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line) && keys.size() < kMostRemembered) {
        RasterKey k;
        char hex[17] = {};
        if (std::sscanf(line.c_str(), "%16[0-9a-f] %d %d", hex, &k.w, &k.h) != 3 || std::strlen(hex) != 16 || k.w <= 0 ||
            k.h <= 0 || k.w > kMaxSide || k.h > kMaxSide)
            return {};
        k.source = std::strtoull(hex, nullptr, 16);
        keys.push_back(k);
    }
    return keys;
}

void RasterDiskCache::rememberFirstFrame(const std::vector<RasterKey>& keys) {
    if (!writable_ || keys.empty()) return;
    Job job;
    job.name = kFirstFrameList;
    for (size_t i = 0; i < keys.size() && i < kMostRemembered; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%016llx %d %d\n", static_cast<unsigned long long>(keys[i].source), keys[i].w,
                      keys[i].h);
        job.text += line;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void RasterDiskCache::trim() {
    struct File {
        fs::path path;
        fs::file_time_type time;
        uint64_t size;
    };
    std::vector<File> files;
    uint64_t total = 0;
    const auto now = fs::file_time_type::clock::now();
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        // Links are not followed (nor counted): only the files themselves.
        if (!it->is_regular_file(e) || it->is_symlink(e)) continue;
        const fs::path& p = it->path();
        auto time = it->last_write_time(e);
        if (e) continue;
        if (p.extension() == ".tmp") {
            // Left by a start that ended while writing; a live one renames within moments.
            if (now - time > std::chrono::minutes(10)) fs::remove(p, e);
            continue;
        }
        if (p.extension() != kExtension) continue;
        uint64_t size = it->file_size(e);
        if (e) continue;
        files.push_back({p, time, size});
        total += size;
    }
    if (total <= capBytes_) return;
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.time < b.time; });
    for (const File& f : files) {
        if (total <= capBytes_) break;
        std::error_code e;
        if (fs::remove(f.path, e)) total -= f.size;
    }
}

std::string RasterDiskCache::folderProblem() {
    std::error_code ec;
    fs::create_directories(folder_.parent_path(), ec);
    if (ec) return "cannot make the folder: " + ec.message();
    // Only this user may put files where the game reads its pixels from.
    if (mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST)
        return std::string("cannot make the folder: ") + std::strerror(errno);
    struct stat st {};
    if (lstat(folder_.c_str(), &st) != 0) return std::strerror(errno);
    if (S_ISLNK(st.st_mode)) return "it is a symbolic link, which is not followed";
    if (!S_ISDIR(st.st_mode)) return "it is not a folder";
    if (st.st_uid != geteuid()) return "it belongs to another user";
    if ((st.st_mode & 077) != 0 && chmod(folder_.c_str(), st.st_mode & 0700) != 0)
        return std::string("cannot keep it private: ") + std::strerror(errno);
    return "";
}

void RasterDiskCache::giveUp(const std::string& why) {
    if (!writable_.exchange(false)) return;
    logWarning("raster cache: cannot write in " + folder_.string() + " (" + why + "); art is rasterised each start");
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.clear();
}

}  // namespace engine::sdl
