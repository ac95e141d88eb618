#pragma once
// The Instance-accessor pattern: a cached reference to the one live component of a type,
// looked up again in the current scene while it is empty or its object is destroyed or
// on its way out (a duplicate manager that destroyed itself must not take the calls
// meant for the one that stays).
#include "engine/scene/Scene.h"

namespace engine {

template <class T>
class InstanceCache {
public:
    T* get() {
        T* t = cached_.get();
        if (t && !t->object().isPendingDestroy()) return t;
        cached_.reset();
        if (Scene* s = Scene::currentOrNull())
            if (T* found = s->findObjectOfType<T>()) cached_ = Ref<T>(found);
        return cached_.get();
    }
    void set(T* t) { cached_ = Ref<T>(t); }
    void reset() { cached_.reset(); }

private:
    Ref<T> cached_;
};

}  // namespace engine
