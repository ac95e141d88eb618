// The cache's files: the cap keeps the most recently used, nothing is written before the
// first frame, and a disk that fills up leaves no part file behind.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/backend/sdl/RasterDiskCache.h"
#include "engine/base/Log.h"
#include "engine/storage/StorageTestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::sdl::RasterDiskCache;

size_t rasterFiles(const fs::path& folder) {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".raster") ++n;
    return n;
}

// Small rasters straight into the cache, to see which files the cap keeps.
SDL_Surface* pattern(int w, int h, Uint8 seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!s) return nullptr;
    auto* p = static_cast<Uint8*>(s->pixels);
    for (int i = 0; i < s->pitch * h; ++i) p[i] = Uint8(i * 7 + seed);
    return s;
}

TEST(RasterDiskCacheCap, TheLeastRecentlyUsedFilesGoFirst) {
    storage_test::TempDir tmp;
    const fs::path folder = tmp.path();
    const uint64_t fileSize = 56 + 32 * 32 * 4;
    auto put = [&](RasterDiskCache& cache, uint64_t source) {
        SDL_Surface* s = pattern(32, 32, Uint8(source));
        ASSERT_TRUE(s);
        cache.store(source, 32, 32, s);  // the cache frees it
        cache.flush();
    };
    RasterDiskCache cache(folder, 3 * fileSize);
    cache.startWriting();
    for (uint64_t source : {1, 2, 3}) put(cache, source);
    ASSERT_EQ(rasterFiles(folder), 3u);
    // Oldest first: 1, 2, 3. Loading 1 makes it the newest.
    const auto now = fs::file_time_type::clock::now();
    for (uint64_t source : {1, 2, 3}) fs::last_write_time(cache.fileFor(source, 32, 32), now - std::chrono::hours(4 - source));
    SDL_Surface* back = cache.load(1, 32, 32);
    ASSERT_TRUE(back);
    SDL_Surface* want = pattern(32, 32, 1);
    EXPECT_EQ(std::memcmp(back->pixels, want->pixels, 32 * 32 * 4), 0);
    SDL_FreeSurface(back);
    SDL_FreeSurface(want);
    cache.flush();

    put(cache, 4);
    EXPECT_FALSE(fs::exists(cache.fileFor(2, 32, 32))) << "the least recently used goes";
    for (uint64_t source : {1, 3, 4}) EXPECT_TRUE(fs::exists(cache.fileFor(source, 32, 32))) << source;
    put(cache, 5);
    EXPECT_FALSE(fs::exists(cache.fileFor(3, 32, 32)));
    EXPECT_EQ(rasterFiles(folder), 3u);
}

TEST(RasterDiskCacheCap, KeepsPixelsInTheFormatAskedAndKnowsWhatItHolds) {
    storage_test::TempDir tmp;
    SDL_Surface* s = pattern(16, 8, 9);
    ASSERT_TRUE(s);
    {
        RasterDiskCache cache(tmp.path());
        cache.startWriting();
        cache.store(0xabcdef0123456789ull, 16, 8, pattern(16, 8, 9), SDL_PIXELFORMAT_ARGB8888);
        cache.flush();
    }
    // A name that is not one of ours says nothing.
    std::ofstream(tmp.path() / "0000000000000005-1x1-v0.raster") << "x";
    std::ofstream(tmp.path() / "notes.txt") << "x";
    RasterDiskCache cache(tmp.path());
    EXPECT_TRUE(cache.knows(0xabcdef0123456789ull));
    EXPECT_FALSE(cache.knows(5));
    EXPECT_FALSE(cache.knows(0xabcdef0123456788ull));

    SDL_Surface* back = cache.load(0xabcdef0123456789ull, 16, 8);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->format->format, SDL_PIXELFORMAT_ARGB8888);
    std::vector<unsigned char> want(16 * 8 * 4);
    ASSERT_EQ(SDL_ConvertPixels(16, 8, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_ARGB8888, want.data(), 16 * 4), 0);
    EXPECT_EQ(std::memcmp(back->pixels, want.data(), want.size()), 0);
    SDL_FreeSurface(back);
    SDL_FreeSurface(s);
}

TEST(RasterDiskCacheCap, AFullDiskLeavesNoPartFileAndStopsWriting) {
    storage_test::TempDir tmp;
    // Files of this process may grow to 4 KB: the 16 KB raster cannot be written whole.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldSignal = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    engine::LogCapture log;
    {
        RasterDiskCache cache(tmp.path());
        cache.startWriting();
        cache.store(1, 64, 64, pattern(64, 64, 5));
        cache.flush();
        EXPECT_FALSE(cache.writable());
        cache.store(2, 64, 64, pattern(64, 64, 6));
        cache.flush();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(log.count("raster cache: cannot write in"), 1u);
    EXPECT_TRUE(fs::is_empty(tmp.path())) << "neither the file nor its temp file is left";
}

TEST(RasterDiskCacheCap, WritesWaitForTheFirstFrameAndLeaveNoTempFiles) {
    storage_test::TempDir tmp;
    {
        RasterDiskCache quitEarly(tmp.path());
        quitEarly.store(9, 8, 8, pattern(8, 8, 2));
    }  // closed before any frame: dropped (and freed)
    EXPECT_TRUE(fs::is_empty(tmp.path()));
    {
        RasterDiskCache cache(tmp.path());
        cache.store(1, 8, 8, pattern(8, 8, 3));
        cache.flush();
        EXPECT_TRUE(fs::is_empty(tmp.path())) << "nothing is written before startWriting";
        cache.startWriting();
        cache.store(2, 8, 8, pattern(8, 8, 4));
    }  // closing waits for what was queued
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(tmp.path())) names.push_back(e.path().filename().string());
    ASSERT_EQ(names.size(), 2u);
    for (const auto& n : names) EXPECT_EQ(fs::path(n).extension(), ".raster") << n;
}

}  // namespace

namespace {

// A raster file as the cache lays it out, to forge one the game did not write.
struct ForgedHeader {
    char magic[8] = {'T', 'R', 'r', 'a', 's', 't', 'e', 'r'};
    uint32_t version = RasterDiskCache::kVersion;
    uint32_t format = SDL_PIXELFORMAT_ABGR8888;
    uint64_t source = 0;
    int32_t askedW = 0, askedH = 0, w = 0, h = 0;
    uint64_t pixelBytes = 0;
    uint64_t checksum = 0;
};
static_assert(sizeof(ForgedHeader) == 56);

void forge(const fs::path& file, uint64_t source, int askedW, int askedH, int w, int h) {
    ForgedHeader head;
    head.source = source;
    head.askedW = askedW;
    head.askedH = askedH;
    head.w = w;
    head.h = h;
    head.pixelBytes = uint64_t(w) * uint64_t(h) * 4;
    std::vector<unsigned char> pixels(head.pixelBytes, 0x7f);
    head.checksum =
        RasterDiskCache::digest(pixels.data(), pixels.size(), RasterDiskCache::digest(&head, offsetof(ForgedHeader, checksum)));
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&head), sizeof head);
    out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
}

TEST(RasterDiskCacheFiles, AForgedFileBiggerThanAskedOrThanTheCapIsNotLoaded) {
    storage_test::TempDir tmp;
    RasterDiskCache cache(tmp.path());
    const struct {
        int askedW, askedH, w, h;
        bool loads;
    } cases[] = {
        {32, 32, 32, 32, true},
        {32, 32, 32, 20, true},         // the raster keeps the art's shape inside the asked box
        {32, 32, 64, 64, false},        // bigger than asked
        {5000, 5000, 4097, 10, false},  // beyond the cap, whatever was asked
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " asked " + std::to_string(c.askedW));
        const fs::path file = cache.fileFor(7, c.askedW, c.askedH);
        forge(file, 7, c.askedW, c.askedH, c.w, c.h);
        SDL_Surface* s = cache.load(7, c.askedW, c.askedH);
        EXPECT_EQ(s != nullptr, c.loads);
        if (s) SDL_FreeSurface(s);
        EXPECT_EQ(fs::exists(file), c.loads) << "a refused file is removed";
    }
}

TEST(RasterDiskCacheFiles, AFolderOverItsCapIsTrimmedAtStartBeforeAnyWrite) {
    storage_test::TempDir tmp;
    const uint64_t fileSize = 56 + 32 * 32 * 4;
    {
        RasterDiskCache big(tmp.path(), 10 * fileSize);
        big.startWriting();
        for (uint64_t source = 1; source <= 5; ++source) big.store(source, 32, 32, pattern(32, 32, Uint8(source)));
        big.flush();
    }
    ASSERT_EQ(rasterFiles(tmp.path()), 5u);
    RasterDiskCache cache(tmp.path(), 2 * fileSize);
    cache.startWriting();
    cache.flush();
    EXPECT_EQ(rasterFiles(tmp.path()), 2u);
}

// Anyone who may write in the folder could leave links there; none is written through.
TEST(RasterDiskCacheFiles, LinksInTheFolderAreNeverFollowedAndTheFolderIsPrivate) {
    storage_test::TempDir tmp;
    const fs::path folder = tmp.path() / "cache" / "rasters";
    const fs::path victim = tmp.path() / "victim.txt";
    storage_test::writeBytes(victim, "not the game's");
    {
        RasterDiskCache cache(folder);
        cache.startWriting();
        cache.store(1, 32, 32, pattern(32, 32, 1));
        cache.flush();
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
        // A link where a raster goes, and one where a raster is looked for.
        fs::create_symlink(victim, cache.fileFor(2, 32, 32));
        fs::create_symlink(victim, cache.fileFor(3, 32, 32));
        cache.store(2, 32, 32, pattern(32, 32, 2));
        cache.flush();
        EXPECT_FALSE(cache.load(3, 32, 32));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(cache.fileFor(2, 32, 32))));
    }
    EXPECT_EQ(storage_test::readBytes(victim), "not the game's");

    // A folder that is itself a link is not written in.
    const fs::path elsewhere = tmp.path() / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_symlink(elsewhere, tmp.path() / "linked");
    engine::LogCapture log;
    RasterDiskCache linked(tmp.path() / "linked");
    linked.startWriting();
    linked.store(4, 32, 32, pattern(32, 32, 4));
    linked.flush();
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_EQ(log.count("symbolic link"), 1u);
}

// The writer ends before the renderer that made the rasters: what was queued is written
// by then, and nothing after.
TEST(RasterDiskCacheFiles, StopWritesWhatIsQueuedAndEndsTheWriter) {
    storage_test::TempDir tmp;
    RasterDiskCache cache(tmp.path());
    cache.startWriting();
    for (uint64_t source = 1; source <= 3; ++source) cache.store(source, 32, 32, pattern(32, 32, Uint8(source)));
    cache.stop();
    EXPECT_EQ(rasterFiles(tmp.path()), 3u);
    cache.store(9, 32, 32, pattern(32, 32, 9));
    cache.startWriting();
    cache.flush();
    EXPECT_FALSE(fs::exists(cache.fileFor(9, 32, 32)));
}

}  // namespace
