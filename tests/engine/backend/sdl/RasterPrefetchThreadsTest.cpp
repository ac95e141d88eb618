// Rasters and texts made ahead on other threads while the caller takes them (also run
// under the thread sanitizer), with one thread and with the most, while the caller uses
// fonts of its own: each is what the rasteriser makes of its art at its size or of its
// text, each is handed out once, and a later start gets the rasters from the disk cache,
// also when it asks for them before its plan.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/backend/sdl/RasterDiskCache.h"
#include "engine/backend/sdl/RasterPrefetch.h"
#include "engine/backend/sdl/SdlLibraries.h"
#include "engine/backend/sdl/SpriteCache.h"
#include "engine/backend/sdl/TextRaster.h"
#include "engine/content/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/storage/StorageTestSupport.h"
#include "engine/ui/Graphic.h"

namespace {

// One picture of the test with what is needed to ask for it: `digest` and the raster size `w`, `h`
// form the key given to `take()`, and `bytes` is kept so that the rasteriser can make the expected
// picture from the same source.
struct Art {
    const char* name;
    engine::Vec2 size;  // drawn, in canvas units (the canvas is drawn at its own size)
    std::string bytes;
    uint64_t digest = 0;
    int w = 0, h = 0;  // the raster's size
};

// Copies whole rows, padding included, so two surfaces compare equal only when their row layout
// agrees as well as their visible pixels.
std::vector<unsigned char> pixelsOf(const SDL_Surface* s) {
    auto* p = static_cast<const unsigned char*>(s->pixels);
    return {p, p + size_t(s->pitch) * size_t(s->h)};
}

TEST(RasterPrefetchThreads, HandsOutWhatTheRasteriserMakes) {
    std::string problem;
    ASSERT_TRUE(engine::sdl::initDrawingLibraries(&problem)) << problem;
    const auto saved = engine::Resources::contentDir();
    // Must come before the art is read below and before any plan, since art names are resolved
    // against this directory.
    engine::Resources::setContentDir(std::string(TR_SOURCE_DIR) + "/content");
    std::vector<Art> arts;
    // Ordered from largest to smallest, from 1280×720 down to 64×64; the loop that takes them
    // walks backwards and relies on this order.
    for (auto [name, size] : {std::pair{"bank/bank_front", engine::Vec2{1280, 720}},
                              {"ui/panel_large", {880, 540}},
                              {"ui/button_green", {220, 80}},
                              {"ui/coin", {64, 64}}})
        arts.push_back({name, size, {}, 0, 0, 0});
    // The scene and the plans use this same size, so one canvas unit is one pixel and `a.size` can
    // serve directly as the drawn pixel size.
    const engine::Vec2 canvas{1280, 720};
    engine::Scene scene(canvas);
    for (Art& a : arts) {
        auto* o = scene.createObject("Box");
        o->rect().sizeDelta = a.size;
        o->addComponent<engine::Image>()->sprite = a.name;
        auto text = engine::Resources::readFile(engine::Resources::path(std::string("art/") + a.name + ".svg"));
        ASSERT_TRUE(text) << a.name;
        a.bytes = *text;
        a.digest = engine::sdl::artDigest(a.bytes);
        int nw = 0, nh = 0;
        ASSERT_TRUE(engine::sdl::svgDeclaredSize(a.bytes, &nw, &nh)) << a.name;
        // The raster's size depends on the declared size too, so `take()` is asked for this result
        // and not for the drawn size.
        engine::sdl::rasterSizeFor(nw, nh, int(a.size.x), int(a.size.y), &a.w, &a.h);
    }

    std::vector<engine::sdl::TextKey> texts;
    // The two differ in size, weight and wrapping, so a mix-up between their keys would show in
    // the pixels.
    for (auto [words, size, bold] :
         {std::tuple{"Open the bank", 40.0f, true}, {"A line long enough to wrap in its box", 24.0f, false}}) {
        auto* o = scene.createObject("Words");
        o->rect().sizeDelta = {300, 120};
        auto* t = o->addComponent<engine::Text>();
        t->text = words;
        t->fontSize = size;
        t->bold = bold;
    }
    engine::sdl::TextFonts mine;  // the caller's own, used while the threads render
    // Two null surfaces count as equal, which lets a text without an outline match; a null against
    // a real one does not. Sizes are compared before any pixels are.
    auto samePixels = [](SDL_Surface* a, SDL_Surface* b) {
        return (a == nullptr) == (b == nullptr) && (!a || (a->w == b->w && a->h == b->h && pixelsOf(a) == pixelsOf(b)));
    };

    for (unsigned threads : {1u, engine::sdl::RasterPrefetch::kMaxThreads}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        // A new directory for each thread count makes its first start find an empty cache, while
        // the three starts inside share it.
        storage_test::TempDir tmp;
        std::vector<engine::sdl::RasterKey> lastFirstFrame;
        for (int start : {1, 2, 3}) {
            SCOPED_TRACE(start == 1   ? "first start"
                         : start == 2 ? "second start, from disk"
                                      : "third start, the second's rasters recalled before the plan");
            // Declared before the prefetch that points to it, so it is destroyed after it.
            engine::sdl::RasterDiskCache disk(tmp.path());
            engine::sdl::RasterPrefetch prefetch(&disk, threads);
            EXPECT_EQ(prefetch.threads(), threads);
            // Recalled rasters are not counted twice: the plan that follows must still leave
            // `planned()` at 4, one for each art.
            if (start == 3) prefetch.recall(lastFirstFrame);
            prefetch.plan(scene, int(canvas.x), int(canvas.y));
            prefetch.plan(scene, int(canvas.x), int(canvas.y));  // nothing new
            EXPECT_EQ(prefetch.planned(), arts.size());
            EXPECT_EQ(prefetch.drawable(arts.back().digest), true);
            // The smallest first: the threads are still busy with the largest.
            for (auto a = arts.rbegin(); a != arts.rend(); ++a) {
                SCOPED_TRACE(a->name);
                bool fromDisk = false;
                // The caller owns the surface it gets and frees it below. The match is on digest
                // and exact size.
                SDL_Surface* got = prefetch.take(a->digest, a->w, a->h, &fromDisk);
                SDL_Surface* want = engine::sdl::rasteriseSvg(a->bytes, a->w, a->h);
                ASSERT_TRUE(got && want);
                // Only the first start has to rasterise; the second and third find what it stored.
                EXPECT_EQ(fromDisk, start >= 2);
                EXPECT_EQ(got->w, want->w);
                EXPECT_EQ(got->h, want->h);
                EXPECT_EQ(pixelsOf(got), pixelsOf(want));
                bool again = false;
                EXPECT_EQ(prefetch.take(a->digest, a->w, a->h, &again), nullptr) << "handed out once";
                SDL_FreeSurface(got);
                // The cache takes over `want` here, so it is freed only on the starts that do not
                // store it.
                if (start == 1) disk.store(a->digest, a->w, a->h, want);
                else SDL_FreeSurface(want);
            }
            bool fromDisk = false;
            // One pixel wider than planned is already another raster: there is no nearest match.
            EXPECT_EQ(prefetch.take(arts[0].digest, arts[0].w + 1, arts[0].h, &fromDisk), nullptr) << "a size not planned";
            // An empty answer means the digest is unknown, which differs from a planned art that
            // is known to be drawable or not.
            EXPECT_EQ(prefetch.drawable(12345), std::nullopt) << "art not planned";
            // Only successful takes count: after four hits, four repeats and one wrong size the
            // total is still 4.
            EXPECT_EQ(prefetch.taken(), arts.size());
            // Kept for the next round: the third start recalls the list left by the second.
            lastFirstFrame = prefetch.takenRasters();
            EXPECT_EQ(lastFirstFrame.size(), arts.size());
            const auto keys = prefetch.textKeys();
            ASSERT_EQ(keys.size(), 2u);
            for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
                SCOPED_TRACE(key->text);
                // Rendered before the text is taken, so the caller's fonts may be at work at the
                // same time as those of the threads.
                engine::sdl::TextSurfaces got, want = mine.render(*key);
                ASSERT_TRUE(prefetch.takeText(*key, &got));
                EXPECT_TRUE(got.fill && samePixels(got.fill, want.fill));
                EXPECT_TRUE(samePixels(got.outline, want.outline));
                // Both sets belong to the caller, and an outline may be null.
                for (SDL_Surface* f : {got.fill, got.outline, want.fill, want.outline})
                    if (f) SDL_FreeSurface(f);
                engine::sdl::TextSurfaces again;
                EXPECT_FALSE(prefetch.takeText(*key, &again)) << "handed out once";
            }
            EXPECT_EQ(prefetch.textsTaken(), 2u);
            // Writes out what `store()` queued before this cache object goes, so that the next
            // start, with a new object on the same directory, can load it.
            disk.startWriting();
            disk.flush();
        }
    }
    engine::Resources::setContentDir(saved);
}

}  // namespace
