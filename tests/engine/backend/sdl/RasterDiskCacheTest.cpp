// Rasters kept on disk between starts: what comes back draws exactly like a fresh raster,
// a bad file is never drawn, and the folder neither stops the game nor grows without end.
#include "engine/backend/sdl/RasterDiskCache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/base/Log.h"
#include "engine/storage/StorageTestSupport.h"
#include "engine/backend/sdl/RenderTestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::sdl::RasterDiskCache;

std::vector<unsigned char> readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& p, const std::vector<unsigned char>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<fs::path> rasterFiles(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".raster") out.push_back(e.path());
    return out;
}

// Two large pieces of the game's art, drawn at window size as the title screen does.
class RasterDiskCacheDraw : public rendertest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        useGameContent();
        makeCanvas(640, 360);
        image({0, 0}, {1280, 720}, "bank/bank_front", rendertest::kWhite);
        image({100, -40}, {880, 540}, "ui/panel_large", rendertest::kWhite);
        fresh_ = drawWith(nullptr);
    }

    // The canvas's pixels after drawing the scene on a new canvas with `cache`.
    std::vector<unsigned char> drawWith(RasterDiskCache* cache) {
        makeCanvas(640, 360);
        canvas->renderer().sprites().setDiskCache(cache);
        draw();
        SDL_Surface* s = canvas->surface();
        auto* p = static_cast<const unsigned char*>(s->pixels);
        return {p, p + size_t(s->pitch) * size_t(s->h)};
    }

    // Draws with a cache on `folder`, lets it write what it made, and says what it found.
    std::vector<unsigned char> start(const fs::path& folder, size_t* hits = nullptr, size_t* misses = nullptr) {
        RasterDiskCache cache(folder);
        auto pixels = drawWith(&cache);
        cache.startWriting();
        cache.flush();
        if (hits) *hits = cache.hits();
        if (misses) *misses = cache.misses();
        return pixels;
    }

    storage_test::TempDir tmp;
    std::vector<unsigned char> fresh_;
};

TEST_F(RasterDiskCacheDraw, ACachedRasterDrawsExactlyLikeAFreshOne) {
    const fs::path folder = tmp.path() / "rasters";
    size_t hits = 9, misses = 0;
    EXPECT_EQ(start(folder, &hits, &misses), fresh_);
    EXPECT_EQ(hits, 0u);
    EXPECT_EQ(misses, 2u);
    ASSERT_EQ(rasterFiles(folder).size(), 2u);
    for (const auto& f : rasterFiles(folder)) EXPECT_GT(fs::file_size(f), 56u + 4u * 100u * 100u) << f;

    EXPECT_EQ(start(folder, &hits, &misses), fresh_) << "the second start draws from the files";
    EXPECT_EQ(hits, 2u);
    EXPECT_EQ(misses, 0u);
}

TEST_F(RasterDiskCacheDraw, ABadFileIsNeverDrawnAndIsMadeAgain) {
    const fs::path folder = tmp.path() / "rasters";
    start(folder);
    auto files = rasterFiles(folder);
    ASSERT_EQ(files.size(), 2u);
    // The smaller one (the panel) is the quicker to make again.
    const fs::path file = fs::file_size(files[0]) < fs::file_size(files[1]) ? files[0] : files[1];
    const fs::path other = file == files[0] ? files[1] : files[0];
    const std::vector<unsigned char> good = readAll(file);
    const size_t kPixels = 56;

    struct Case {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> damage;
    } cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"cut in the header", [](auto& b) { b.resize(30); }},
        {"cut in the pixels", [](auto& b) { b.resize(b.size() - 1); }},
        {"a byte too many", [](auto& b) { b.push_back(0); }},
        {"a pixel changed", [&](auto& b) { b[kPixels + (b.size() - kPixels) / 2] ^= 0x40; }},
        {"another program's file", [](auto& b) { std::memcpy(b.data(), "\x89PNG\r\n\x1a\n", 8); }},
        {"an older version", [](auto& b) { b[8] = 0; }},
        {"width and height swapped",
         [](auto& b) {
             std::swap_ranges(b.begin() + 32, b.begin() + 36, b.begin() + 36);
         }},
        {"the other art's file under this name", [&](auto& b) { b = readAll(other); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bad = good;
        c.damage(bad);
        writeAll(file, bad);
        {
            RasterDiskCache cache(folder);
            EXPECT_EQ(drawWith(&cache), fresh_);
            EXPECT_EQ(cache.hits(), 1u) << "the undamaged file is still used";
            EXPECT_EQ(cache.misses(), 1u);
            EXPECT_FALSE(fs::exists(file)) << "the bad file is removed at once";
            cache.startWriting();
            cache.flush();
        }
        EXPECT_EQ(readAll(file), good) << "and written again";
    }
}

TEST_F(RasterDiskCacheDraw, AFolderThatCannotBeWrittenLeavesTheGameDrawing) {
    // A regular file where the cache's parent folder should be: no folder can be made.
    writeAll(tmp.path() / "blocked", {'x'});
    const fs::path folder = tmp.path() / "blocked" / "rasters";
    engine::LogCapture log;
    for (int startNo = 0; startNo < 2; ++startNo) {
        RasterDiskCache cache(folder);
        EXPECT_EQ(drawWith(&cache), fresh_);
        cache.startWriting();
        cache.flush();
        EXPECT_FALSE(cache.writable());
        // More art made after giving up is neither written nor warned about again.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ABGR8888);
        ASSERT_TRUE(s);
        cache.store(7, 4, 4, s);
        SDL_FreeSurface(s);
        cache.flush();
    }
    EXPECT_EQ(log.count("raster cache: cannot write in " + folder.string()), 2u) << "one warning a start";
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
        cache.store(source, 32, 32, s);
        SDL_FreeSurface(s);
        cache.flush();
    };
    RasterDiskCache cache(folder, 3 * fileSize);
    cache.startWriting();
    for (uint64_t source : {1, 2, 3}) put(cache, source);
    ASSERT_EQ(rasterFiles(folder).size(), 3u);
    // Oldest first: 1, 2, 3. Loading 1 makes it the newest.
    const auto now = fs::file_time_type::clock::now();
    for (uint64_t source : {1, 2, 3})
        fs::last_write_time(cache.fileFor(source, 32, 32), now - std::chrono::hours(4 - source));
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
    EXPECT_EQ(rasterFiles(folder).size(), 3u);
}

TEST(RasterDiskCacheCap, WritesWaitForTheFirstFrameAndLeaveNoTempFiles) {
    storage_test::TempDir tmp;
    SDL_Surface* s = pattern(8, 8, 3);
    ASSERT_TRUE(s);
    {
        RasterDiskCache cache(tmp.path());
        cache.store(1, 8, 8, s);
        cache.flush();
        EXPECT_TRUE(fs::is_empty(tmp.path())) << "nothing is written before startWriting";
        cache.startWriting();
        cache.store(2, 8, 8, s);
    }  // closing waits for what was queued
    SDL_FreeSurface(s);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(tmp.path())) names.push_back(e.path().filename().string());
    ASSERT_EQ(names.size(), 2u);
    for (const auto& n : names) EXPECT_EQ(fs::path(n).extension(), ".raster") << n;
}

}  // namespace
