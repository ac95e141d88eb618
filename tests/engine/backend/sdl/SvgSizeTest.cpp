// The size art declares on its root element stands in for rasterising it at that size,
// so it must be exactly what the rasteriser makes, and unread when it cannot be sure.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/backend/sdl/SpriteCache.h"

using engine::sdl::svgDeclaredSize;

TEST(SvgDeclaredSize, ReadsOnlyPlainSizesOnTheRoot) {
    struct Case {
        const char* text;
        bool read;
        int w, h;
    };
    const Case cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32" viewBox="0 0 64 32">)", true, 64, 32},
        {R"(<?xml version="1.0"?><svg width='10.5px' height = "7" >)", true, 11, 7},
        {"<svg\n  width=\"100\"\n  height=\"50\">", true, 100, 50},
        // The viewBox, not a size: left to the rasteriser.
        {R"(<svg viewBox="0 0 64 32">)", false, 0, 0},
        {R"(<svg width="64">)", false, 0, 0},
        {R"(<svg width="50%" height="20">)", false, 0, 0},
        {R"(<svg width="2cm" height="20">)", false, 0, 0},
        {R"(<svg width="1e3" height="20">)", false, 0, 0},
        {R"(<svg width="0" height="20">)", false, 0, 0},
        {R"(<svg width="-4" height="20">)", false, 0, 0},
        {R"(<svg width="." height="20">)", false, 0, 0},
        {R"(<svg width="1.2.3" height="20">)", false, 0, 0},
        {R"(<svg width="99999999" height="20">)", true, 99999999, 20},  // capped when drawn
        {R"(<svg width="9999999999" height="20">)", false, 0, 0},
        {R"(<svg width="64" height="32)", false, 0, 0},
        // Another attribute ending in "width", and sizes on a child, are not the root's.
        {R"(<svg stroke-width="3" height="20"><rect width="5" height="5"/></svg>)", false, 0, 0},
        {R"(<svg><rect width="5" height="5"/></svg>)", false, 0, 0},
        {"no markup at all", false, 0, 0},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(svgDeclaredSize(c.text, &w, &h), c.read) << c.text;
        if (c.read) {
            EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.w, c.h)) << c.text;
        }
    }
}

TEST(SvgDeclaredSize, AgreesWithTheRasteriserOnEveryShippedArt) {
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(TR_CONTENT_DIR) + "/art")) {
        if (entry.path().extension() != ".svg") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream buf;
        buf << in.rdbuf();
        std::string text = buf.str();
        int w = 0, h = 0;
        if (!svgDeclaredSize(text, &w, &h)) continue;
        SDL_RWops* rw = SDL_RWFromConstMem(text.data(), int(text.size()));
        ASSERT_TRUE(rw);
        SDL_Surface* s = IMG_LoadSVG_RW(rw);
        SDL_RWclose(rw);
        ASSERT_TRUE(s) << entry.path() << ": " << IMG_GetError();
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(s->w, s->h)) << entry.path();
        SDL_FreeSurface(s);
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no shipped art declares its size";
}
