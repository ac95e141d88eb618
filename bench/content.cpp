// The content rules the game runs at start and the checker runs on the tables: their
// time on the shipped tables, and what the notes count costs for any amount a cell
// can hold (it must not grow with the amount).
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "progress/ContentRules.h"

namespace {

void BM_CheckShippedTables(benchmark::State& state) {
    for (auto _ : state) {
        auto findings = tables::checkContentDir(TR_CONTENT_DIR);
        benchmark::DoNotOptimize(findings);
    }
}
BENCHMARK(BM_CheckShippedTables)->Unit(benchmark::kMillisecond);

void BM_FewestNotes(benchmark::State& state) {
    const int amount = static_cast<int>(state.range(0));
    const std::vector<int> notes{10, 20, 50, 100};
    long long bytes = 0;
    for (auto _ : state) {
        const long long before = bench::allocatedBytes();
        auto n = tables::fewestNotes(amount, notes);
        bytes = bench::allocatedBytes() - before;
        benchmark::DoNotOptimize(n);
    }
    state.counters["bytes_per_call"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FewestNotes)->Arg(450)->Arg(99990)->Arg(2147483640)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
