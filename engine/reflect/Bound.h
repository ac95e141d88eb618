#pragma once
// A call bound when a type is registered: a plain function pointer and the few bytes the
// binding captured (a member pointer, a name). The reflection tables hold over a thousand
// such bindings; as std::function each brought its own virtual table, copy and destroy
// functions and a long type name (some 140 KB of names in the browser build alone).
// Callables that are trivially copyable live inside; others (a hand-bound std::function)
// are kept on the heap and shared between copies.
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Sig>
class Bound;

template <class R, class... A>
class Bound<R(A...)> {
public:
    Bound() = default;
    Bound(std::nullptr_t) {}

    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Bound> && std::is_invocable_r_v<R, const std::decay_t<F>&, A...>) Bound(F&& f) {
        using D = std::decay_t<F>;
        if constexpr (sizeof(D) <= kSize && alignof(D) <= alignof(std::max_align_t) && std::is_trivially_copyable_v<D>) {
            ::new (static_cast<void*>(bytes_)) D(std::forward<F>(f));
            call_ = [](const unsigned char* b, A... a) -> R {
                return (*std::launder(reinterpret_cast<const D*>(b)))(std::forward<A>(a)...);
            };
        } else {
            auto held = std::make_shared<const D>(std::forward<F>(f));
            const D* raw = held.get();
            ::new (static_cast<void*>(bytes_)) const D*(raw);
            owned_ = std::move(held);
            call_ = [](const unsigned char* b, A... a) -> R {
                return (**std::launder(reinterpret_cast<const D* const*>(b)))(std::forward<A>(a)...);
            };
        }
    }

    R operator()(A... a) const { return call_(bytes_, std::forward<A>(a)...); }
    explicit operator bool() const { return call_ != nullptr; }
    friend bool operator==(const Bound& b, std::nullptr_t) { return !b; }

private:
    static constexpr size_t kSize = 4 * sizeof(void*);
    alignas(std::max_align_t) unsigned char bytes_[kSize] = {};
    R (*call_)(const unsigned char*, A...) = nullptr;
    std::shared_ptr<const void> owned_;
};

}  // namespace engine
