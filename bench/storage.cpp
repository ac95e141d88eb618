// How long a durable save takes: each write (or batch of writes) is its own
// committed, synced transaction, so this is mostly the disk's sync time. Run it on the disk the
// game will really use; on tmpfs a sync is free and the figure means little.
//   bench_storage                      (writes under the build folder)
//   TR_BENCH_DIR=/some/dir bench_storage
#include <benchmark/benchmark.h>
#include <sys/vfs.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/storage/ArrayPacker.h"
#include "engine/storage/SqliteStore.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWrites = 1000;
constexpr long kTmpfsMagic = 0x01021994;

class BenchDir {
public:
    BenchDir() {
        const char* base = std::getenv("TR_BENCH_DIR");
        std::string pattern = (fs::path(base && *base ? base : TR_BINARY_DIR) / "bench-storage-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror(pattern.c_str());
            std::exit(1);
        }
        path_ = pattern;
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

    std::string label() const {
        struct statfs st {};
        bool tmpfs = statfs(path_.c_str(), &st) == 0 && static_cast<long>(st.f_type) == kTmpfsMagic;
        return "WAL, synchronous=FULL, in " + path_.parent_path().string() + (tmpfs ? " (tmpfs: syncs cost nothing!)" : "");
    }

private:
    fs::path path_;
};

std::unique_ptr<engine::SqliteStore> openStore(benchmark::State& state, const BenchDir& dir) {
    std::string problem;
    auto store = engine::SqliteStore::openSaveFile(dir.path(), &problem);
    if (!store) state.SkipWithError(problem.c_str());
    return store;
}

void reportPerWrite(benchmark::State& state, const BenchDir& dir) {
    // Seconds per write, from wall-clock time: a sync waits, it does not spin.
    state.counters["per_write"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(dir.label());
}

// The game's common save: one whole number under one of a few keys.
void DurableSetInt(benchmark::State& state) {
    BenchDir dir;
    auto store = openStore(state, dir);
    if (!store) return;
    const std::string keys[] = {"LevelNumber", "LevelNumberTwo", "CategoryNumber", "Cash", "Candies", "Lollipop", "TotalStars"};
    int i = 0;
    for (auto _ : state) {
        if (!store->setInt(keys[i % 7], i)) {
            state.SkipWithError("a write was refused");
            break;
        }
        ++i;
    }
    reportPerWrite(state, dir);
}
BENCHMARK(DurableSetInt)->Iterations(kWrites)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The biggest value the game writes: the 61 per-level stars, packed.
void DurableSetPackedStars(benchmark::State& state) {
    BenchDir dir;
    auto store = openStore(state, dir);
    if (!store) return;
    std::vector<int32_t> stars(61, 0);
    int i = 0;
    for (auto _ : state) {
        stars[i % 61] = i % 4;
        if (!engine::ArrayPacker::setIntArray(*store, "LevelStars", stars)) {
            state.SkipWithError("a write was refused");
            break;
        }
        ++i;
    }
    reportPerWrite(state, dir);
}
BENCHMARK(DurableSetPackedStars)->Iterations(kWrites)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A level end: seven whole numbers and the stars, kept together in one batch.
void DurableLevelEndBatch(benchmark::State& state) {
    BenchDir dir;
    auto store = openStore(state, dir);
    if (!store) return;
    const std::string keys[] = {"LevelNumber", "LevelNumberTwo", "CategoryNumber", "Cash", "Candies", "Lollipop", "TotalStars"};
    std::vector<int32_t> stars(61, 0);
    int i = 0;
    for (auto _ : state) {
        stars[i % 61] = i % 4;
        engine::WriteBatch batch(*store);
        for (const auto& key : keys) store->setInt(key, i);
        engine::ArrayPacker::setIntArray(*store, "LevelStars", stars);
        if (!batch.commit()) {
            state.SkipWithError("a batch was refused");
            break;
        }
        ++i;
    }
    reportPerWrite(state, dir);
}
BENCHMARK(DurableLevelEndBatch)->Iterations(kWrites)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
