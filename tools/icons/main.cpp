// tr-icons SVG OUTDIR SIZE...: the program's icon rasterised at each size, as
// OUTDIR/SIZExSIZE/apps/NAME.png (NAME: the SVG's file name), the layout of an icon theme.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/backend/sdl/SpriteCache.h"
#include "engine/content/Resources.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: tr-icons SVG OUTDIR SIZE...\n");
        return 2;
    }
    const std::filesystem::path svg = argv[1], out = argv[2];
    std::string problem;
    // Read once, before the loop, since the same bytes are drawn again at every size.
    auto bytes = engine::Resources::readFile(svg, &problem);
    if (!bytes) {
        std::fprintf(stderr, "tr-icons: %s\n", problem.c_str());
        return 1;
    }
    // Sizes are handled from left to right and the first failure ends the run, so icons already
    // written stay on disk: the sizes 16 48 0 leave two files and exit with 2.
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0 || size > 4096) {
            std::fprintf(stderr, "tr-icons: %s is not a size\n", argv[i]);
            return 2;
        }
        SDL_Surface* s = engine::sdl::rasteriseSvg(*bytes, size, size);
        if (!s) {
            std::fprintf(stderr, "tr-icons: %s cannot be rasterised\n", svg.c_str());
            return 1;
        }
        const auto dir = out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::filesystem::create_directories(dir);
        const auto file = dir / (svg.stem().string() + ".png");
        // The result is kept in ok so that the surface, which belongs to this loop, is freed on
        // one path whether or not the file could be written.
        const bool ok = IMG_SavePNG(s, file.c_str()) == 0;
        SDL_FreeSurface(s);
        if (!ok) {
            std::fprintf(stderr, "tr-icons: cannot write %s: %s\n", file.c_str(), IMG_GetError());
            return 1;
        }
    }
    return 0;
}
