/*
 * Works out which SVG rasters and texts a frame will ask for by drawing the scene into a painter
 * that only records, then has worker threads make them before the real drawing asks. Planned and
 * recalled requests become jobs in one list, guarded by one mutex; a job goes from Queued through
 * Making to Done, and is Taken once its pixels are handed over. Workers and the threads that take
 * results run the same making code, which lets go of the mutex during the slow work. One condition
 * variable announces new jobs, finished ones, release from hold and shutdown, so each waiter looks
 * at the list again after waking.
 */
#include "engine/backend/sdl/RasterPrefetch.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>
#include <utility>

#include "engine/backend/SceneDrawing.h"
#include "engine/backend/sdl/CanvasView.h"
#include "engine/backend/sdl/RasterDiskCache.h"
#include "engine/backend/sdl/SpriteCache.h"
#include "engine/content/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"

namespace engine::sdl {
namespace {

// Walks a frame and notes the SVG rasters it asks for, drawing nothing. Only art that
// declares its size is planned: its natural size is known without rasterising.
class Planner : public Painter {
public:
    using Art = RasterPrefetch::PlannedArt;
    explicit Planner(std::unordered_map<std::string, Art>& arts) : arts_(arts) {}
    struct Ask {
        const Art* art;
        int w, h;
    };

    bool naturalSize(const std::string& name, Vec2* size) override {
        const Art& art = find(name);
        if (!art.usable) return false;
        *size = {float(art.naturalW), float(art.naturalH)};
        return true;
    }
    // Records the raster at the size rasterSizeFor() picks, which can differ from the size asked.
    // The returned address is only a non-null token for the drawing code to pass on; quad() and
    // fan() ignore it.
    Texture sprite(const std::string& name, int pixelW, int pixelH, int* texW, int* texH) override {
        *texW = *texH = 0;
        const Art& art = find(name);
        if (!art.usable || pixelW <= 0 || pixelH <= 0) return nullptr;
        rasterSizeFor(art.naturalW, art.naturalH, pixelW, pixelH, texW, texH);
        asks.push_back({&art, *texW, *texH});
        return &art;
    }
    // Empty text and sizes of zero or less leave no key. Returning false gives the drawing no
    // picture, so the output is left untouched.
    bool text(const Text& t, int pixelSize, int wrapWidth, int maxHeight, int outlinePx, TextPicture*) override {
        if (!t.text.empty() && pixelSize > 0)
            texts.push_back({t.text, pixelSize, wrapWidth, outlinePx, wrappedAlign(t.alignment), t.bold, maxHeight});
        return false;
    }
    void quad(Texture, const Affine2&, const Rect&, const Uv&, Color) override {}
    void fan(Texture, const Vec2*, const Vec2*, int, Color) override {}

    std::vector<Ask> asks;
    std::vector<TextKey> texts;

private:
    // The entry is inserted before the file is looked at, so art that is missing or has no
    // declared size stays as an unusable entry and is not read again by later plans. References
    // into an unordered_map survive rehashing, which lets Ask keep a pointer to the entry while
    // more art is added.
    const Art& find(const std::string& name) {
        auto [it, fresh] = arts_.try_emplace(name);
        Art& art = it->second;
        if (!fresh) return art;
        std::error_code ec;
        auto path = Resources::path("art/" + name + ".svg");
        if (!std::filesystem::is_regular_file(path, ec)) return art;
        auto text = Resources::readFile(path);
        if (!text || text->find("<svg") == std::string::npos) return art;
        if (!svgDeclaredSize(*text, &art.naturalW, &art.naturalH)) return art;
        // Must come before the next line, which moves the text away.
        art.digest = artDigest(*text);
        art.bytes = std::make_shared<const std::string>(std::move(*text));
        art.usable = true;
        return art;
    }
    std::unordered_map<std::string, Art>& arts_;
};

}  // namespace

// With threads at 0, a core count of 8 is clamped to 4 and gives 3 workers; a count of 2, or 0
// when it cannot be told, gives 1.
RasterPrefetch::RasterPrefetch(RasterDiskCache* disk, unsigned threads) : disk_(disk) {
    // On two cores one thread rasterises while the other sets the window up; with more,
    // the large pieces of art of the first screen are made side by side.
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 2u, kMaxThreads + 1) - 1;
    // The rasteriser's pixels and those of the disk cache (the texture's).
    for (Uint32 f : {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ARGB8888})
        if (SDL_PixelFormat* format = SDL_AllocFormat(f)) formats_.push_back(format);
    workers_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { run(); });
}

// The walk and its file reads run before the mutex is taken, so workers carry on meanwhile.
// Merging into the job list is then one locked step. An output without area plans nothing and
// drops nothing.
void RasterPrefetch::plan(Scene& scene, int outputW, int outputH) {
    if (outputW <= 0 || outputH <= 0) return;
    Planner planner(arts_);
    SceneDrawing drawing;
    drawing.draw(scene.root(), CanvasView::fit(outputW, outputH, scene.canvasSize()).canvasToPixel(), planner);
    std::vector<Job> wanted;
    for (const auto& ask : planner.asks) wanted.push_back({ask.art->digest, ask.w, ask.h, ask.art->bytes});
    for (auto& key : planner.texts) {
        Job j;
        j.isText = true;
        j.text = std::move(key);
        wanted.push_back(std::move(j));
    }
    auto asked = [&](const Job& j) {
        return std::any_of(wanted.begin(), wanted.end(), [&](const Job& w) { return w.matches(j); });
    };
    std::lock_guard<std::mutex> lock(mutex_);
    // The later plan knows better: what only an earlier one asked for and is not begun
    // would only hold up the frame.
    for (Job& j : jobs_)
        if (j.state == State::Queued && !asked(j)) j.state = State::Dropped;
    // A raster asked for twice in one frame becomes one job, because the second request finds the
    // first already in the list. Jobs that are Done or Taken stay as they are, so planning again
    // at the same size does not make them again.
    for (Job& want : wanted) {
        auto it = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.matches(want); });
        if (it == jobs_.end()) {
            jobs_.push_back(std::move(want));
            continue;
        }
        // A recalled job has no SVG bytes and can only be loaded. One being made right now is
        // skipped, since make() has already copied its empty pointer.
        if (it->recalled && it->state != State::Making) {
            // Now the art is known: what the disk did not have is rasterised.
            it->recalled = false;
            it->bytes = want.bytes;
        }
        // Art dropped by one plan and wanted by a later one is queued again in its old place.
        if (it->state == State::Dropped) it->state = State::Queued;
    }
    done_.notify_all();
}

// These jobs carry no bytes, so make() cannot rasterise them until a plan supplies some. Keys
// already in the list, in whatever state, are not added again.
void RasterPrefetch::recall(const std::vector<RasterKey>& keys) {
    if (!disk_ || keys.empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    for (const RasterKey& k : keys) {
        Job j;
        j.source = k.source;
        j.w = k.w;
        j.h = k.h;
        j.recalled = true;
        if (std::none_of(jobs_.begin(), jobs_.end(), [&](const Job& o) { return o.matches(j); })) jobs_.push_back(std::move(j));
    }
    done_.notify_all();
}

std::vector<RasterKey> RasterPrefetch::takenRasters() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<RasterKey> keys;
    for (const Job& j : jobs_)
        if (!j.isText && j.state == State::Taken) keys.push_back({j.source, j.w, j.h});
    return keys;
}

// The workers must be joined before anything is freed, as they may still be filling a job.
// Surfaces already taken are null here and belong to whoever took them. The pixel formats go after
// the surfaces that use them.
RasterPrefetch::~RasterPrefetch() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    done_.notify_all();
    for (std::thread& w : workers_) w.join();
    for (Job& j : jobs_) {
        if (j.raster) SDL_FreeSurface(j.raster);
        if (j.textPixels.fill) SDL_FreeSurface(j.textPixels.fill);
        if (j.textPixels.outline) SDL_FreeSurface(j.textPixels.outline);
    }
    for (SDL_PixelFormat* f : formats_) SDL_FreeFormat(f);
}

// Call with the mutex held. Texts have width and height 0, so their area loses to any real raster,
// and among equals the earliest job wins. The product is widened first so that large sizes do not
// overflow an int.
RasterPrefetch::Job* RasterPrefetch::nextQueued() {
    // The largest raster first: the threads start on the longest, the drawing helps with
    // the rest. Texts, a few milliseconds each, come after the rasters.
    Job* best = nullptr;
    for (Job& j : jobs_)
        if (j.state == State::Queued && (!best || (long long)j.w * j.h > (long long)best->w * best->h)) best = &j;
    return best;
}

// Setting Making before unlocking keeps other threads from starting the same job. The reference
// stays good while unlocked because adding to the end of a deque does not move its elements.
void RasterPrefetch::make(Job& job, std::unique_lock<std::mutex>& lock) {
    job.state = State::Making;
    if (job.isText) {
        const TextKey key = job.text;
        lock.unlock();
        TextSurfaces pixels = fonts_.render(key);
        lock.lock();
        job.textPixels = pixels;
        job.state = State::Done;
        done_.notify_all();
        return;
    }
    const auto bytes = job.bytes;  // null for a recalled raster no plan has asked for yet
    lock.unlock();
    SDL_Surface* s = disk_ ? disk_->load(job.source, job.w, job.h) : nullptr;
    const bool fromDisk = s != nullptr;
    if (!s && bytes) s = rasteriseSvg(*bytes, job.w, job.h);
    lock.lock();
    // When there were bytes and rasterising failed, the job still ends as Done, with a null raster
    // and drew false, so drawable() can answer no.
    if (!s && !bytes) {
        // Recalled, and no longer on disk: left to the drawing, which rasterises it.
        job.state = State::Dropped;
        done_.notify_all();
        return;
    }
    job.raster = s;
    job.fromDisk = fromDisk;
    // Kept apart from the raster pointer, which take() sets to null, so drawable() can still
    // answer afterwards.
    job.drew = s && s->w > 0 && s->h > 0;
    job.state = State::Done;
    done_.notify_all();
}

// The mutex is held from the check of the list to the wait, so a job added in between cannot be
// missed. Stopping is noticed only between jobs.
void RasterPrefetch::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        if (Job* job = held_ ? nullptr : nextQueued()) make(*job, lock);
        else done_.wait(lock);
    }
}

void RasterPrefetch::hold(bool held) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = held;
    }
    done_.notify_all();
}

// Being held does not matter here: the caller makes its own job if it is still queued. If another
// thread is on it, the caller makes other queued jobs, largest first, and checks its own again
// after each.
RasterPrefetch::Job* RasterPrefetch::claim(const Job& want, std::unique_lock<std::mutex>& lock) {
    auto it = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.matches(want); });
    if (it == jobs_.end() || it->state == State::Taken || it->state == State::Dropped) return nullptr;
    Job& job = *it;
    while (job.state != State::Done) {
        if (job.state == State::Queued) make(job, lock);
        else if (Job* other = nextQueued()) make(*other, lock);
        else done_.wait(lock);
    }
    job.state = State::Taken;
    return &job;
}

SDL_Surface* RasterPrefetch::take(uint64_t source, int w, int h, bool* fromDisk) {
    *fromDisk = false;
    Job want;
    want.source = source;
    want.w = w;
    want.h = h;
    std::unique_lock<std::mutex> lock(mutex_);
    Job* job = claim(want, lock);
    if (!job) return nullptr;
    *fromDisk = job->fromDisk;
    // Leaves null behind, so the destructor does not free what the caller now owns.
    return std::exchange(job->raster, nullptr);
}

bool RasterPrefetch::takeText(const TextKey& key, TextSurfaces* out) {
    Job want;
    want.isText = true;
    want.text = key;
    std::unique_lock<std::mutex> lock(mutex_);
    Job* job = claim(want, lock);
    if (!job) return false;
    *out = std::exchange(job->textPixels, {});
    return true;
}

// Only looks: the raster stays in its job for take(). A finished job anywhere in the list answers
// before a queued one is made. The list is scanned afresh after each make or wait, because states
// change while the mutex is released, and a job dropped meanwhile no longer counts as planned.
std::optional<bool> RasterPrefetch::drawable(uint64_t source) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        Job* first = nullptr;
        bool planned = false;
        for (Job& j : jobs_) {
            if (j.isText || j.source != source || j.state == State::Dropped) continue;
            planned = true;
            if (j.state == State::Done || j.state == State::Taken) return j.drew;
            if (!first && j.state == State::Queued) first = &j;
        }
        if (!planned) return std::nullopt;
        if (first) make(*first, lock);
        else done_.wait(lock);
    }
}

// Taken jobs count as planned too: of three rasters with one dropped and one taken, planned()
// gives 2 and taken() gives 1.
size_t RasterPrefetch::count(bool texts, bool onlyTaken) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return size_t(std::count_if(jobs_.begin(), jobs_.end(), [&](const Job& j) {
        return j.isText == texts && (onlyTaken ? j.state == State::Taken : j.state != State::Dropped);
    }));
}

size_t RasterPrefetch::planned() const { return count(false, false); }
size_t RasterPrefetch::taken() const { return count(false, true); }
size_t RasterPrefetch::textsPlanned() const { return count(true, false); }
size_t RasterPrefetch::textsTaken() const { return count(true, true); }

std::vector<TextKey> RasterPrefetch::textKeys() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<TextKey> keys;
    for (const Job& j : jobs_)
        if (j.isText && j.state != State::Dropped) keys.push_back(j.text);
    return keys;
}

}  // namespace engine::sdl
