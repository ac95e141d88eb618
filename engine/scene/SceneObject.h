#pragma once
// A node of the scene tree: name, tag, active flag, parent, ordered children,
// one RectTransform and its components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/RectTransform.h"

namespace engine {

class Scene;
struct SceneAccess;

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
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->pendingDestroy_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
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

private:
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
