#pragma once
// Counts heap allocations by replacing the global operator new. Include it in exactly
// one file of a benchmark program (each bench/*.cpp is its own program).
#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long long> g_allocations{0};
inline std::atomic<long long> g_allocatedBytes{0};
inline long long allocations() { return g_allocations.load(std::memory_order_relaxed); }
// Bytes asked for so far (never reduced by a free): what a call costs at most.
inline long long allocatedBytes() { return g_allocatedBytes.load(std::memory_order_relaxed); }
}  // namespace bench

void* operator new(std::size_t n) {
    bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    bench::g_allocatedBytes.fetch_add(static_cast<long long>(n), std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
