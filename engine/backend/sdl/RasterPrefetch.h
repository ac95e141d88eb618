#pragma once
// The first frame's SVG rasters and texts, made ahead on threads of their own while the
// window is still being set up (which mostly waits on the display server) and while the
// first frame draws. The scene is walked as it would be drawn into a given output size,
// and each raster it would ask for is loaded from the disk cache or rasterised to a
// surface, each text rendered: once after the game's first step (which builds the first
// screen), at the size the window is expected to have, and again at the size it came
// out. The first drawing takes them and only makes textures of them. What was not
// planned (the window came out another size, the scene changed) is made at drawing time
// as ever.
#include <SDL_surface.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl/RasterDiskCache.h"
#include "engine/backend/sdl/TextRaster.h"

namespace engine {
class Scene;
}  // namespace engine

namespace engine::sdl {

class RasterPrefetch {
public:
    // The threads start at once and wait for a plan: made early, before the program
    // loads libraries on other threads, they do not wait for them to start. Rasters are
    // looked for in `disk` (may be null) before they are made. `threads` 0 takes one
    // for each core beyond the one that sets the window up, at most kMaxThreads.
    explicit RasterPrefetch(RasterDiskCache* disk, unsigned threads = 0);
    static constexpr unsigned kMaxThreads = 3;
    // Rasters not begun are dropped; the one being made is waited for.
    ~RasterPrefetch();
    RasterPrefetch(const RasterPrefetch&) = delete;
    RasterPrefetch& operator=(const RasterPrefetch&) = delete;

    // Plans the rasters of `scene` drawn into outputW×outputH pixels that are not
    // planned yet, and the thread starts making them. Those only an earlier plan asked
    // for are dropped unless begun. Called from one thread only.
    void plan(Scene& scene, int outputW, int outputH);

    // Loads the rasters `keys` names from the disk cache (only from there) before any
    // plan: what the last start's first frame drew, while the game is still being built.
    // A plan that asks for one takes it; those no plan asks for are dropped unless begun.
    void recall(const std::vector<RasterKey>& keys);
    // The rasters taken so far, in the order planned: what to recall at the next start.
    std::vector<RasterKey> takenRasters() const;

    // A piece of art as plans see it: read once, for every plan.
    struct PlannedArt {
        bool usable = false;  // an SVG that declares its size
        int naturalW = 0, naturalH = 0;
        uint64_t digest = 0;
        std::shared_ptr<const std::string> bytes;
    };

    // The raster of the art with digest `source` (SpriteCache::artDigest) at w×h, for the
    // caller to free, with *fromDisk telling whether the disk cache had it; null when it
    // was not planned or could not be made. One not begun yet is made on the caller's
    // thread; one being made is waited for (making others meanwhile).
    SDL_Surface* take(uint64_t source, int w, int h, bool* fromDisk);
    // The pixels of a text planned with `key` into *out, for the caller to free; false
    // when it was not planned (or was taken already). Waited for, or made, as take().
    bool takeText(const TextKey& key, TextSurfaces* out);
    // Whether the art with digest `source` rasterises: nullopt when none of its rasters
    // is planned; otherwise what the first of them to be done says.
    std::optional<bool> drawable(uint64_t source);

    // While held, the threads begin nothing new (take() still makes what it asks for).
    void hold(bool held);

    // Rasters planned and not dropped, and those of them taken; the same of texts.
    size_t planned() const;
    size_t taken() const;
    size_t textsPlanned() const;
    size_t textsTaken() const;
    // What the texts planned and not dropped are asked for with, in the order planned.
    std::vector<TextKey> textKeys() const;
    // The threads making rasters besides the callers of take().
    size_t threads() const { return workers_.size(); }

private:
    enum class State { Queued, Making, Done, Taken, Dropped };
    struct Job {
        uint64_t source = 0;
        int w = 0, h = 0;
        std::shared_ptr<const std::string> bytes;
        State state = State::Queued;
        SDL_Surface* raster = nullptr;
        bool fromDisk = false;
        bool drew = false;      // the raster came out
        bool recalled = false;  // asked for by recall(), not yet by a plan
        bool isText = false;    // a text rather than a raster
        TextKey text = {};
        TextSurfaces textPixels = {};
        bool matches(const Job& o) const {
            return isText == o.isText && (isText ? text == o.text : source == o.source && w == o.w && h == o.h);
        }
    };
    // The job like `want`, done (made here, or waited for while making others) and
    // marked taken; null when there is none to take. Called with the lock held.
    Job* claim(const Job& want, std::unique_lock<std::mutex>& lock);
    size_t count(bool texts, bool onlyTaken) const;
    // Makes a queued job; called and returns with the lock held.
    void make(Job& job, std::unique_lock<std::mutex>& lock);
    // The largest queued job, or null.
    Job* nextQueued();
    void run();

    RasterDiskCache* disk_;
    std::unordered_map<std::string, PlannedArt> arts_;  // by name; only plan() uses it
    std::deque<Job> jobs_;                              // only added to: a job stays where it is while it is made
    mutable std::mutex mutex_;
    std::condition_variable done_;
    bool stopping_ = false;
    bool held_ = false;
    // SDL keeps one description of each pixel format for all surfaces, made and freed
    // under a lock of its own. Those the rasters use are made here before the threads
    // start and kept until they end, so the threads only ever share finished ones.
    std::vector<SDL_PixelFormat*> formats_;
    TextFonts fonts_;                   // the threads' own; all font use is under the font library's lock
    std::vector<std::thread> workers_;  // last: they start in the constructor
};

}  // namespace engine::sdl
