/*
 * Keeps a node's links, active flag and components in step with its scene, and derives the
 * rectangle geometry from them. Changes to tree or flag call treeChanged and compare
 * activeInHierarchy before and after, so the scene hears only of real switches between live and
 * not live. The transform half caches nothing: sizes, matrices and world values are worked out on
 * each call by walking up the parents, ending at the canvas size.
 */
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Scene.h"

namespace engine {

SceneObject::SceneObject(std::string n) : name(std::move(n)) { rect_.owner_ = this; }

SceneObject::~SceneObject() = default;

bool SceneObject::parentsActive() const {
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (!p->active_) return false;
    return true;
}

bool SceneObject::activeInHierarchy() const {
    if (template_ || destroyed_ || !active_ || !scene_) return false;
    const SceneObject* top = this;
    for (const SceneObject* p = parent_; p; p = p->parent_) {
        if (!p->active_) return false;
        top = p;
    }
    // The chain has to end at the scene's own root, so a tree not yet put under it is not live
    // even with every flag on.
    return top == &scene_->root();
}

void SceneObject::setActive(bool on) {
    if (active_ == on) return;
    treeChanged();
    bool wasLive = activeInHierarchy();
    active_ = on;
    bool isLive = activeInHierarchy();
    // Under an inactive parent the flag changes but liveness does not, so no lifecycle call is
    // made.
    if (!scene_ || wasLive == isLive) return;
    if (isLive) scene_->objectActivated(*this);
    else scene_->objectDeactivated(*this);
}

void SceneObject::sweepChildren() const {
    if (!unlinkedChildren_) return;
    unlinkedChildren_ = false;
    treeChanged();
    // An unlinked child is known by its parent_ no longer pointing here; erasing it also gives up
    // this list's ownership.
    std::erase_if(children_, [this](const auto& c) { return c->parent_ != this; });
}

// Reads through children(), which sweeps first, so unlinked siblings do not count. Without a
// parent the index is 0.
int SceneObject::siblingIndex() const {
    if (!parent_) return 0;
    const auto& sib = parent_->children();
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return int(i);
    return -1;
}

void SceneObject::setSiblingIndex(int index) {
    if (!parent_) return;
    parent_->sweepChildren();
    auto& sib = parent_->children_;
    int from = siblingIndex();
    if (from < 0) return;
    treeChanged();
    // This copy owns the object while the list does not; the erase could otherwise free it.
    auto self = sib[size_t(from)];
    sib.erase(sib.begin() + from);
    // Clamped after the removal, so the index is the final place: in A B C D, moving A to 2 gives
    // B C A D, and 9 becomes 3, the end.
    index = std::clamp(index, 0, int(sib.size()));
    sib.insert(sib.begin() + index, self);
}

bool SceneObject::isDescendantOf(const SceneObject* ancestor) const {
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorld) {
    if (!newParent && scene_ && !template_) newParent = &scene_->root();
    // Refusing itself and its own descendants keeps the tree free of cycles, which the upward
    // walks rely on to end.
    if (newParent == parent_ || newParent == this || (newParent && newParent->isDescendantOf(this))) return;

    // World values depend on the old parents, so they are taken before the relinking.
    Vec2 worldPos = rect_.worldPosition();
    float worldRot = rect_.worldRotationZ();
    Vec2 worldScale = rect_.worldScale();
    bool wasLive = activeInHierarchy();

    // Holds the object alive between leaving the old parent's list and entering the new one.
    std::shared_ptr<SceneObject> self = shared_from_this();
    treeChanged();
    if (parent_) std::erase_if(parent_->children_, [this](const auto& c) { return c.get() == this; });
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(self);

    if (keepWorld) {
        Vec2 ps = newParent ? newParent->rect_.worldScale() : Vec2{1, 1};
        // World scale 3 under a parent of scale 2 gives local 1.5. A zero parent scale cannot be
        // divided out, so the world value is used as it is.
        rect_.localScale.x = ps.x != 0 ? worldScale.x / ps.x : worldScale.x;
        rect_.localScale.y = ps.y != 0 ? worldScale.y / ps.y : worldScale.y;
        rect_.setWorldRotationZ(worldRot);
        rect_.setWorldPosition(worldPos);
    }

    bool isLive = activeInHierarchy();
    if (scene_ && wasLive != isLive) {
        if (isLive) scene_->objectActivated(*this);
        else scene_->objectDeactivated(*this);
    }
}

// Each part is matched against direct children only, first match in order, inactive ones included.
// An empty path gives the object itself, and a part without a match gives null.
SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& c : cur->children())
            if (c->name == part && !c->pendingDestroy_) {
                next = c.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(cur);
}

std::string SceneObject::path() const {
    std::string p = name;
    // Stops before the topmost object, so the root's name is left out unless the path is asked of
    // the root itself.
    for (const SceneObject* o = parent_; o && o->parent_; o = o->parent_) p = o->name + "/" + p;
    return p;
}

void SceneObject::attach(std::shared_ptr<Component> c) {
    treeChanged();
    c->object_ = this;
    components_.push_back(c);
    // Told last, when the component already knows its object and is in the list.
    if (scene_) scene_->componentAttached(*c);
}

Component* SceneObject::addComponent(const TypeInfo& type) {
    if (!type.create) return nullptr;
    auto c = type.create();
    Component* raw = c.get();
    attach(std::move(c));
    return raw;
}

Component* SceneObject::findComponentWithOp(std::string_view operation) const {
    for (const auto& c : components_)
        if (!c->pendingDestroy_ && c->typeInfo().findOp(operation)) return c.get();
    return nullptr;
}

// ---- RectTransform ----

Vec2 RectTransform::parentSize() const {
    // Asks the parent for its size, which asks its own parent in turn; the topmost object measures
    // against the canvas.
    SceneObject* p = owner_ ? owner_->parent() : nullptr;
    if (!p) {
        Scene* s = owner_ ? owner_->scene() : nullptr;
        return s ? s->canvasSize() : AppDescription::current().canvasSize;
    }
    return p->rect().size();
}

Vec2 RectTransform::size() const {
    Vec2 ps = parentSize();
    // Anchors 0 and 1 under an 800 wide parent with sizeDelta -20 give 780; with equal anchors
    // sizeDelta is the whole size.
    return {(anchorMax.x - anchorMin.x) * ps.x + sizeDelta.x, (anchorMax.y - anchorMin.y) * ps.y + sizeDelta.y};
}

Rect RectTransform::localRect() const {
    Vec2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vec2 RectTransform::anchorReference() const {
    SceneObject* p = owner_ ? owner_->parent() : nullptr;
    Vec2 ps = parentSize();
    Vec2 pp = p ? p->rect().pivot : Vec2{0.5f, 0.5f};
    // Parent's rectangle in its own space starts at -pivot * size.
    float minX = -pp.x * ps.x + anchorMin.x * ps.x, maxX = -pp.x * ps.x + anchorMax.x * ps.x;
    float minY = -pp.y * ps.y + anchorMin.y * ps.y, maxY = -pp.y * ps.y + anchorMax.y * ps.y;
    // The pivot's share of the way between the anchors: parent width 800 with pivot 0.5 and
    // anchors 0.25 and 0.75 span -200 to 200, so pivot 0 gives -200.
    return {minX + (maxX - minX) * pivot.x, minY + (maxY - minY) * pivot.y};
}

Vec3 RectTransform::localPosition() const {
    Vec2 p = anchorReference() + anchoredPosition;
    return {p.x, p.y, localZ};
}

void RectTransform::setLocalPosition(Vec3 p) {
    // The inverse of localPosition: the anchors stay and only the offset from them moves.
    anchoredPosition = Vec2{p.x, p.y} - anchorReference();
    localZ = p.z;
}

bool RectTransform::facesLeft() const {
    bool flip = std::cos(localEulerAngles.y * float(M_PI) / 180.0f) < 0;
    SceneObject* p = owner_ ? owner_->parent() : nullptr;
    // Two flips cancel, so a turned child of a turned parent does not face left.
    if (p && p->rect().facesLeft()) flip = !flip;
    return flip;
}

Affine2 RectTransform::localToParent() const {
    Vec3 lp = localPosition();
    // Most objects are not turned at all: cos 0 and sin 0 are exactly 1 and 0, without asking.
    float rad = localEulerAngles.z * float(M_PI) / 180.0f;
    float c = localEulerAngles.z == 0 ? 1.0f : std::cos(rad), s = localEulerAngles.z == 0 ? 0.0f : std::sin(rad);
    // A half turn about y mirrors the figure instead of flattening it; likewise about x.
    auto mirrored = [](float degrees) { return degrees != 0 && std::cos(degrees * float(M_PI) / 180.0f) < 0; };
    float sx = localScale.x * (mirrored(localEulerAngles.y) ? -1.0f : 1.0f);
    float sy = localScale.y * (mirrored(localEulerAngles.x) ? -1.0f : 1.0f);
    // Scale first, then rotation, then the move: the pairs are the images of the x and y axes and
    // the position.
    return {c * sx, s * sx, -s * sy, c * sy, lp.x, lp.y};
}

Affine2 RectTransform::localToWorld() const {
    Affine2 m = localToParent();
    // Each parent goes on the left, so the innermost transform is applied first.
    for (SceneObject* p = owner_ ? owner_->parent() : nullptr; p; p = p->parent()) m = p->rect().localToParent() * m;
    return m;
}

Vec2 RectTransform::worldPosition() const { return localToWorld().apply({0, 0}); }

void RectTransform::setWorldPosition(Vec2 w) {
    SceneObject* p = owner_ ? owner_->parent() : nullptr;
    Vec2 local = p ? p->rect().localToWorld().inverse().apply(w) : w;
    setLocalPosition({local.x, local.y, localZ});
}

float RectTransform::worldRotationZ() const {
    float r = localEulerAngles.z;
    for (SceneObject* p = owner_ ? owner_->parent() : nullptr; p; p = p->parent()) r += p->rect().localEulerAngles.z;
    return r;
}

void RectTransform::setWorldRotationZ(float degrees) {
    float parentRot = 0;
    for (SceneObject* p = owner_ ? owner_->parent() : nullptr; p; p = p->parent()) parentRot += p->rect().localEulerAngles.z;
    // The x and y angles are reset, so localToParent no longer mirrors this object on their
    // account.
    localEulerAngles.x = 0;
    localEulerAngles.y = 0;
    localEulerAngles.z = degrees - parentRot;
}

Vec2 RectTransform::worldScale() const {
    Vec2 s{localScale.x, localScale.y};
    for (SceneObject* p = owner_ ? owner_->parent() : nullptr; p; p = p->parent()) {
        s.x *= p->rect().localScale.x;
        s.y *= p->rect().localScale.y;
    }
    return s;
}

// The upright box around the four turned corners: a 100 by 100 square turned 45 degrees gives
// about 141 by 141.
Rect RectTransform::worldRect() const {
    Affine2 m = localToWorld();
    Rect r = localRect();
    Vec2 corners[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.w, r.y}), m.apply({r.x, r.y + r.h}),
                       m.apply({r.x + r.w, r.y + r.h})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (auto& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
