/*
 * Runs a tree of scene objects: builds and copies it, gives components their lifecycle calls and
 * tears it down. A frame is one call of step. Components come in through objectActivated,
 * componentAttached or componentEnabledChanged, which lead to becomeLive, where they join the
 * update list and the first-run queue; leaveLive takes them out again. destroy only marks and
 * queues, and flushDestroys does the work later in the frame. Hooks may change the update and
 * first-run lists while these are walked, so the walks go by index and a departing component
 * leaves a null slot behind.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Reflect.h"

namespace engine {
namespace {
// Live scenes, newest last: the newest is current. A scene may end out of turn (a test's
// runtime dropped before a later one), so each takes itself out wherever it stands.
std::vector<Scene*>& liveScenes() {
    static std::vector<Scene*> scenes;
    return scenes;
}

Scene* newestScene() { return liveScenes().empty() ? nullptr : liveScenes().back(); }
}  // namespace

// Needs private access, so it lives outside the anonymous namespace.
struct SceneAccess {
    static void mark(SceneObject& o, Scene* scene, bool isTemplate) {
        o.scene_ = scene;
        o.template_ = isTemplate;
        for (auto& c : o.children()) mark(*c, scene, isTemplate);
    }
    // Only links the component to its object. No hook runs, so the caller must see to it that
    // objectActivated is reached later.
    static void attachQuiet(SceneObject& o, std::shared_ptr<Component> c) {
        SceneObject::treeChanged();
        c->object_ = &o;
        o.components_.push_back(std::move(c));
    }
    // Links without activating, which lets a whole tree or several trees be put together before
    // the first onCreate.
    static void linkChild(SceneObject& parent, std::shared_ptr<SceneObject> child) {
        SceneObject::treeChanged();
        child->parent_ = &parent;
        parent.children_.push_back(std::move(child));
    }
};

namespace {
void markTree(SceneObject& o, Scene* scene, bool isTemplate) { SceneAccess::mark(o, scene, isTemplate); }

// Originals inside a copied tree and their copies.
class TreeCopy : public CopyContext {
public:
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    std::vector<std::pair<const Component*, Component*>> components;  // in tree order, for the field pass
    std::unordered_map<const Component*, Component*> componentMap;
    // Null means the object lies outside the copied tree; remapRef then keeps the original
    // reference.
    SceneObject* mapObject(const SceneObject* o) const override {
        auto it = objects.find(o);
        return it == objects.end() ? nullptr : it->second;
    }
    Component* mapComponent(const Component* c) const override {
        auto it = componentMap.find(c);
        return it == componentMap.end() ? nullptr : it->second;
    }
};
}  // namespace

Scene::Scene(Vec2 canvasSize)
    : canvasSize_(canvasSize),
      scheduler_(clock_, {[](Component* c, std::string_view operation) { c->invoke(operation); }, &reportFault}) {
    root_ = std::make_shared<SceneObject>("");
    root_->rect().sizeDelta = canvasSize_;
    markTree(*root_, this, false);
    liveScenes().push_back(this);
    Time::setClock(&clock_);
    updates_.reserve(256);
    pendingStarts_.reserve(256);
    startBatch_.reserve(256);
}

// The scene stays in the live list until its children are gone, so the hooks run here can still
// find it. Templates are only marked destroyed, without hooks. Afterwards the clock goes to the
// newest scene left: with scenes A and B, ending A leaves B's clock in place, and ending B gives
// it back to A.
Scene::~Scene() {
    // Run the usual disable and destroy steps so that components can let go cleanly.
    auto children = root_->children();
    for (auto& c : children) destroyNow(*c);
    sweepUnlinked();
    for (auto& t : templates_) t->destroyed_ = true;
    std::erase(liveScenes(), this);
    Scene* now = newestScene();
    Time::setClock(now ? &now->clock_ : nullptr);
}

void Scene::setCanvasSize(Vec2 size) {
    canvasSize_ = size;
    root_->rect().sizeDelta = size;
}

Scene& Scene::current() {
    Scene* s = newestScene();
    if (!s) throw std::logic_error("no scene");
    return *s;
}

Scene* Scene::currentOrNull() { return newestScene(); }

SceneObject* Scene::createObject(std::string_view n, SceneObject* parent) {
    auto o = newDetachedObject(n);
    return adopt(std::move(o), parent);
}

// The object knows its scene but has no parent yet, so no lifecycle hook runs until it is adopted.
std::shared_ptr<SceneObject> Scene::newDetachedObject(std::string_view n) {
    auto o = std::make_shared<SceneObject>(std::string(n));
    o->scene_ = this;
    return o;
}

SceneObject* Scene::adopt(std::shared_ptr<SceneObject> tree, SceneObject* parent) {
    SceneObject* raw = tree.get();
    // The whole tree is marked before it gets a parent, so the scene pointer is already right on
    // every object once the tree is attached.
    markTree(*raw, this, false);
    raw->setParent(parent ? parent : root_.get(), false);
    return raw;
}

void Scene::adoptAll(const std::vector<std::shared_ptr<SceneObject>>& trees, SceneObject* parent) {
    SceneObject* target = parent ? parent : root_.get();
    // Every object exists before any of them is created, as after a scene load.
    for (const auto& t : trees) {
        markTree(*t, this, false);
        SceneAccess::linkChild(*target, t);
    }
    // The parent is checked again because hooks of an earlier tree may have moved or destroyed
    // this one.
    for (const auto& t : trees)
        if (t->parent() == target) objectActivated(*t);
}

// A template is kept beside the tree, not under the root, so searches and counts that start at the
// root do not meet it.
SceneObject* Scene::addTemplate(std::shared_ptr<SceneObject> tmpl) {
    markTree(*tmpl, this, true);
    templates_.push_back(tmpl);
    return tmpl.get();
}

// Looks among the built templates first, then runs a pending build of that name and looks again.
// The result is null if nothing is registered under the name or if the build added no template
// called that. An exception from the build reaches the caller.
SceneObject* Scene::findTemplate(std::string_view n) {
    for (const auto& t : templates_)
        if (t->name == n) return t.get();
    auto it =
        std::find_if(pendingTemplates_.begin(), pendingTemplates_.end(), [n](const PendingTemplate& p) { return p.name == n; });
    if (it == pendingTemplates_.end()) return nullptr;
    // Out of the list before it runs: a build that fails is not tried again.
    auto build = std::move(it->build);
    pendingTemplates_.erase(it);
    build(*this);
    for (const auto& t : templates_)
        if (t->name == n) return t.get();
    return nullptr;
}

void Scene::addPendingTemplate(std::string name, std::function<void(Scene&)> build) {
    pendingTemplates_.push_back({std::move(name), std::move(build)});
}

bool Scene::templatePending(std::string_view n) const {
    return std::any_of(pendingTemplates_.begin(), pendingTemplates_.end(), [n](const PendingTemplate& p) { return p.name == n; });
}

// Runs the oldest pending build and no more, so a caller can spread the work by calling it
// repeatedly until it returns false. The entry is taken out first, because the build may itself
// change the list.
bool Scene::buildPendingTemplate() {
    if (pendingTemplates_.empty()) return false;
    auto build = std::move(pendingTemplates_.front().build);
    pendingTemplates_.erase(pendingTemplates_.begin());
    build(*this);
    return true;
}

// Copies in two passes: first the objects and empty components, then the field values. Objects and
// components already waiting for destruction are left out. The copy is attached last, so its
// fields are filled before it joins the tree.
SceneObject* Scene::instantiate(const SceneObject& original, SceneObject* parent, bool keepWorld) {
    TreeCopy map;
    std::function<std::shared_ptr<SceneObject>(const SceneObject&)> clone = [&](const SceneObject& src) {
        auto dst = newDetachedObject(src.name);
        dst->tag = src.tag;
        dst->active_ = src.active_;
        dst->rect().copyValuesFrom(src.rect());
        map.objects[&src] = dst.get();
        for (const auto& c : src.components_) {
            if (c->pendingDestroy_) continue;
            if (!c->typeInfo().create) {
                logError("cannot copy " + c->typeInfo().name + " on " + src.path() + ": the type cannot be created");
                continue;
            }
            auto copy = c->typeInfo().create();
            map.components.push_back({c.get(), copy.get()});
            map.componentMap[c.get()] = copy.get();
            SceneAccess::attachQuiet(*dst, std::move(copy));
        }
        for (const auto& ch : src.children())
            if (!ch->pendingDestroy_) SceneAccess::linkChild(*dst, clone(*ch));
        return dst;
    };
    auto copy = clone(original);
    // The fields wait until the whole tree is cloned. A reference to a child cloned later would
    // not be in the map yet, and remapRef would leave it pointing into the original.
    for (auto& [src, dst] : map.components) {
        const Component* s = src;
        Component* d = dst;
        d->typeInfo().forEachField([&](const FieldInfo& f) { f.copy(*d, *s, map); });
    }
    SceneObject* raw = copy.get();
    markTree(*raw, this, false);
    SceneObject* target = parent ? parent : root_.get();
    // Only position and z rotation are carried over; the scale stays the copied local one. A
    // template has no on-screen placement to keep, so keepWorld is ignored for it. The values are
    // read before the copy is attached.
    if (keepWorld && !original.isTemplate()) {
        // Place under the new parent keeping the original's on-screen placement.
        Vec2 wp = original.rect().worldPosition();
        float wr = original.rect().worldRotationZ();
        raw->setParent(target, false);
        raw->rect().setWorldRotationZ(wr);
        raw->rect().setWorldPosition(wp);
    } else {
        raw->setParent(target, false);
    }
    return raw;
}

// Marks the object at once, so the searches skip it, and leaves the rest to flushDestroys. The
// mark also keeps a second request out of the queue, and the shared pointer in the queue keeps the
// object alive until then. Null and the root are ignored. Descendants are not marked, which is why
// runStarts looks at the ancestors too.
void Scene::destroy(SceneObject* o) {
    if (!o || o->pendingDestroy_ || o->destroyed_ || o == root_.get()) return;
    o->pendingDestroy_ = true;
    SceneObject::treeChanged();
    pendingObjectDestroys_.push_back(o->shared_from_this());
}

void Scene::destroy(Component* c) {
    if (!c || c->pendingDestroy_ || c->destroyed_) return;
    c->pendingDestroy_ = true;
    SceneObject::treeChanged();
    pendingComponentDestroys_.push_back(c->shared_from_this());
}

void Scene::keepAcrossLoads(SceneObject* o) {
    if (!o) return;
    // clearForLoad looks at the persistent flag on the root's direct children only, so the object
    // has to become one of them for the flag to count.
    if (o->parent_ != root_.get()) o->setParent(root_.get(), true);
    o->persistent_ = true;
}

// For managers that several scenes bring along: the first one becomes persistent, and a later one
// finds it and is queued for destruction. Another object with the tag that is not persistent does
// not count. On false, o still exists until the destruction phase, so the caller should stop
// setting it up.
bool Scene::keepFirstWithTag(SceneObject& o, std::string_view tag) {
    for (SceneObject* other : findAllWithTag(tag))
        if (other != &o && other->persistent_) {
            destroy(&o);
            return false;
        }
    keepAcrossLoads(&o);
    return true;
}

// Destroys at once instead of queueing, so the next load does not share the tree with what it
// replaces. The list is copied first because hooks may change the root's children.
void Scene::clearForLoad() {
    auto children = root_->children();
    for (auto& c : children)
        if (!c->persistent_) destroyNow(*c);
    sweepUnlinked();
}

void Scene::visitActive(SceneObject& o, const std::function<bool(SceneObject&)>& fn) const {
    for (const auto& c : o.children()) {
        // An inactive object hides its whole subtree from the walk.
        if (!c->active_ || c->destroyed_) continue;
        if (!fn(*c)) return;
        visitActive(*c, fn);
    }
}

// Gives the matches in tree order, parents before their children, in a list of its own, so the
// caller may destroy or move them while going through it.
std::vector<SceneObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    visitActive(*root_, [&](SceneObject& o) {
        if (o.tag == tag && !o.pendingDestroy_) out.push_back(&o);
        return true;
    });
    return out;
}

SceneObject* Scene::findWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    visitActive(*root_, [&](SceneObject& o) {
        if (o.tag == tag && !o.pendingDestroy_) found = &o;
        return found == nullptr;
    });
    return found;
}

SceneObject* Scene::findByName(std::string_view n) const {
    SceneObject* found = nullptr;
    visitActive(*root_, [&](SceneObject& o) {
        if (o.name == n && !o.pendingDestroy_) found = &o;
        return found == nullptr;
    });
    return found;
}

// Counts inactive objects too, and those still waiting for destruction, but not the root or the
// templates.
size_t Scene::objectCount() const {
    size_t n = 0;
    std::function<void(const SceneObject&)> count = [&](const SceneObject& o) {
        ++n;
        for (const auto& c : o.children()) count(*c);
    };
    for (const auto& c : root_->children()) count(*c);
    return n;
}

// ---- lifecycle ----

void Scene::ensureCreated(Component& c) {
    if (c.created_) return;
    // Set before the call, so an onCreate that activates or enables things and leads back here
    // does not run twice, and one that throws is not tried again.
    c.created_ = true;
    guarded(&c, "onCreate", [&] { c.onCreate(); });
}

void Scene::becomeLive(Component& c) {
    if (c.live_ || c.destroyed_) return;
    SceneObject::treeChanged();
    c.live_ = true;
    guarded(&c, "onEnable", [&] { c.onEnable(); });
    if (!c.live_) return;  // disabled itself on the way in
    // onEnable may have switched the component off and on again, in which case the inner call has
    // already put it in the list. The index and pendingStart_ tests keep it from being added
    // twice.
    if (c.wantsUpdate() && c.updateIndex_ < 0) {
        c.updateIndex_ = int(updates_.size());
        updates_.push_back(&c);
        ++liveUpdates_;
    }
    if (!c.started_ && !c.pendingStart_) {
        c.pendingStart_ = true;
        // The slot lets dropPendingStart clear the entry directly if the component is destroyed
        // before its first run.
        c.startSlot_ = pendingStarts_.size();
        pendingStarts_.push_back(&c);
    }
}

void Scene::leaveLive(Component& c) {
    if (!c.live_) return;
    SceneObject::treeChanged();
    c.live_ = false;
    if (c.updateIndex_ >= 0) {
        // The slot is emptied, not erased, because runUpdates may be walking the list and other
        // components hold indexes into it. runUpdates closes the gaps after its loop.
        updates_[size_t(c.updateIndex_)] = nullptr;
        c.updateIndex_ = -1;
        --liveUpdates_;
        updatesDirty_ = true;
    }
    guarded(&c, "onDisable", [&] { c.onDisable(); });
}

void Scene::objectActivated(SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    // Components may add components or children while being created: walk copies.
    std::vector<Component*> comps;
    for (auto& c : o.components_) comps.push_back(c.get());
    for (Component* c : comps) {
        if (c->pendingDestroy_ || c->destroyed_) continue;
        ensureCreated(*c);
        // Activity is asked again for each component, since the onCreate just run, or an earlier
        // one, may have deactivated the object.
        if (c->enabled_ && o.activeInHierarchy()) becomeLive(*c);
    }
    auto children = o.children();
    // A child that a hook moved elsewhere is not activated from here, as it no longer belongs to
    // this object.
    for (auto& ch : children)
        if (ch->active_ && ch->parent_ == &o) objectActivated(*ch);
}

void Scene::objectDeactivated(SceneObject& o) {
    std::vector<Component*> comps;
    for (auto& c : o.components_) comps.push_back(c.get());
    for (Component* c : comps) {
        // Sequences end with their object's activity; delayed calls keep their time.
        scheduler_.stopAllSequences(c);
        leaveLive(*c);
    }
    auto children = o.children();
    // Children inactive in their own right were already out, so only active ones are followed.
    for (auto& ch : children)
        if (ch->active_) objectDeactivated(*ch);
}

void Scene::componentAttached(Component& c) {
    if (!c.object_->activeInHierarchy()) return;
    ensureCreated(c);
    // Both conditions are read after onCreate, which may disable the component or deactivate its
    // object.
    if (c.enabled_ && c.object_->activeInHierarchy()) becomeLive(c);
}

void Scene::componentEnabledChanged(Component& c) {
    // On an inactive object the flag alone changes; objectActivated reads it when the object
    // becomes active.
    if (!c.object_->activeInHierarchy() || c.pendingDestroy_ || c.destroyed_) return;
    if (c.enabled_) {
        ensureCreated(c);
        becomeLive(c);
    } else {
        leaveLive(c);
    }
}

void Scene::runStarts() {
    // Marked for destruction, itself or through an ancestor: it gets no first run.
    auto doomed = [](const Component& c) {
        if (c.pendingDestroy_) return true;
        for (const SceneObject* o = &c.object(); o; o = o->parent())
            if (o->isPendingDestroy()) return true;
        return false;
    };
    // Components that appear during a first run get theirs this frame too.
    for (int round = 0; round < kFirstRunRounds && !pendingStarts_.empty(); ++round) {
        startBatch_.clear();
        // The swap empties the queue, so components enabled by the onStart calls below gather
        // there for the next round. If each onStart creates one more component, the first 16 of
        // such a chain start in this frame and the 17th stays queued. The batch is a member so
        // that dropPendingStart can reach it.
        std::swap(startBatch_, pendingStarts_);
        for (size_t i = 0; i < startBatch_.size(); ++i) {
            Component* c = startBatch_[i];
            if (!c) continue;
            c->pendingStart_ = false;
            // A component disabled in the meantime loses its place but keeps started_ false, so
            // its next enable queues it again.
            if (c->started_ || !c->live_ || c->destroyed_ || doomed(*c)) continue;
            c->started_ = true;
            guarded(c, "onStart", [&] { c->onStart(); });
        }
    }
}

void Scene::runUpdates(float dt) {
    // The count is fixed before the loop: a component enabled during it is added behind this point
    // and waits for the next frame. One that is switched off and on again lands there too, so it
    // is not updated twice in a frame.
    const size_t count = updates_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = updates_[i];
        if (!c || !c->started_) continue;
        guarded(c, "onUpdate", [&] { c->onUpdate(dt); });
    }
    // Closes the gaps in order and corrects the stored indexes: A, null, C becomes A at 0 and C at
    // 1.
    if (updatesDirty_) {
        size_t w = 0;
        for (size_t r = 0; r < updates_.size(); ++r) {
            Component* c = updates_[r];
            if (!c) continue;
            c->updateIndex_ = int(w);
            updates_[w++] = c;
        }
        updates_.resize(w);
        updatesDirty_ = false;
    }
}

// Its calls and sequences go first, so none can fire on a dying component; then come onDisable, if
// it was live, and onDestroy, if it had an onCreate. The entry in the object's component list is
// not removed here; flushDestroys does that for components destroyed on their own.
void Scene::destroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    SceneObject::treeChanged();
    scheduler_.removeOwner(&c);
    leaveLive(c);
    if (c.created_) guarded(&c, "onDestroy", [&] { c.onDestroy(); });
    c.destroyed_ = true;
    c.pendingDestroy_ = true;
    // The queues hold plain pointers, so an entry left behind would outlive the component.
    if (c.pendingStart_) dropPendingStart(c);
}

void Scene::dropPendingStart(Component& c) {
    // Queued for a later round, or in the round being run: its slot says where, without a search.
    const size_t i = c.startSlot_;
    // Both lists may have an entry at the same number, so the pointer is compared as well. During
    // a round, slot 2 of the new queue can hold another component while this one sits in slot 2 of
    // the batch.
    if (i < pendingStarts_.size() && pendingStarts_[i] == &c) pendingStarts_[i] = nullptr;
    else if (i < startBatch_.size() && startBatch_[i] == &c) startBatch_[i] = nullptr;
    c.pendingStart_ = false;
}

void Scene::destroyNow(SceneObject& o) {
    if (o.destroyed_) return;
    SceneObject::treeChanged();
    // Keeps the object alive while its hooks run, even if they drop the other references to it.
    auto keep = o.shared_from_this();
    // The whole subtree is disabled before the first onDestroy, so every hook in finish sees the
    // tree already switched off.
    if (o.activeInHierarchy()) objectDeactivated(o);
    // By index: a handler may add a component or a child on the way out.
    std::function<void(SceneObject&)> finish = [&](SceneObject& x) {
        for (size_t i = 0; i < x.components_.size(); ++i) destroyComponentNow(*x.components_[i]);
        x.sweepChildren();
        for (size_t i = 0; i < x.children_.size(); ++i) finish(*x.children_[i]);
        x.destroyed_ = true;
        x.pendingDestroy_ = true;
    };
    finish(o);
    // The child stays in its parent's list until sweepUnlinked, so a caller's walk is not
    // disturbed. The flag queues each parent once, however many of its children go in the same
    // pass.
    if (SceneObject* p = o.parent_) {
        o.parent_ = nullptr;
        if (!p->unlinkedChildren_) {
            p->unlinkedChildren_ = true;
            unlinkedParents_.push_back(p);
        }
    }
}

void Scene::sweepUnlinked() {
    // A parent outlives the pass: it is still in the tree, or among what the pass destroys.
    for (SceneObject* p : unlinkedParents_) p->sweepChildren();
    unlinkedParents_.clear();
}

void Scene::flushDestroys() {
    for (int round = 0; round < kDestroyRounds && (!pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty());
         ++round) {
        // The queue is moved out, so component destroys asked for by the hooks below wait for the
        // next round. An object destroy asked for in this loop still runs in this round, because
        // that queue is taken afterwards.
        auto comps = std::move(pendingComponentDestroys_);
        pendingComponentDestroys_.clear();
        for (auto& c : comps) {
            if (c->destroyed_) continue;
            destroyComponentNow(*c);
            if (c->object_) std::erase_if(c->object_->components_, [&](const auto& x) { return x == c; });
        }
        auto objs = std::move(pendingObjectDestroys_);
        pendingObjectDestroys_.clear();
        // If a parent and its child were both queued, the second call finds the object already
        // destroyed and returns.
        for (auto& o : objs) destroyNow(*o);
        sweepUnlinked();
    }
}

// ---- frame ----

int Scene::addHook(FramePhase phase, Hook hook) {
    int id = nextHookId_++;
    // A hook added by a running hook joins after the loop, so the list never moves under it.
    (runningHooks_ ? addedHooks_ : hooks_).push_back({id, phase, std::move(hook)});
    return id;
}

// While hooks run, an entry is only flagged: erasing it would shift the list under the loop and
// could delete the very function that is running. runHooks skips flagged entries and erases them
// at the end.
void Scene::removeHook(int id) {
    std::erase_if(addedHooks_, [id](const HookEntry& h) { return h.id == id; });
    if (runningHooks_) {
        for (auto& h : hooks_)
            if (h.id == id) h.removed = true;
        return;
    }
    std::erase_if(hooks_, [id](const HookEntry& h) { return h.id == id; });
}

void Scene::runHooks(FramePhase phase, float dt) {
    // Counts nesting, so if a hook leads to another runHooks, only the outermost call changes the
    // list.
    ++runningHooks_;
    for (size_t i = 0; i < hooks_.size(); ++i)
        if (hooks_[i].phase == phase && !hooks_[i].removed) {
            try {
                hooks_[i].hook(dt);
            } catch (const std::exception& e) {
                logError(std::string("engine frame hook failed: ") + e.what());
            }
        }
    if (--runningHooks_ > 0) return;
    std::erase_if(hooks_, [](const HookEntry& h) { return h.removed; });
    for (auto& h : addedHooks_) hooks_.push_back(std::move(h));
    addedHooks_.clear();
}

void Scene::step(float unscaledSeconds) {
    clock_.advance(unscaledSeconds);
    // Read once after the advance, so all phases of the frame get the same scaled time.
    const float dt = clock_.deltaTime();
    runHooks(FramePhase::BeforeUpdate, dt);
    runStarts();
    runUpdates(dt);
    scheduler_.runDue();
    runHooks(FramePhase::AfterUpdate, dt);
    // Runs after updates, due calls and AfterUpdate hooks, so whatever they destroy is gone in the
    // same frame. A destroy asked for by an EndOfFrame hook waits for the next one.
    flushDestroys();
    runHooks(FramePhase::EndOfFrame, dt);
}

// Tells whether the scene has work that cannot wait: queued first runs or destroys, a busy
// component with a frame step, or something the scheduler reports.
bool Scene::needsEveryFrame() const {
    if (!pendingStarts_.empty() || !pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty()) return true;
    for (const Component* c : updates_)
        if (c && c->definesFrameStep() && c->busy()) return true;
    return scheduler_.needsEveryFrame();
}

}  // namespace engine
