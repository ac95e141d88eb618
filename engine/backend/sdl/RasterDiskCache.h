#pragma once
// Rasterised art kept on disk between starts, so that a later start loads the pixels
// instead of rasterising the SVG again. A file is found by a digest of the SVG's bytes
// and the raster's size; its header (magic, version, sizes, pixel checksum) is checked
// on every load, and a file that fails any check is removed and made again.
//
// Loads happen on the caller's thread. Writes are queued and done by a thread of their
// own once startWriting() is called (after the first frame is on screen), each to a temp
// file (a fresh exclusive name) renamed into place, in a folder only this user can write;
// links in it are never followed. When the writer starts, and after writing, the oldest
// files go until the folder is under its cap. A folder that cannot be written is reported once, and the cache then only reads.
#include <SDL_surface.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::sdl {

// A raster as the cache names it: the digest of its SVG and the size it was asked at.
struct RasterKey {
    uint64_t source = 0;
    int w = 0, h = 0;
    bool operator==(const RasterKey&) const = default;
};

class RasterDiskCache {
public:
    // 2: art in the window's channel order.
    static constexpr uint32_t kVersion = 2;
    static constexpr uint64_t kDefaultCapBytes = 128ull << 20;

    explicit RasterDiskCache(std::filesystem::path folder, uint64_t capBytes = kDefaultCapBytes);
    // Waits for the writes already begun; what was never allowed to be written is dropped.
    ~RasterDiskCache();
    RasterDiskCache(const RasterDiskCache&) = delete;
    RasterDiskCache& operator=(const RasterDiskCache&) = delete;

    // A 64-bit digest of bytes (not cryptographic; for keys and checksums).
    static uint64_t digest(const void* data, size_t size, uint64_t seed = 0);

    // The raster made from `source` (a digest of the SVG) when asked at w×h, as a new
    // surface the caller frees; null when there is none or its file is bad. Thread-safe.
    SDL_Surface* load(uint64_t source, int w, int h);
    // Takes the raster made from `source` when asked at w×h, to be written (and freed)
    // by the writer, in `format` when given (the format of its texture: loading it back
    // then needs no conversion). Only 32-bit pixels are kept. Thread-safe.
    void store(uint64_t source, int w, int h, SDL_Surface* raster, uint32_t format = 0);
    // Whether some raster of `source` is in the folder (as it was when first asked):
    // the art was rasterised before, so it can be drawn.
    bool knows(uint64_t source);

    // The rasters the first frame of the last start drew, as rememberFirstFrame() left
    // them: a start loads them while the game is still being built. Empty when there is
    // no such list or it is not one the game wrote (at most kMostRemembered are kept).
    std::vector<RasterKey> firstFrame() const;
    // Keeps the first frame's rasters for the next start; written by the writer.
    void rememberFirstFrame(const std::vector<RasterKey>& keys);
    static constexpr size_t kMostRemembered = 256;

    // From now on queued files are written, in the background.
    void startWriting();
    // Writes what is queued (once writing has started; else drops it) and ends the writer
    // thread. Called before the renderer goes: the writer reads the pixels' SDL formats.
    // Nothing is written after it.
    void stop();
    // Waits until everything queued so far is written (or given up on).
    void flush();

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path fileFor(uint64_t source, int w, int h) const;
    bool writable() const { return writable_; }
    size_t hits() const { return hits_; }
    size_t misses() const { return misses_; }

private:
    struct FreeSurface {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    struct Job {
        std::string name;
        bool touch = false;  // only mark the file used
        uint32_t convertTo = 0;
        uint64_t source = 0;
        int askedW = 0, askedH = 0;
        std::unique_ptr<SDL_Surface, FreeSurface> raster;
        std::string text;  // a list to write in place of a raster
    };
    void run();
    bool write(Job& job);
    // Writes `size` bytes from each part into the folder as `name`, seen whole or not at all.
    bool writeWhole(const std::string& name, const void* head, size_t headSize, const void* body, size_t bodySize);
    void trim();
    // Makes the folder (0700) when missing; empty when it may be written, else why not.
    std::string folderProblem();
    void giveUp(const std::string& why);

    const std::filesystem::path folder_;
    const uint64_t capBytes_;
    std::atomic<bool> writable_{true};
    std::atomic<size_t> hits_{0}, misses_{0};

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    bool writing_ = false, busy_ = false, stopping_ = false;
    bool listed_ = false;
    std::vector<uint64_t> known_;  // sorted
    std::thread writer_;
};

}  // namespace engine::sdl
