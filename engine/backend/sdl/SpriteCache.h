#pragma once
// Sprite textures by art name and drawn pixel size. SVG art is rasterised at the size it
// is drawn, so it stays sharp at any window size; PNG art is loaded once and scaled.
// While a size keeps changing (a tween), the nearest raster we already have stands in
// (a fresh one is made at most every kAnimatingFrames), and the exact one is made once
// the size holds for a second frame.
#include <SDL_pixels.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/backend/sdl/FrameTextures.h"
#include "engine/base/Math.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine::sdl {

class RasterDiskCache;
class RasterPrefetch;

// The pixel size an SVG declares on its root element (plain width and height, in px or
// without a unit), as the rasteriser would make it; false when it declares none of that
// kind, and only rasterising the art tells.
bool svgDeclaredSize(const std::string& text, int* w, int* h);
// The size of the root's viewBox, which the rasteriser takes when no plain size is declared.
bool svgViewBoxSize(const std::string& text, int* w, int* h);
// A side an SVG may declare; art declaring more (or no readable size) is not drawn, as
// only a declared size lets the game cap the raster before making it.
inline constexpr double kMostDeclaredSide = 1e9;
// The channel order art is kept in: that of the window's pixels (X11's and Wayland's
// 32-bit visuals), so that the software renderer copies and blends it with its fast
// paths instead of reordering every pixel as it draws.
inline constexpr uint32_t kArtFormat = SDL_PIXELFORMAT_ARGB8888;
// `s` when it is in kArtFormat (or has no alpha, or other than four bytes a pixel);
// otherwise a copy in kArtFormat (null when there is no memory for it), which the caller frees.
SDL_Surface* inDrawingOrder(SDL_Surface* s);
// The SVG rasterised to fit w×h (0×0: at its own size, which only callers that know the
// declared size may ask), for the caller to free; null when it cannot be. Safe on any thread.
SDL_Surface* rasteriseSvg(const std::string& bytes, int w, int h);
// The size of the raster made of art naturalW×naturalH for drawing into w×h pixels.
void rasterSizeFor(int naturalW, int naturalH, int w, int h, int* rw, int* rh);
// The key of an SVG's bytes in the disk cache (never 0).
uint64_t artDigest(const std::string& bytes);

class SpriteCache : public FrameTextures {
public:
    explicit SpriteCache(SDL_Renderer* renderer);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // The art's own size (its width and height), or false when it cannot be loaded.
    bool naturalSize(const std::string& name, Vec2* size);
    // A texture to draw `name` into pixelW×pixelH output pixels; null when the art is
    // missing or broken (reported once per name).
    SDL_Texture* texture(const std::string& name, int pixelW, int pixelH);

    // beginFrame, madeThisFrame, usedStandIns: FrameTextures.h.
    // Drops rasters no object has drawn for a while.
    void endFrame();

    // SVG rasters are looked for there before rasterising, and kept there once made.
    // Null (the default): every raster is made afresh.
    void setDiskCache(RasterDiskCache* cache) { disk_ = cache; }
    // Rasters made ahead are taken from there before any is looked for or made. Null
    // (the default) or one that planned other sizes: each is made when drawn.
    void setPrefetch(RasterPrefetch* prefetch) { prefetch_ = prefetch; }

    // Every pixel of the texture is opaque: drawn unfaded and unturned it needs no blending.
    bool isOpaque(const SDL_Texture* t) const { return opaque_.count(t) != 0; }

    size_t rasterCount() const;
    size_t rasterisations() const { return rasterisations_; }
    void clear();

    // Rasters bigger than this on a side are not made; the art is scaled up instead.
    static constexpr int kMaxSide = 4096;
    static constexpr uint64_t kEvictAfterFrames = 300;
    static constexpr uint64_t kAnimatingFrames = 30;

private:
    struct Raster {
        int w = 0, h = 0;  // the pixel size asked for
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;
    };
    struct Pending {
        int w, h;
        uint64_t lastSeen;
    };
    struct Art {
        bool loaded = false;
        bool broken = false;
        bool svg = false;
        std::string bytes;    // the SVG text, kept to rasterise new sizes
        uint64_t digest = 0;  // of bytes, for the disk cache; 0 until needed
        int naturalW = 0, naturalH = 0;
        std::vector<Raster> rasters;
        std::vector<Pending> pending;
        uint64_t lastMissRaster = 0;  // the frame a size not yet cached was last made
    };

    Art& load(const std::string& name);
    // `keep`: the raster is also kept on disk (when there is a disk cache).
    SDL_Texture* rasterise(const std::string& name, Art& art, int w, int h, bool keep);

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Art> arts_;
    std::unordered_set<const SDL_Texture*> opaque_;
    size_t rasterisations_ = 0;
    RasterDiskCache* disk_ = nullptr;
    RasterPrefetch* prefetch_ = nullptr;
};

}  // namespace engine::sdl
