#pragma once
// Named sequences: member coroutines that wait between steps.
//   engine::Sequence BankHall::OpenDoors() { doors->open(); co_await engine::wait(1.0f); ... }
// Registered by name in the reflection table and started with startSequence("OpenDoors").
#include <cstddef>
#include <exception>
#include <utility>

#include "engine/time/Coroutine.h"

namespace engine {

enum class WaitKind { None, Seconds, Until, NextFrame };

class Sequence {
public:
    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        double dueTime = 0;                  // when the current step was due
        double resumeAt = 0;                 // for Seconds
        bool (*predicate)(void*) = nullptr;  // for Until
        void* predicateState = nullptr;
        std::exception_ptr fault;

        Sequence get_return_object() { return Sequence(co::coroutine_handle<promise_type>::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { fault = std::current_exception(); }

        // Frames come from a pool that keeps what ended, so starting a sequence the
        // game has started before allocates nothing: a running frame stays allocation-free.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = co::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    Handle release() { return std::exchange(h_, {}); }
    void reset() {
        if (h_) {
            h_.destroy();
            h_ = {};
        }
    }

private:
    Handle h_;
};

// co_await wait(seconds): resumes `seconds` of scaled time after this step was due.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        auto& p = h.promise();
        p.waitKind = WaitKind::Seconds;
        p.resumeAt = p.dueTime + double(seconds);
    }
    void await_resume() const noexcept {}
};
inline WaitSeconds wait(float seconds) { return {seconds}; }

// co_await until(condition): resumes on the first frame the condition holds.
template <class F>
struct WaitUntil {
    F condition;
    bool await_ready() { return condition(); }
    void await_suspend(Sequence::Handle h) noexcept {
        auto& p = h.promise();
        p.waitKind = WaitKind::Until;
        p.predicate = [](void* self) { return static_cast<WaitUntil*>(self)->condition(); };
        p.predicateState = this;
    }
    void await_resume() const noexcept {}
};
template <class F>
WaitUntil<F> until(F condition) {
    return {std::move(condition)};
}

// co_await nextFrame(): resumes on the next frame.
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept { h.promise().waitKind = WaitKind::NextFrame; }
    void await_resume() const noexcept {}
};
inline WaitNextFrame nextFrame() { return {}; }

}  // namespace engine
