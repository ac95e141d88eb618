// Rasters kept on disk between starts: what comes back draws exactly like a fresh raster,
// a bad file is never drawn, and the folder neither stops the game nor grows without end.
#include "engine/backend/sdl/RasterDiskCache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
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

TEST_F(RasterDiskCacheDraw, OnlySizesThatHoldAreKept) {
    const fs::path folder = tmp.path() / "rasters";
    RasterDiskCache cache(folder);
    makeCanvas(640, 360);
    canvas->renderer().sprites().setDiskCache(&cache);
    auto* coin = image({0, 0}, {40, 40}, "ui/coin", rendertest::kWhite);
    draw();
    // Growing tenfold, a frame at a time: rasters are made on the way, as stand-ins run out.
    const size_t before = canvas->renderer().sprites().rasterisations();
    for (int i = 1; i <= 36; ++i) {
        coin->object().rect().sizeDelta = {40.0f + i * 10, 40.0f + i * 10};
        draw();
    }
    ASSERT_GT(canvas->renderer().sprites().rasterisations(), before + 1) << "the tween made rasters on its way";
    draw();  // the size holds
    cache.startWriting();
    cache.flush();
    std::vector<std::string> kept;
    for (const auto& f : rasterFiles(folder)) kept.push_back(f.filename().string());
    std::sort(kept.begin(), kept.end());
    ASSERT_EQ(kept.size(), 4u) << "the background, the panel, the coin's first size and its last";
    auto hasSize = [&](const char* size) {
        return std::any_of(kept.begin(), kept.end(), [&](const std::string& n) { return n.find(size) != std::string::npos; });
    };
    EXPECT_TRUE(hasSize("-20x20-"));
    EXPECT_TRUE(hasSize("-200x200-"));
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
        {"width and height swapped", [](auto& b) { std::swap_ranges(b.begin() + 32, b.begin() + 36, b.begin() + 36); }},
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
        cache.store(7, 4, 4, SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ABGR8888));
        cache.flush();
    }
    EXPECT_EQ(log.count("raster cache: cannot write in " + folder.string()), 2u) << "one warning a start";
}

}  // namespace
