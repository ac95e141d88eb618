// The first frame's rasters and texts made ahead on other threads: what is drawn with them, and
// what the disk cache keeps, must be what drawing without them gives, whether the window
// came out the size they were planned for or not.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/backend/sdl/RasterDiskCache.h"
#include "engine/backend/sdl/RasterPrefetch.h"
#include "engine/backend/sdl/RenderTestSupport.h"
#include "engine/base/Log.h"
#include "engine/storage/StorageTestSupport.h"
#include "engine/ui/Graphic.h"

namespace {

using rendertest::kWhite;

class RasterPrefetchTest : public rendertest::RenderTest {
protected:
    // A first screen: large art, one art at two sizes and twice at one, missing art, text.
    void build() {
        useGameContent();
        image({0, 0}, {1280, 720}, "bank/bank_front", kWhite);
        image({100, -40}, {880, 540}, "ui/panel_large", kWhite);
        image({-400, 200}, {220, 80}, "ui/button_green", kWhite);
        image({-400, 80}, {286, 104}, "ui/button_green", kWhite);
        image({-400, -40}, {286, 104}, "ui/button_green", kWhite);
        image({400, 200}, {64, 64}, "ui/coin", kWhite);
        image({400, 100}, {64, 64}, "no/such_art", kWhite);
        auto* t = object({0, 300}, {600, 100})->addComponent<engine::Text>();
        t->text = "Open the bank";
        t->fontSize = 40;
    }
    struct Frame {
        std::vector<unsigned char> pixels;
        size_t rasters = 0;
    };
    // Draws on a fresh 640×360 canvas, with the rasters made ahead when given.
    Frame drawOn(engine::sdl::RasterPrefetch* prefetch, engine::sdl::RasterDiskCache* disk) {
        makeCanvas(640, 360);
        auto& sprites = canvas->renderer().sprites();
        sprites.setDiskCache(disk);
        sprites.setPrefetch(prefetch);
        canvas->renderer().texts().setPrefetch(prefetch);
        draw();
        sprites.setPrefetch(nullptr);
        canvas->renderer().texts().setPrefetch(nullptr);
        SDL_Surface* s = canvas->surface();
        auto* p = static_cast<const unsigned char*>(s->pixels);
        return {{p, p + size_t(s->pitch) * size_t(s->h)}, sprites.rasterCount()};
    }
};

TEST_F(RasterPrefetchTest, DrawsWhatDrawingWithoutItDoes) {
    build();
    engine::LogCapture log;
    const Frame plain = drawOn(nullptr, nullptr);
    ASSERT_EQ(plain.rasters, 5u);
    struct Size {
        int w, h;
    };
    struct Case {
        const char* name;
        std::vector<Size> plans;  // in order
        bool withDisk;
        size_t taken, textsTaken;
    } cases[] = {
        {"planned for the canvas drawn", {{640, 360}}, false, 5, 1},
        {"planned for the canvas drawn, with a disk cache", {{640, 360}}, true, 5, 1},
        {"expected larger, then planned at the size it came out", {{1280, 720}, {640, 360}}, false, 5, 1},
        {"the window came out larger", {{1280, 720}}, false, 0, 0},
        {"the window came out smaller, with a disk cache", {{320, 180}}, true, 0, 0},
        {"nothing planned", {}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storage_test::TempDir tmp;
        auto disk = c.withDisk ? std::make_unique<engine::sdl::RasterDiskCache>(tmp.path()) : nullptr;
        Frame fetched;
        {
            engine::sdl::RasterPrefetch prefetch(disk.get());
            for (Size s : c.plans) prefetch.plan(scene, s.w, s.h);
            fetched = drawOn(&prefetch, disk.get());
            EXPECT_EQ(prefetch.taken(), c.taken);
            EXPECT_EQ(prefetch.textsTaken(), c.textsTaken);
            // (A raster begun for an earlier plan is kept: the thread may be on it.)
            if (c.plans.size() == 1) {
                EXPECT_EQ(prefetch.planned(), c.taken ? c.taken : 5u) << "each raster planned once";
            }
        }
        EXPECT_EQ(fetched.pixels, plain.pixels);
        EXPECT_EQ(fetched.rasters, plain.rasters);
        if (!disk) continue;
        // What was drawn is kept, and a later start's rasters made ahead come from disk.
        disk->startWriting();
        disk->flush();
        engine::sdl::RasterDiskCache again(tmp.path());
        engine::sdl::RasterPrefetch prefetch(&again);
        prefetch.plan(scene, 640, 360);
        EXPECT_EQ(drawOn(&prefetch, &again).pixels, plain.pixels);
        EXPECT_EQ(prefetch.taken(), 5u);
        EXPECT_EQ(again.hits(), 5u);
    }
    EXPECT_EQ(log.count("no/such_art"), 1u + std::size(cases) + 2) << "missing art is reported once a canvas, as before";
}

// The rasters of the last start's first frame are loaded before the game is built: the
// frame takes them from there and draws as without them; one that left the disk since is
// made as ever.
TEST_F(RasterPrefetchTest, RecalledRastersOfTheLastStartDrawTheSame) {
    build();
    engine::LogCapture log;
    const Frame plain = drawOn(nullptr, nullptr);
    storage_test::TempDir tmp;
    std::vector<engine::sdl::RasterKey> first;
    {
        engine::sdl::RasterDiskCache disk(tmp.path());
        engine::sdl::RasterPrefetch prefetch(&disk);
        prefetch.plan(scene, 640, 360);
        drawOn(&prefetch, &disk);
        first = prefetch.takenRasters();
        ASSERT_EQ(first.size(), 5u);
        disk.rememberFirstFrame(first);
        disk.startWriting();
        disk.flush();
    }
    EXPECT_EQ(engine::sdl::RasterDiskCache(tmp.path()).firstFrame(), first);

    struct Case {
        const char* name;
        bool plan;           // planned as well as recalled
        bool oneFileGone;    // a raster left the disk since
        size_t taken, hits;  // rasters the frame took from the prefetch; loads from disk
    } cases[] = {
        {"the same first screen", true, false, 5, 5},
        {"a raster no longer on disk", true, true, 5, 4},
        {"not planned yet: the frame takes what is still on disk", false, false, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.oneFileGone)
            std::filesystem::remove(engine::sdl::RasterDiskCache(tmp.path()).fileFor(first[0].source, first[0].w, first[0].h));
        engine::sdl::RasterDiskCache disk(tmp.path());
        engine::sdl::RasterPrefetch prefetch(&disk);
        prefetch.recall(disk.firstFrame());
        if (c.plan) prefetch.plan(scene, 640, 360);
        EXPECT_EQ(drawOn(&prefetch, &disk).pixels, plain.pixels);
        EXPECT_EQ(prefetch.taken(), c.taken);
        EXPECT_LE(disk.hits(), c.hits) << "each raster is loaded once at most";
    }
    EXPECT_EQ(log.count("no/such_art"), 2u + std::size(cases));

    // A list the game did not write is not followed.
    for (const char* forged : {"zz 1 1\n", "0123456789abcdef 99999 1\n", "0123456789abcdef 10\n"}) {
        std::ofstream(tmp.path() / "first-frame.list") << forged;
        EXPECT_TRUE(engine::sdl::RasterDiskCache(tmp.path()).firstFrame().empty()) << forged;
    }
}

}  // namespace
