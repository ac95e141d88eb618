#include "engine/backend/sdl/SpriteCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/backend/sdl/RasterDiskCache.h"
#include "engine/backend/sdl/RasterPrefetch.h"
#include "engine/content/Resources.h"
#include "engine/base/Log.h"

namespace engine::sdl {
namespace {

// Leaves the surface to the caller.
SDL_Texture* makeTexture(SDL_Renderer* r, SDL_Surface* s) {
    if (!s) return nullptr;
    SDL_Surface* ordered = inDrawingOrder(s);
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, ordered ? ordered : s);
    if (ordered && ordered != s) SDL_FreeSurface(ordered);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}

// Every pixel fully covers what is under it: no colour key, and an alpha of 255
// throughout (or no alpha at all). Formats of other sizes are taken as not opaque.
bool allOpaque(SDL_Surface* s) {
    if (!s || SDL_HasColorKey(s)) return false;
    const SDL_PixelFormat* f = s->format;
    if (!SDL_ISPIXELFORMAT_ALPHA(f->format) || f->Amask == 0) return f->palette == nullptr;
    if (f->BytesPerPixel != 4 || SDL_MUSTLOCK(s)) return false;
    const Uint32 mask = f->Amask;
    for (int y = 0; y < s->h; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch));
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & mask) != mask) return false;
    }
    return true;
}

SDL_Texture* toTexture(SDL_Renderer* r, SDL_Surface* s) {
    SDL_Texture* t = makeTexture(r, s);
    if (s) SDL_FreeSurface(s);
    return t;
}

// A plain length: digits with at most one point, then "px" or nothing.
bool plainLength(std::string_view v, double* out) {
    if (v.size() > 2 && v.substr(v.size() - 2) == "px") v.remove_suffix(2);
    if (v.empty() || v.size() > 12) return false;
    int points = 0;
    for (char c : v) {
        if (c == '.') ++points;
        else if (c < '0' || c > '9') return false;
    }
    if (points > 1 || v == ".") return false;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), *out);
    return ec == std::errc() && end == v.data() + v.size() && *out > 0;
}

// The value of attribute `name` in an element's opening tag, or nullopt.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        const char before = tag[at - 1];  // the tag starts with "<svg", so at > 0
        if (before != ' ' && before != '\n' && before != '\t' && before != '\r') continue;
        size_t i = at + name.size();
        while (i < tag.size() && tag[i] == ' ') ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && tag[i] == ' ') ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        size_t end = tag.find(tag[i], i + 1);
        if (end == std::string_view::npos) return std::nullopt;
        return tag.substr(i + 1, end - i - 1);
    }
    return std::nullopt;
}

// The width and height in a PNG's header; false when the file does not start like one.
bool pngSize(const std::filesystem::path& file, int* w, int* h) {
    unsigned char head[24] = {};
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    const bool read = std::fread(head, sizeof head, 1, f) == 1;
    std::fclose(f);
    if (!read || std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    auto be = [&](int at) {
        return (uint32_t(head[at]) << 24) | (uint32_t(head[at + 1]) << 16) | (uint32_t(head[at + 2]) << 8) | head[at + 3];
    };
    *w = int(std::min<uint32_t>(be(16), INT32_MAX));
    *h = int(std::min<uint32_t>(be(20), INT32_MAX));
    return true;
}

}  // namespace

SDL_Surface* inDrawingOrder(SDL_Surface* s) {
    if (!s || s->format->format == kArtFormat || s->format->BytesPerPixel != 4 || s->format->Amask == 0) return s;
    return SDL_ConvertSurfaceFormat(s, kArtFormat, 0);
}

// SDL_image's SVG loaders leave the source open.
SDL_Surface* rasteriseSvg(const std::string& bytes, int w, int h) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = w > 0 || h > 0 ? IMG_LoadSizedSVG_RW(rw, w, h) : IMG_LoadSVG_RW(rw);
    SDL_RWclose(rw);
    if (SDL_Surface* ordered = inDrawingOrder(s); ordered != s) {
        SDL_FreeSurface(s);
        s = ordered;
    }
    return s;
}

void rasterSizeFor(int naturalW, int naturalH, int w, int h, int* rw, int* rh) {
    // SDL_image keeps the art's shape and fits the smaller scale; ask for the larger one
    // so that stretching to a rect of another shape never magnifies.
    double scale = std::max(double(w) / naturalW, double(h) / naturalH);
    double side = std::max(naturalW, naturalH) * scale;
    if (side > SpriteCache::kMaxSide) scale *= SpriteCache::kMaxSide / side;
    *rw = std::max(1, int(std::ceil(naturalW * scale - 1e-3)));
    *rh = std::max(1, int(std::ceil(naturalH * scale - 1e-3)));
}

uint64_t artDigest(const std::string& bytes) { return RasterDiskCache::digest(bytes.data(), bytes.size()) | 1; }

bool svgDeclaredSize(const std::string& text, int* w, int* h) {
    size_t start = text.find("<svg");
    if (start == std::string::npos) return false;
    size_t end = text.find('>', start);
    if (end == std::string::npos) return false;
    std::string_view tag = std::string_view(text).substr(start, end - start);
    auto width = attribute(tag, "width"), height = attribute(tag, "height");
    double dw = 0, dh = 0;
    if (!width || !height || !plainLength(*width, &dw) || !plainLength(*height, &dh)) return false;
    if (dw > kMostDeclaredSide || dh > kMostDeclaredSide) return false;
    *w = int(std::ceil(dw));
    *h = int(std::ceil(dh));
    return true;
}

bool svgViewBoxSize(const std::string& text, int* w, int* h) {
    size_t start = text.find("<svg");
    if (start == std::string::npos) return false;
    size_t end = text.find('>', start);
    if (end == std::string::npos) return false;
    auto box = attribute(std::string_view(text).substr(start, end - start), "viewBox");
    if (!box) return false;
    double v[4] = {};
    const char* p = box->data();
    const char* last = p + box->size();
    for (double& x : v) {
        while (p < last && (*p == ' ' || *p == ',' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
        auto [next, ec] = std::from_chars(p, last, x);
        if (ec != std::errc() || !std::isfinite(x)) return false;
        p = next;
    }
    if (v[2] <= 0 || v[3] <= 0 || v[2] > kMostDeclaredSide || v[3] > kMostDeclaredSide) return false;
    *w = int(std::ceil(v[2]));
    *h = int(std::ceil(v[3]));
    return true;
}

SpriteCache::SpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {}

SpriteCache::~SpriteCache() { clear(); }

void SpriteCache::clear() {
    for (auto& [name, art] : arts_)
        for (auto& r : art.rasters) {
            destroyed_.push_back(r.texture);
            SDL_DestroyTexture(r.texture);
        }
    arts_.clear();
    opaque_.clear();
}

size_t SpriteCache::rasterCount() const {
    size_t n = 0;
    for (const auto& [name, art] : arts_) n += art.rasters.size();
    return n;
}

SpriteCache::Art& SpriteCache::load(const std::string& name) {
    auto it = arts_.find(name);
    if (it != arts_.end()) return it->second;
    Art& art = arts_[name];
    art.loaded = true;

    std::error_code ec;
    auto svgPath = Resources::path("art/" + name + ".svg");
    auto pngPath = Resources::path("art/" + name + ".png");
    std::string problem;
    if (std::filesystem::is_regular_file(svgPath, ec)) {
        auto text = Resources::readFile(svgPath, &problem);
        if (text) {
            art.svg = true;
            art.bytes = std::move(*text);
            // Text that is no SVG at all stops here: SDL_image leaks a little on it.
            bool looksSvg = art.bytes.find("<svg") != std::string::npos;
            int dw = 0, dh = 0;
            // Art that declares its size is only checked with a one-pixel raster: it is
            // made at the size it is drawn, which is seldom its own.
            bool declared = looksSvg && (svgDeclaredSize(art.bytes, &dw, &dh) || svgViewBoxSize(art.bytes, &dw, &dh));
            if (declared && (disk_ || prefetch_)) art.digest = artDigest(art.bytes);
            // Art rasterised in an earlier start, or ahead of this frame, is known to draw.
            bool drawn = declared && disk_ && disk_->knows(art.digest);
            if (declared && !drawn && prefetch_) drawn = prefetch_->drawable(art.digest).value_or(false);
            if (drawn) {
                art.naturalW = dw;
                art.naturalH = dh;
                return art;
            }
            // Art whose size cannot be read before rasterising it is refused: at its own
            // size it could take any amount of time and memory.
            SDL_Surface* s = declared ? rasteriseSvg(art.bytes, 1, 1) : nullptr;
            if (!looksSvg) {
                problem = svgPath.string() + " has no <svg> element";
            } else if (!declared) {
                problem = svgPath.string() +
                          " declares no size the game can read (width and height in px, or a viewBox, each at most " +
                          std::to_string(int(kMostDeclaredSide)) + "), so it cannot be drawn within " + std::to_string(kMaxSide) +
                          " pixels";
            } else if (s && s->w > 0 && s->h > 0) {
                SDL_FreeSurface(s);
                art.naturalW = dw;
                art.naturalH = dh;
                return art;
            } else {
                if (s) SDL_FreeSurface(s);
                problem = svgPath.string() + " is not drawable SVG: " + IMG_GetError();
            }
        }
    } else if (std::filesystem::is_regular_file(pngPath, ec)) {
        // A PNG is loaded whole at its own size, so its size is read first.
        int pw = 0, ph = 0;
        const bool tooBig = pngSize(pngPath, &pw, &ph) && (pw > kMaxSide || ph > kMaxSide);
        SDL_Surface* s = tooBig ? nullptr : IMG_Load(pngPath.string().c_str());
        if (tooBig) {
            problem = pngPath.string() + " is " + std::to_string(pw) + "x" + std::to_string(ph) + " pixels, more than the " +
                      std::to_string(kMaxSide) + " a side the game draws";
        } else if (s && s->w > 0 && s->h > 0) {
            art.naturalW = s->w;
            art.naturalH = s->h;
            const bool opaque = allOpaque(s);
            if (SDL_Texture* t = toTexture(renderer_, s)) {
                if (opaque) opaque_.insert(t);
                art.rasters.push_back({art.naturalW, art.naturalH, t, frame_});
                made_.push_back(t);
                return art;
            }
            problem = std::string("cannot make a texture: ") + SDL_GetError();
        } else {
            if (s) SDL_FreeSurface(s);
            problem = pngPath.string() + " is not a readable PNG: " + IMG_GetError();
        }
    } else {
        problem = "no " + svgPath.string() + " or .png";
    }
    art.broken = true;
    logError("sprite \"" + name + "\": " + problem);
    return art;
}

bool SpriteCache::naturalSize(const std::string& name, Vec2* size) {
    Art& art = load(name);
    if (art.broken) return false;
    *size = {float(art.naturalW), float(art.naturalH)};
    return true;
}

SDL_Texture* SpriteCache::rasterise(const std::string& name, Art& art, int w, int h, bool keep) {
    int rw = 0, rh = 0;
    rasterSizeFor(art.naturalW, art.naturalH, w, h, &rw, &rh);
    SDL_Surface* s = nullptr;
    bool fresh = false;
    if ((disk_ || prefetch_) && art.digest == 0) art.digest = artDigest(art.bytes);
    if (prefetch_) {
        bool fromDisk = false;
        s = prefetch_->take(art.digest, rw, rh, &fromDisk);
        fresh = s && !fromDisk;
    }
    if (!s && disk_) s = disk_->load(art.digest, rw, rh);
    if (!s) {
        s = rasteriseSvg(art.bytes, rw, rh);
        fresh = true;
    }
    SDL_Texture* t = makeTexture(renderer_, s);
    if (t && allOpaque(s)) opaque_.insert(t);
    if (t && fresh && disk_ && keep) {
        Uint32 format = 0;
        SDL_QueryTexture(t, &format, nullptr, nullptr, nullptr);
        disk_->store(art.digest, rw, rh, s, format);  // the writer frees it
    } else if (s) {
        SDL_FreeSurface(s);
    }
    if (!t) {
        logWarning("sprite \"" + name + "\": cannot rasterise at " + std::to_string(rw) + "x" + std::to_string(rh) + ": " +
                   SDL_GetError());
        return nullptr;
    }
    ++rasterisations_;
    art.lastMissRaster = frame_;
    art.rasters.push_back({w, h, t, frame_});
    made_.push_back(t);
    return t;
}

SDL_Texture* SpriteCache::texture(const std::string& name, int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    Art& art = load(name);
    if (art.broken) return nullptr;
    if (!art.svg) {
        art.rasters.front().lastUsed = frame_;
        return art.rasters.front().texture;
    }

    Raster* nearest = nullptr;
    double nearestCost = 0;
    for (auto& r : art.rasters) {
        if (r.w == w && r.h == h) {
            r.lastUsed = frame_;
            return r.texture;
        }
        double cost = std::fabs(std::log(double(r.w) / w)) + std::fabs(std::log(double(r.h) / h));
        if (!nearest || cost < nearestCost) {
            nearest = &r;
            nearestCost = cost;
        }
    }

    // A size seen in the previous frame (or twice in this one) has settled: make it.
    auto p = std::find_if(art.pending.begin(), art.pending.end(), [&](const Pending& q) { return q.w == w && q.h == h; });
    bool settled = p != art.pending.end() && p->lastSeen + 1 >= frame_;
    // The art is changing size when a new size had to be made in a recent earlier frame;
    // different sizes in one frame (a screen's first) are all made at once.
    bool animating = art.lastMissRaster != 0 && art.lastMissRaster < frame_ && art.lastMissRaster + kAnimatingFrames >= frame_;
    // Stand-ins only within a factor of two of the size; beyond that they look wrong.
    bool closeEnough = nearest && nearestCost < 2 * std::log(2.0);
    if (settled || !animating || !closeEnough) {
        if (p != art.pending.end()) art.pending.erase(p);
        // A size passed through while changing is seldom drawn again: not worth a file.
        if (SDL_Texture* t = rasterise(name, art, w, h, settled || !animating)) return t;
        if (!nearest) return nullptr;
    } else {
        if (p != art.pending.end()) p->lastSeen = frame_;
        else art.pending.push_back({w, h, frame_});
        usedStandIns_ = true;
    }
    nearest->lastUsed = frame_;
    return nearest->texture;
}

void SpriteCache::endFrame() {
    for (auto& [name, art] : arts_) {
        auto& rs = art.rasters;
        if (art.svg) {
            for (size_t i = 0; i < rs.size();) {
                if (rs[i].lastUsed + kEvictAfterFrames < frame_) {
                    opaque_.erase(rs[i].texture);
                    destroyed_.push_back(rs[i].texture);
                    SDL_DestroyTexture(rs[i].texture);
                    rs[i] = rs.back();
                    rs.pop_back();
                } else {
                    ++i;
                }
            }
        }
        auto& ps = art.pending;
        ps.erase(std::remove_if(ps.begin(), ps.end(), [&](const Pending& q) { return q.lastSeen + 1 < frame_; }), ps.end());
    }
}

}  // namespace engine::sdl
