#pragma once
// A node of the scene tree: name, tag, active flag, parent, ordered children,
// one RectTransform and its components.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/RectTransform.h"

namespace engine {

class Scene;
struct SceneAccess;

// dynamic_cast<T*>(c), with whether a component of c's own type is a T kept for the
// next time: most of the casts asked of components fail, and a failed one compares type
// names all along the class hierarchy (a frame asks thousands of them).
template <class T>
T* componentAs(Component* c) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        thread_local std::unordered_map<const std::type_info*, bool> known;
        const std::type_info* type = &typeid(*c);
        auto it = known.find(type);
        if (it == known.end()) it = known.emplace(type, dynamic_cast<T*>(c) != nullptr).first;
        if (!it->second) return nullptr;
        // A component type derives from Component once, and not virtually (static_cast
        // would not compile otherwise); an interface beside it needs the dynamic cast.
        if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
        else return dynamic_cast<T*>(c);
    }
}

class SceneObject : public std::enable_shared_from_this<SceneObject> {
public:
    explicit SceneObject(std::string name = {});
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    std::string name;
    std::string tag;

    RectTransform& rect() { return rect_; }
    const RectTransform& rect() const { return rect_; }

    bool activeSelf() const { return active_; }
    // Active itself and all its parents, and part of the live scene (templates never are).
    bool activeInHierarchy() const;
    void setActive(bool on);

    SceneObject* parent() const { return parent_; }
    const std::vector<std::shared_ptr<SceneObject>>& children() const {
        sweepChildren();
        return children_;
    }
    size_t childCount() const { return children().size(); }
    SceneObject* child(size_t i) const { return i < childCount() ? children_[i].get() : nullptr; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    // Moves under a new parent (nullptr: the scene root). With keepWorld the object
    // stays where it is on screen; otherwise its local values are kept.
    void setParent(SceneObject* newParent, bool keepWorld = false);
    bool isDescendantOf(const SceneObject* ancestor) const;

    // A child by path of names, "Panel/PlayButton".
    SceneObject* find(std::string_view path) const;
    // Names from the scene root down, "Canvas/MainMenu/PlayButton".
    std::string path() const;

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (!c->pendingDestroy_)
                if (auto* t = componentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->pendingDestroy_)
                if (auto* t = componentAs<T>(c.get())) out.push_back(t);
        return out;
    }
    // Whether pred(component, asT) holds for one of its components that is a T, asked in
    // order, without making a list.
    template <class T, class Pred>
    bool anyComponent(Pred&& pred) const {
        for (const auto& c : components_)
            if (!c->pendingDestroy_)
                if (T* t = componentAs<T>(c.get()); t && pred(*c, *t)) return true;
        return false;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (auto* t = getComponent<T>()) return t;
        for (const auto& ch : children())
            if (includeInactive || ch->activeSelf())
                if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    T* addComponent() {
        auto sp = std::make_shared<T>();
        T* raw = sp.get();
        attach(std::move(sp));
        return raw;
    }
    Component* addComponent(const TypeInfo& type);
    Component* findComponentWithOp(std::string_view operation) const;
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    Scene* scene() const { return scene_; }
    bool isTemplate() const { return template_; }
    bool isPendingDestroy() const { return pendingDestroy_; }
    bool isDestroyed() const { return destroyed_; }
    bool persistent() const { return persistent_; }

    // Moves on with every change, in any scene, to which objects a tree holds and in what
    // order, which are active or on their way out, and which components are attached or
    // live: a list read off a tree (by name, of one kind of component) holds while it
    // stays the same. A name is given when an object is made; renaming one later is not
    // such a change.
    static uint64_t treeVersion() { return treeVersion_.load(std::memory_order_relaxed); }
    static void treeChanged() { treeVersion_.fetch_add(1, std::memory_order_relaxed); }

private:
    inline static std::atomic<uint64_t> treeVersion_{0};
    friend class Scene;
    friend class RectTransform;
    friend struct SceneAccess;
    void attach(std::shared_ptr<Component> c);
    bool parentsActive() const;
    // Drops the children a teardown unlinked (see unlinkedChildren_).
    void sweepChildren() const;

    RectTransform rect_;
    bool active_ = true;
    bool template_ = false;
    bool pendingDestroy_ = false;
    bool destroyed_ = false;
    bool persistent_ = false;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    // Taking destroyed children out one at a time would shift the rest each time, so
    // that tearing down many siblings costs their count squared. A teardown only
    // unlinks them (their parent_ goes) and the list drops them in one sweep: at the
    // end of the teardown, or before anything reads the list, whichever comes first.
    mutable std::vector<std::shared_ptr<SceneObject>> children_;
    mutable bool unlinkedChildren_ = false;
    std::vector<std::shared_ptr<Component>> components_;
};

template <class T>
T* Component::getComponent() const {
    return object_ ? object_->getComponent<T>() : nullptr;
}

}  // namespace engine
