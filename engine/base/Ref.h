#pragma once
// A reference to a scene object or component that knows when its target is gone.
// Fields that point at other objects use Ref so that a destroyed target reads as empty
// instead of dangling, and so that copying a tree can remap them.
#include <memory>

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& p) : ptr_(p), raw_(p.get()) {}
    template <class U>
    Ref(const Ref<U>& o) : ptr_(o.weak()), raw_(o.rawAddress()) {}
    // From a live object; an object not owned by the scene gives an empty reference.
    explicit Ref(T* p) {
        if (!p) return;
        auto sp = std::static_pointer_cast<T>(p->weak_from_this().lock());
        if (sp) {
            ptr_ = sp;
            raw_ = p;
        }
    }

    T* get() const { return ptr_.expired() ? nullptr : raw_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    // The address the reference was made with, even after the target is gone (used for remapping).
    T* rawAddress() const { return raw_; }
    const std::weak_ptr<T>& weak() const { return ptr_; }
    void reset() {
        ptr_.reset();
        raw_ = nullptr;
    }

private:
    std::weak_ptr<T> ptr_;
    T* raw_ = nullptr;
};

template <class T>
Ref<T> makeRef(T* p) {
    return Ref<T>(p);
}

}  // namespace engine
