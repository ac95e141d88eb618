// What the renderer draws, read back region by region from the software renderer.
#include <SDL.h>
#include <cstring>
#include <iterator>
#include <vector>

#include "engine/base/Log.h"
#include "engine/backend/sdl/RenderTestSupport.h"
#include "engine/ui/DrawnChanges.h"

using namespace engine;
using namespace rendertest;

namespace {

struct FillCase {
    const char* name;
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    // Points in the 400×400 image, relative to its centre, and whether each is covered.
    std::vector<std::pair<Vec2, bool>> probes;
};

const std::vector<FillCase> kFills = {
    {"horizontal half from the left",
     FillMethod::Horizontal,
     0,
     true,
     0.5f,
     {{{-150, 0}, true}, {{-10, 120}, true}, {{10, 0}, false}, {{150, -120}, false}}},
    {"horizontal quarter from the right",
     FillMethod::Horizontal,
     1,
     true,
     0.25f,
     {{{150, 0}, true}, {{110, 0}, true}, {{90, 0}, false}, {{-150, 0}, false}}},
    {"vertical quarter from the bottom",
     FillMethod::Vertical,
     0,
     true,
     0.25f,
     {{{0, -150}, true}, {{120, -110}, true}, {{0, -90}, false}, {{0, 150}, false}}},
    {"vertical half from the top",
     FillMethod::Vertical,
     1,
     true,
     0.5f,
     {{{0, 150}, true}, {{-150, 10}, true}, {{0, -10}, false}, {{0, -150}, false}}},
    {"radial quarter clockwise from the top",
     FillMethod::Radial360,
     2,
     true,
     0.25f,
     {{{100, 100}, true},
      {{180, 20}, true},
      {{20, 180}, true},
      {{-100, 100}, false},
      {{100, -100}, false},
      {{-100, -100}, false}}},
    {"radial quarter counter-clockwise from the top",
     FillMethod::Radial360,
     2,
     false,
     0.25f,
     {{{-100, 100}, true}, {{100, 100}, false}, {{-100, -100}, false}}},
    {"radial three quarters clockwise from the bottom",
     FillMethod::Radial360,
     0,
     true,
     0.75f,
     {{{-100, -100}, true}, {{-100, 100}, true}, {{100, 100}, true}, {{100, -100}, false}}},
    {"radial eighth clockwise from the right",
     FillMethod::Radial360,
     1,
     true,
     0.125f,
     {{{150, -50}, true}, {{50, -150}, false}, {{150, 50}, false}}},
    {"radial eighth counter-clockwise from the left",
     FillMethod::Radial360,
     3,
     false,
     0.125f,
     {{{-150, -50}, true}, {{-150, 50}, false}, {{-50, -150}, false}}},
    {"nothing at zero", FillMethod::Radial360, 0, true, 0.0f, {{{0, -100}, false}, {{100, 100}, false}}},
    {"everything at one", FillMethod::Horizontal, 0, true, 1.0f, {{{-190, -190}, true}, {{190, 190}, true}}},
};

}  // namespace

TEST_F(RenderTest, FillAmountsCoverTheirPartOnly) {
    // Plain rectangles and sprites take different drawing paths; both must cut the same way.
    for (const char* sprite : {"", "test/white"}) {
        for (const auto& c : kFills) {
            Scene s;
            auto* o = s.createObject("Fill");
            o->rect().sizeDelta = {400, 400};
            auto* img = o->addComponent<Image>();
            img->sprite = sprite;
            img->color = kRed;
            img->imageType = ImageType::Filled;
            img->fillMethod = c.method;
            img->fillOrigin = c.origin;
            img->fillClockwise = c.clockwise;
            img->fillAmount = c.amount;
            canvas->draw(s);
            for (const auto& [p, covered] : c.probes) {
                Vec2 px = canvas->renderer().view().toPixel(p);
                auto got = canvas->pixel(int(px.x), int(px.y));
                EXPECT_TRUE(covered ? near(got, 255, 0, 0) : near(got, 0, 0, 0))
                    << c.name << (*sprite ? " (sprite)" : " (plain)") << " at " << p.x << "," << p.y << ": " << str(got);
            }
        }
    }
}

TEST_F(RenderTest, ColourTimesEveryGroupAbove) {
    auto* outer = object({0, 0}, {1280, 720});
    outer->addComponent<CanvasGroup>()->alpha = 0.5f;
    image({-300, 0}, {200, 200}, "test/white", kRed, outer);
    auto* inner = object({0, 0}, {200, 200}, outer);
    inner->addComponent<CanvasGroup>()->alpha = 0.5f;
    image({0, 0}, {200, 200}, "", kRed, inner);
    image({300, 0}, {200, 200}, "", Color{1, 1, 1, 0.5f}, outer);
    // A switched-off group fades nothing.
    auto* off = object({0, 250}, {200, 100});
    off->addComponent<CanvasGroup>()->alpha = 0.1f;
    off->getComponent<CanvasGroup>()->setEnabled(false);
    image({0, 0}, {200, 100}, "", kRed, off);
    draw();
    EXPECT_TRUE(near(at(-300, 0), 128, 0, 0)) << str(at(-300, 0));
    EXPECT_TRUE(near(at(0, 0), 64, 0, 0)) << str(at(0, 0));
    EXPECT_TRUE(near(at(300, 0), 64, 64, 64)) << str(at(300, 0));
    EXPECT_TRUE(near(at(0, 250), 255, 0, 0)) << str(at(0, 250));
}

TEST_F(RenderTest, DrawingOrderFollowsTreeThenZThenSiblings) {
    // The first sibling is nearer (more negative z): it shows although drawn first in the list.
    image({-300, 0}, {200, 200}, "", kRed)->object().rect().localZ = -10;
    image({-300, 0}, {200, 200}, "", kBlue);
    // Equal z: the later sibling is in front.
    image({0, 0}, {200, 200}, "", kRed);
    image({0, 0}, {200, 200}, "", kBlue);
    // A child is over its parent whatever their z.
    auto* parent = image({300, 0}, {200, 200}, "test/white", kRed);
    parent->object().rect().localZ = -50;
    image({0, 0}, {100, 100}, "", kBlue, &parent->object());
    // An inactive object hides its subtree.
    auto* hidden = image({0, 250}, {200, 100}, "", kRed);
    image({0, 0}, {200, 100}, "", kBlue, &hidden->object());
    hidden->object().setActive(false);
    // A disabled image hides only itself.
    auto* disabled = image({300, 250}, {200, 100}, "", kRed);
    image({0, 0}, {50, 50}, "", kBlue, &disabled->object());
    disabled->setEnabled(false);
    draw();
    EXPECT_TRUE(near(at(-300, 0), 255, 0, 0)) << str(at(-300, 0));
    EXPECT_TRUE(near(at(0, 0), 0, 0, 255)) << str(at(0, 0));
    EXPECT_TRUE(near(at(300, 0), 0, 0, 255)) << str(at(300, 0));
    EXPECT_TRUE(near(at(380, 80), 255, 0, 0)) << str(at(380, 80));
    EXPECT_TRUE(near(at(0, 250), 0, 0, 0)) << str(at(0, 250));
    EXPECT_TRUE(near(at(300, 250), 0, 0, 255)) << str(at(300, 250));
    EXPECT_TRUE(near(at(380, 250), 0, 0, 0)) << str(at(380, 250));
}

TEST_F(RenderTest, FacingMirrorsAsymmetricArt) {
    struct Case {
        const char* name;
        float parentY, ownY;
        bool flipX;
        bool mirrored;
    };
    const Case cases[] = {
        {"facing right", 0, 0, false, false},
        {"turned about y", 0, 180, false, true},
        {"a little past a quarter turn", 0, 100, false, true},
        {"parent turned", 180, 0, false, true},
        {"both turned", 180, 180, false, false},
        {"sprite flipped", 0, 0, true, true},
        {"sprite flipped and turned", 0, 180, true, false},
    };
    for (const auto& c : cases) {
        Scene s;
        auto* parent = s.createObject("Parent");
        parent->rect().anchoredPosition = {200, 0};
        parent->rect().localEulerAngles.y = c.parentY;
        auto* o = s.createObject("Figure", parent);
        o->rect().sizeDelta = {200, 200};
        o->rect().localEulerAngles.y = c.ownY;
        auto* spr = o->addComponent<SpriteRenderer>();
        spr->sprite = "test/halves";
        spr->flipX = c.flipX;
        canvas->draw(s);
        // A turned parent mirrors about its own position, where the figure stands.
        float x = 200;
        Vec2 left = canvas->renderer().view().toPixel({x - 60, 0}), right = canvas->renderer().view().toPixel({x + 60, 0});
        auto l = canvas->pixel(int(left.x), int(left.y)), r = canvas->pixel(int(right.x), int(right.y));
        if (c.mirrored) {
            EXPECT_TRUE(near(l, 0, 0, 255) && near(r, 255, 0, 0)) << c.name << ": " << str(l) << " " << str(r);
        } else {
            EXPECT_TRUE(near(l, 255, 0, 0) && near(r, 0, 0, 255)) << c.name << ": " << str(l) << " " << str(r);
        }
    }
}

TEST_F(RenderTest, KeepAspectLeavesBandsBesideTheArt) {
    auto* kept = image({0, 150}, {400, 100}, "test/white", kWhite);
    kept->preserveAspect = true;
    image({0, -150}, {400, 100}, "test/white", kWhite);  // stretched
    // With the pivot at the left, the art keeps to the left end.
    auto* left = image({0, 0}, {400, 100}, "test/white", kWhite);
    left->preserveAspect = true;
    left->object().rect().pivot = {0, 0.5f};
    draw();
    EXPECT_TRUE(near(at(0, 150), 255, 255, 255));
    EXPECT_TRUE(near(at(-45, 150), 255, 255, 255));
    EXPECT_TRUE(near(at(-150, 150), 0, 0, 0)) << str(at(-150, 150));
    EXPECT_TRUE(near(at(150, 150), 0, 0, 0)) << str(at(150, 150));
    EXPECT_TRUE(near(at(-190, -150), 255, 255, 255));
    EXPECT_TRUE(near(at(190, -150), 255, 255, 255));
    EXPECT_TRUE(near(at(50, 0), 255, 255, 255));
    EXPECT_TRUE(near(at(150, 0), 0, 0, 0)) << str(at(150, 0));
}

TEST_F(RenderTest, RotationAboutZTurnsTheRectangle) {
    // A bar 400 wide and 40 high, turned a quarter: it now stands upright.
    image({-300, 0}, {400, 40}, "", kRed)->object().rect().localEulerAngles.z = 90;
    image({300, 0}, {400, 40}, "test/white", kRed)->object().rect().localEulerAngles.z = 90;
    // Turned 45°: the diagonal is covered, the corners of the unturned bar are not.
    image({0, 0}, {300, 20}, "test/halves", kWhite)->object().rect().localEulerAngles.z = 45;
    draw();
    for (float x : {-300.0f, 300.0f}) {
        EXPECT_TRUE(near(at(x, 150), 255, 0, 0)) << x << ": " << str(at(x, 150));
        EXPECT_TRUE(near(at(x + 150, 0), 0, 0, 0)) << x << ": " << str(at(x + 150, 0));
    }
    // Counter-clockwise: the red half of the art goes to the lower left.
    EXPECT_TRUE(near(at(-70, -70), 255, 0, 0, 40)) << str(at(-70, -70));
    EXPECT_TRUE(near(at(70, 70), 0, 0, 255, 40)) << str(at(70, 70));
    EXPECT_TRUE(near(at(-100, 0), 0, 0, 0)) << str(at(-100, 0));
}

TEST_F(RenderTest, CanvasIsFittedWithBandsAndClipped) {
    makeCanvas(1000, 1000);
    image({0, 0}, {1280, 720}, "", kWhite);
    // Half beyond the right edge: the part outside the canvas must not reach the band.
    image({700, 0}, {400, 1000}, "", kRed);
    draw();
    const auto& v = canvas->renderer().view();
    EXPECT_FLOAT_EQ(v.scale, 1000.0f / 1280.0f);
    EXPECT_EQ(v.pixelTop(), 219);
    EXPECT_EQ(v.pixelHeight(), 562);
    EXPECT_TRUE(near(canvas->pixel(500, 100), 0, 0, 0)) << str(canvas->pixel(500, 100));
    EXPECT_TRUE(near(canvas->pixel(500, 900), 0, 0, 0)) << str(canvas->pixel(500, 900));
    EXPECT_TRUE(near(canvas->pixel(500, 500), 255, 255, 255));
    EXPECT_TRUE(near(canvas->pixel(990, 500), 255, 0, 0));
    EXPECT_TRUE(near(canvas->pixel(990, 150), 0, 0, 0)) << str(canvas->pixel(990, 150));
}

TEST(CanvasView, FitsTheCanvasInAnyOutput) {
    auto wide = sdl::CanvasView::fit(1920, 720, {1280, 720});
    EXPECT_FLOAT_EQ(wide.scale, 1);
    EXPECT_FLOAT_EQ(wide.offsetX, 320);
    Vec2 c = wide.toCanvas({320, 0});
    EXPECT_FLOAT_EQ(c.x, -640);
    EXPECT_FLOAT_EQ(c.y, 360);
    Vec2 back = wide.toPixel(wide.toCanvas({1000, 500}));
    EXPECT_FLOAT_EQ(back.x, 1000);
    EXPECT_FLOAT_EQ(back.y, 500);
    // A HiDPI drawable: twice the pixels, twice the scale, no bands.
    auto hidpi = sdl::CanvasView::fit(2560, 1440, {1280, 720});
    EXPECT_FLOAT_EQ(hidpi.scale, 2);
    EXPECT_EQ(hidpi.pixelLeft(), 0);
    EXPECT_EQ(hidpi.pixelWidth(), 2560);
    // A tall output: bands above and below.
    auto tall = sdl::CanvasView::fit(720, 1280, {1280, 720});
    EXPECT_FLOAT_EQ(tall.offsetX, 0);
    EXPECT_GT(tall.toCanvas({360, 10}).y, 360);
}

TEST_F(RenderTest, SvgArtIsRasterisedAtItsDrawnSize) {
    // The same art at two sizes on one screen: both are made exactly, at once.
    image({-200, 0}, {200, 200}, "test/white", kWhite);
    image({200, 0}, {120, 120}, "test/white", kWhite);
    draw();
    auto& sprites = canvas->renderer().sprites();
    EXPECT_EQ(sprites.rasterisations(), 2u);  // 200 and 120; its own 64×64 is read, not drawn
    auto size = [](SDL_Texture* t) {
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        return std::make_pair(w, h);
    };
    EXPECT_EQ(size(sprites.texture("test/white", 200, 200)), std::make_pair(200, 200));
    EXPECT_EQ(size(sprites.texture("test/white", 120, 120)), std::make_pair(120, 120));
    // Stretched to another shape, the raster covers the larger side rather than blurring it.
    EXPECT_EQ(size(sprites.texture("test/white", 300, 100)), std::make_pair(300, 300));
}

TEST_F(RenderTest, SizeThatKeepsChangingReusesTheNearestRaster) {
    auto* img = image({0, 0}, {200, 200}, "test/white", kWhite);
    draw();
    auto& sprites = canvas->renderer().sprites();
    size_t made = sprites.rasterisations();
    // A tween: a new size every frame. The art is not rasterised again each time.
    for (int i = 1; i <= 10; ++i) {
        img->object().rect().sizeDelta = {200.0f + i * 3, 200.0f + i * 3};
        draw();
        EXPECT_TRUE(near(at(0, 0), 255, 255, 255));
    }
    EXPECT_EQ(sprites.rasterisations(), made);
    // Once the size holds, the exact raster is made, once.
    draw();
    EXPECT_EQ(sprites.rasterisations(), made + 1);
    draw();
    draw();
    EXPECT_EQ(sprites.rasterisations(), made + 1);
}

TEST_F(RenderTest, MissingOrBrokenArtIsReportedOnceAndDrawsNothing) {
    LogCapture log;
    image({-200, 0}, {100, 100}, "test/nowhere", kWhite);
    image({0, 0}, {100, 100}, "test/broken", kWhite);
    image({200, 0}, {100, 100}, "", kRed);
    draw();
    draw();
    EXPECT_EQ(log.count("sprite \"test/nowhere\""), 1u);
    EXPECT_EQ(log.count("sprite \"test/broken\""), 1u);
    EXPECT_TRUE(near(at(-200, 0), 0, 0, 0));
    EXPECT_TRUE(near(at(0, 0), 0, 0, 0));
    EXPECT_TRUE(near(at(200, 0), 255, 0, 0));
}

namespace {

// Columns of the canvas (within rows y0..y1, canvas units) where the text left ink.
struct Ink {
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    int count = 0;
};

Ink inkIn(sdl::OffscreenCanvas& c, int x0, int y0, int x1, int y1, int threshold = 100) {
    Ink ink;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            auto p = c.pixel(x, y);
            if (p.r + p.g + p.b > threshold) {
                ++ink.count;
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
        }
    return ink;
}

}  // namespace

TEST_F(RenderTest, TextIsAlignedAndWrappedInItsRect) {
    useGameContent();
    // Three texts, each in a 600×200 rect on its own band of the canvas.
    auto text = [&](float y, const char* s, TextAlign a) {
        auto* t = object({0, y}, {600, 200})->addComponent<Text>();
        t->text = s;
        t->fontSize = 40;
        t->alignment = a;
        return t;
    };
    text(240, "Left", TextAlign::UpperLeft);
    text(0, "Right", TextAlign::LowerRight);
    text(-240, "a long sentence that cannot fit on one line of this rectangle", TextAlign::MiddleCenter);
    draw();
    // The rects span x 340..940 in pixels.
    Ink left = inkIn(*canvas, 300, 0, 980, 240);
    ASSERT_GT(left.count, 0);
    EXPECT_LT(left.minX, 350);
    EXPECT_LT(left.maxX, 500);
    EXPECT_LT(left.minY, 40);  // the rect's top is at pixel row 20
    Ink right = inkIn(*canvas, 300, 240, 980, 480);
    ASSERT_GT(right.count, 0);
    EXPECT_GT(right.maxX, 925);
    EXPECT_LE(right.maxX, 940);
    EXPECT_GT(right.minX, 750);
    EXPECT_GT(right.maxY, 440);  // the rect's bottom is at row 460
    Ink wrapped = inkIn(*canvas, 300, 480, 980, 720);
    ASSERT_GT(wrapped.count, 0);
    EXPECT_GE(wrapped.minX, 340);
    EXPECT_LE(wrapped.maxX, 940);
    EXPECT_GT(wrapped.maxY - wrapped.minY, 80) << "the sentence should take two lines or more";
}

TEST_F(RenderTest, ALongTextCutToItsRectDrawsNothingPastIt) {
    useGameContent();
    std::string page;
    while (page.size() < 128 * 1024) page += "Every customer counts, and so does every word. ";
    auto* t = object({0, 0}, {600, 200})->addComponent<Text>();
    t->text = page;
    t->fontSize = 26;
    t->overflow = TextOverflow::Ellipsis;
    draw();
    // The rect spans rows 260..460; a text drawn past it would spill far beyond.
    Ink inside = inkIn(*canvas, 300, 250, 980, 470);
    EXPECT_GT(inside.count, 0);
    EXPECT_EQ(inkIn(*canvas, 0, 0, 1280, 250).count, 0);
    EXPECT_EQ(inkIn(*canvas, 0, 470, 1280, 720).count, 0);
}

TEST_F(RenderTest, TextColourOutlineAndCache) {
    useGameContent();
    image({0, 0}, {1280, 720}, "", Color{0.5f, 0.5f, 0.5f, 1});
    auto* t = object({0, 0}, {600, 200})->addComponent<Text>();
    t->text = "OK";
    t->fontSize = 120;
    t->color = kRed;
    draw();
    auto& texts = canvas->renderer().texts();
    size_t renders = texts.renders();
    // Red glyphs on grey: the ink is red, and no dark rim yet.
    Ink red{}, blue{}, dark{};
    auto scan = [&] {
        red = blue = dark = {};
        for (int y = 260; y < 460; ++y)
            for (int x = 340; x < 940; ++x) {
                auto p = canvas->pixel(x, y);
                if (p.r > 200 && p.g < 60) ++red.count;
                if (p.b > 200 && p.g < 60) ++blue.count;
                if (p.r < 40 && p.g < 40 && p.b < 40) ++dark.count;
            }
    };
    scan();
    EXPECT_GT(red.count, 500);
    EXPECT_EQ(dark.count, 0);

    // A colour change is a tint: the glyphs are not rendered again.
    t->color = kBlue;
    draw();
    EXPECT_EQ(texts.renders(), renders);
    scan();
    EXPECT_EQ(red.count, 0);
    EXPECT_GT(blue.count, 500);

    // An outline puts a dark rim around the glyphs, under them.
    t->color = kRed;
    t->outlineWidth = 4;
    t->outlineColor = Color{0, 0, 0, 1};
    draw();
    EXPECT_EQ(texts.renders(), renders + 1);
    scan();
    EXPECT_GT(red.count, 500);
    EXPECT_GT(dark.count, 300);

    // New words are rendered again; an empty text draws nothing.
    t->text = "Hello";
    draw();
    EXPECT_EQ(texts.renders(), renders + 2);
    t->text.clear();
    draw();
    scan();
    EXPECT_EQ(red.count, 0);
}

TEST_F(RenderTest, TextCacheLetsGoOfDestroyedTexts) {
    useGameContent();
    auto* o = object({0, 0}, {600, 200});
    o->addComponent<Text>()->text = "Bye";
    draw();
    EXPECT_EQ(canvas->renderer().texts().entryCount(), 1u);
    scene.destroy(o);
    scene.step(0.016f);
    draw();
    EXPECT_EQ(canvas->renderer().texts().entryCount(), 0u);
}

TEST_F(RenderTest, ScaledTextIsRenderedAtItsDrawnSizeOnceItRests) {
    useGameContent();
    auto* popup = object({0, 0}, {600, 200});
    popup->rect().localScale = {0.5f, 0.5f, 1};
    auto* t = object({0, 0}, {600, 200}, popup)->addComponent<Text>();
    t->text = "Level 12";
    t->fontSize = 40;
    draw();
    auto& texts = canvas->renderer().texts();
    size_t renders = texts.renders();
    const sdl::TextImage* image = texts.image(*t, 20, 300, 0, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelSize, 20);
    EXPECT_EQ(texts.renders(), renders);
    // Scaling in: a new size every frame is a stretch of the last texture...
    for (int i = 1; i <= 8; ++i) {
        popup->rect().localScale = {0.5f + i * 0.05f, 0.5f + i * 0.05f, 1};
        draw();
    }
    EXPECT_LE(texts.renders(), renders + 1);  // one more when it grew past twice its texture
    // ...and once it rests, the glyphs are made at the final size.
    size_t moving = texts.renders();
    draw();
    EXPECT_EQ(texts.renders(), moving + 1);
    draw();
    EXPECT_EQ(texts.renders(), moving + 1);
    EXPECT_EQ(texts.image(*t, 36, 540, 0, 0)->pixelSize, 36);
}

// A text pulsing in a loop (a button's attention animation) rests on the same few sizes
// again and again: it is made once at each, and what it shows on coming back to a size
// is what it showed there before. New words make it again at every size.
TEST_F(RenderTest, APulsingTextIsMadeOnceAtEachSizeItRestsOn) {
    useGameContent();
    auto* button = object({0, 0}, {600, 200});
    auto* t = object({0, 0}, {600, 200}, button)->addComponent<Text>();
    t->text = "Play";
    t->fontSize = 60;
    t->outlineWidth = 3;
    t->outlineColor = Color{0, 0, 0, 1};
    auto& texts = canvas->renderer().texts();
    const float scales[] = {1.0f, 1.1f, 1.2f};
    // Each size held for two frames, as a slow pulse's whole pixel sizes are.
    auto restAt = [&](float scale) {
        button->rect().localScale = {scale, scale, 1};
        draw();
        draw();
    };
    std::vector<std::vector<sdl::Rgba>> firstSeen;
    auto picture = [&] {
        std::vector<sdl::Rgba> pixels;
        for (int y = 200; y < 520; y += 2)
            for (int x = 240; x < 1040; x += 2) pixels.push_back(canvas->pixel(x, y));
        return pixels;
    };
    for (float scale : scales) {
        restAt(scale);
        firstSeen.push_back(picture());
    }
    const size_t made = texts.renders();
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < std::size(scales); ++i) {
            restAt(scales[i]);
            const auto now = picture();
            ASSERT_EQ(now.size(), firstSeen[i].size());
            EXPECT_EQ(std::memcmp(now.data(), firstSeen[i].data(), now.size() * sizeof(sdl::Rgba)), 0)
                << "round " << round << ", scale " << scales[i];
        }
    EXPECT_EQ(texts.renders(), made) << "made again at a size it was made at before";

    t->text = "Go";
    for (float scale : scales) restAt(scale);
    EXPECT_EQ(texts.renders(), made + std::size(scales)) << "new words at each size";
    restAt(scales[0]);
    EXPECT_EQ(texts.renders(), made + std::size(scales));
}

TEST_F(RenderTest, PngArtIsScaledToItsRect) {
    // 16×8 pixels, red then blue, kept 2:1 in a 400×100 rect: 200×100 in the middle.
    image({0, 0}, {400, 100}, "test/halves_wide", kWhite)->preserveAspect = true;
    draw();
    EXPECT_TRUE(near(at(-60, 0), 255, 0, 0, 40)) << str(at(-60, 0));
    EXPECT_TRUE(near(at(60, 0), 0, 0, 255, 40)) << str(at(60, 0));
    EXPECT_TRUE(near(at(-150, 0), 0, 0, 0)) << str(at(-150, 0));
    Vec2 size;
    ASSERT_TRUE(canvas->renderer().sprites().naturalSize("test/halves_wide", &size));
    EXPECT_EQ(size, Vec2(16, 8));
}

// Art is only ever rasterised at a capped size: a huge declared size is drawn at the size
// it is drawn, a viewBox gives the size when no other is declared, and art whose size
// cannot be read is refused in one line naming its file.
TEST_F(RenderTest, EveryRasterIsCappedAndArtThatCannotBeIsRefused) {
    image({-300, 0}, {200, 200}, "test/huge_declared", kWhite);
    image({300, 0}, {200, 100}, "test/viewbox_only", kWhite);
    engine::LogCapture log;
    image({0, 250}, {100, 100}, "test/no_size", kWhite);
    draw();
    EXPECT_TRUE(near(at(-350, 0), 255, 0, 0, 40)) << str(at(-350, 0));
    EXPECT_TRUE(near(at(-250, 0), 0, 0, 255, 40)) << str(at(-250, 0));
    EXPECT_TRUE(near(at(250, 0), 255, 0, 0, 40)) << str(at(250, 0));
    EXPECT_TRUE(near(at(350, 0), 0, 0, 255, 40)) << str(at(350, 0));
    Vec2 size;
    ASSERT_TRUE(canvas->renderer().sprites().naturalSize("test/huge_declared", &size));
    EXPECT_EQ(size, Vec2(3000000, 3000000));
    ASSERT_TRUE(canvas->renderer().sprites().naturalSize("test/viewbox_only", &size));
    EXPECT_EQ(size, Vec2(40, 20));
    EXPECT_FALSE(canvas->renderer().sprites().naturalSize("test/no_size", &size));
    ASSERT_EQ(log.count("no_size.svg declares no size the game can read"), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(RenderTest, HeldButtonShrinksWithItsLabel) {
    auto* img = image({0, 0}, {200, 100}, "", kRed);
    auto* button = img->object().addComponent<Button>();
    image({90, 0}, {20, 20}, "", kBlue, &img->object());  // a child at the right end
    draw();
    EXPECT_TRUE(near(at(97, 45), 255, 0, 0));
    EXPECT_TRUE(near(at(95, 0), 0, 0, 255));
    button->setPressed(true);
    draw();
    // 6% smaller about its middle: the corner is background, the child came inwards.
    EXPECT_TRUE(near(at(97, 45), 0, 0, 0)) << str(at(97, 45));
    EXPECT_TRUE(near(at(86, 0), 0, 0, 255)) << str(at(86, 0));
    EXPECT_TRUE(near(at(96, 0), 0, 0, 0)) << str(at(96, 0));
    button->setPressed(false);
    draw();
    EXPECT_TRUE(near(at(97, 45), 255, 0, 0));
}

// The pixels of two 1280x720 canvases that differ in colour.
int differingPixels(const sdl::OffscreenCanvas& one, const sdl::OffscreenCanvas& other) {
    int differing = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            sdl::Rgba a = one.pixel(x, y), b = other.pixel(x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;
        }
    return differing;
}

// The pixels of two 1280x720 canvases that differ in colour outside `area`.
int differingPixelsOutside(const sdl::OffscreenCanvas& one, const sdl::OffscreenCanvas& other, const SDL_Rect& area) {
    int differing = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            if (x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h) continue;
            sdl::Rgba a = one.pixel(x, y), b = other.pixel(x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;
        }
    return differing;
}

// A frame drawn only where it changed (over the last frame's pixels) must be the frame a
// whole redraw gives, for every kind of change; and the area it says it drew again holds
// every change (the window shows only that part of a new frame).
TEST_F(RenderTest, AFrameDrawnWhereItChangedMatchesAWholeRedraw) {
    useGameContent();
    for (const auto& change : drawn::changes()) {
        Scene s;
        drawn::Fixture f(s);
        // Fresh canvases: a cache's history (art standing in at a new size) shows in pixels.
        makeCanvas(1280, 720);
        std::string error;
        auto whole = sdl::OffscreenCanvas::create(1280, 720, &error);
        auto before = sdl::OffscreenCanvas::create(1280, 720, &error);
        ASSERT_TRUE(whole && before) << error;
        canvas->draw(s);
        const SDL_Rect all = canvas->renderer().redrawnArea();
        EXPECT_TRUE(all.x == 0 && all.y == 0 && all.w == 1280 && all.h == 720) << change.name << ": a whole frame";
        canvas->draw(s, true);
        EXPECT_EQ(canvas->renderer().redrawnPixels(), 0) << change.name << ": an unchanged frame draws nothing";
        EXPECT_EQ(canvas->renderer().redrawnArea().w * canvas->renderer().redrawnArea().h, 0) << change.name;
        before->draw(s);
        change.apply(f);
        canvas->draw(s, true);
        long long redrawn = canvas->renderer().redrawnPixels();
        EXPECT_GT(redrawn, 0) << change.name;
        SDL_Rect shown = canvas->renderer().redrawnArea();
        EXPECT_EQ((long long)shown.w * shown.h, redrawn) << change.name;
        // Art at a new size may stand in for a frame, as in a window, which then draws again.
        for (int i = 0; i < 3 && canvas->renderer().usedStandIns(); ++i) {
            canvas->draw(s, true);
            SDL_Rect again = canvas->renderer().redrawnArea();
            if (again.w > 0 && again.h > 0) SDL_UnionRect(&shown, &again, &shown);
        }
        whole->draw(s);
        EXPECT_EQ(differingPixels(*canvas, *whole), 0) << change.name << " (" << redrawn << " pixels drawn again)";
        EXPECT_EQ(differingPixelsOutside(*before, *whole, shown), 0) << change.name << ": changed outside the area drawn again";
    }
}

// Art and text stretched to sizes they were drawn at before (a button pulsing in a loop)
// are blended from copies kept at those sizes: every frame is the frame SDL's own stretch
// gives, also once the art is replaced by other art (whose texture may take a freed one's
// address) and once copies go for lack of room.
TEST_F(RenderTest, StretchedCopiesDrawWhatStretchingDoes) {
    useGameContent();
    std::string error;
    auto plain = sdl::OffscreenCanvas::create(1280, 720, &error);
    ASSERT_TRUE(plain) << error;
    plain->renderer().keepStretchedCopies(false);
    image({0, 0}, {1280, 720}, "", Color{0.3f, 0.5f, 0.7f, 1});
    auto* button = image({0, 0}, {300, 110}, "ui/button_blue", kWhite);
    auto* label = object({0, 0}, {300, 110}, &button->object())->addComponent<Text>();
    label->text = "Play";
    label->fontSize = 50;
    label->outlineWidth = 3;
    label->outlineColor = Color{0, 0, 0, 1};
    const float pulse[] = {1.0f, 1.02f, 1.04f, 1.06f, 1.04f, 1.02f};
    int frame = 0;
    auto both = [&](const char* when) {
        canvas->draw(scene, true);
        plain->draw(scene, true);
        ASSERT_EQ(differingPixels(*canvas, *plain), 0) << when << ", frame " << frame;
        ++frame;
    };
    for (int round = 0; round < 4; ++round)
        for (float s : pulse) {
            button->object().rect().localScale = {s, s, 1};
            both("pulsing");
        }
    auto& r = canvas->renderer();
    EXPECT_GT(r.stretchedCopiesUsed(), 0u) << "no stretched copy was drawn again";
    EXPECT_LE(r.stretchedBytes(), sdl::SceneRenderer::kMostStretchedBytes);
    button->sprite = "ui/button_green";
    for (float s : pulse) {
        button->object().rect().localScale = {s, s, 1};
        both("after new art");
    }
    // Larger than the room kept for copies together: the oldest go, the frames stay right.
    for (int i = 0; i < 40; ++i) {
        button->object().rect().localScale = {1.0f + 0.05f * float(i % 20), 1.0f + 0.05f * float(i % 20), 1};
        both("many sizes");
        EXPECT_LE(r.stretchedBytes(), sdl::SceneRenderer::kMostStretchedBytes);
    }
}

// A screen laid over another: what an opaque picture drawn later covers wholly is not
// drawn, a change under it redraws nothing, and every frame still matches a whole redraw.
TEST_F(RenderTest, WhatAnOpaqueScreenCoversIsNotDrawnNorRedrawn) {
    useGameContent();
    drawn::Fixture f(scene);
    // Over the coin and the figure, drawn after the panel; a translucent band over its edge.
    auto* cover = image({-250, 20}, {300, 300}, "", {0.1f, 0.1f, 0.1f, 1});
    auto* band = image({-100, 20}, {100, 100}, "", {1, 1, 1, 0.5f});
    auto compare = [&](const char* step) {
        std::string error;
        auto whole = sdl::OffscreenCanvas::create(1280, 720, &error);
        ASSERT_TRUE(whole) << error;
        whole->draw(scene);
        EXPECT_EQ(differingPixels(*canvas, *whole), 0) << step;
    };
    canvas->draw(scene);
    EXPECT_TRUE(near(at(-300, 100), 26, 26, 26)) << str(at(-300, 100));  // the cover, not the coin
    canvas->draw(scene, true);
    EXPECT_EQ(canvas->renderer().redrawnPixels(), 0);

    // Under the cover the coin moves, turns and the figure flips: nothing shows it.
    f.coin->rect().anchoredPosition.x += 3;
    f.coin->rect().localEulerAngles.z = 20;
    f.sprite->flipX = true;
    canvas->draw(scene, true);
    EXPECT_EQ(canvas->renderer().redrawnPixels(), 0);
    compare("a change under the cover");

    // The cover moves off the coin and turns translucent: what was under it shows again.
    cover->object().rect().anchoredPosition.x += 150;
    canvas->draw(scene, true);
    for (int i = 0; i < 3 && canvas->renderer().usedStandIns(); ++i) canvas->draw(scene, true);
    EXPECT_GT(canvas->renderer().redrawnPixels(), 0);
    compare("the cover moved");
    cover->color.a = 0.5f;
    band->color = {0, 0, 0, 1};
    canvas->draw(scene, true);
    compare("the cover translucent, the band opaque");
}
