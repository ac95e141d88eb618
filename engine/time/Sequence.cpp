#include "engine/time/Sequence.h"

#include <array>
#include <new>

namespace engine {
namespace {

// Frames are kept by size, rounded up to a whole number of slots; a frame larger than
// the biggest size class is the plain heap's. Sequences run on the main thread only,
// but a pool per thread keeps a test's helper thread from sharing one.
constexpr std::size_t kSlot = 64;
constexpr std::size_t kClasses = 64;  // up to 4 KiB a frame

struct FreeFrame {
    FreeFrame* next;
};

// Set once a thread's pool is gone: frames that end later (a scene torn down at exit)
// go straight back to the heap.
thread_local bool poolGone = false;

struct FramePool {
    std::array<FreeFrame*, kClasses> free{};
    ~FramePool() {
        for (FreeFrame*& head : free)
            while (head) ::operator delete(std::exchange(head, head->next));
        poolGone = true;
    }
};

FramePool* pool() {
    if (poolGone) return nullptr;
    thread_local FramePool p;
    return &p;
}

std::size_t sizeClass(std::size_t size) { return (size + kSlot - 1) / kSlot; }

}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
    std::size_t c = sizeClass(size);
    FramePool* p = pool();
    if (c == 0 || c > kClasses || !p) return ::operator new(c* kSlot);
    FreeFrame*& head = p->free[c - 1];
    if (head) return std::exchange(head, head->next);
    return ::operator new(c* kSlot);
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    std::size_t c = sizeClass(size);
    FramePool* p = pool();
    if (c == 0 || c > kClasses || !p) {
        ::operator delete(frame);
        return;
    }
    FreeFrame*& head = p->free[c - 1];
    head = new (frame) FreeFrame{head};
}

}  // namespace engine
