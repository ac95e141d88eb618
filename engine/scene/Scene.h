#pragma once
// The live scene: one tree of objects under a root, the frame clock, delayed calls and
// sequences, and the frame step that drives the lifecycle. One scene is current at a time.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/AppDescription.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Clock.h"
#include "engine/time/Scheduler.h"

namespace engine {

// Where engine systems (input, tweens, trigger areas, main-thread tasks) join the frame.
enum class FramePhase {
    BeforeUpdate,  // after the clock advanced, before first runs and frame steps
    AfterUpdate,   // after frame steps, delayed calls and sequences
    EndOfFrame,    // after deferred destruction
};

class Scene {
public:
    // The canvas is the root's rectangle; by default the program's (AppDescription).
    explicit Scene(Vec2 canvasSize = AppDescription::current().canvasSize);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene that static accessors and Instance lookups use: the newest live one.
    static Scene& current();
    static Scene* currentOrNull();

    std::string name = "Main";

    SceneObject& root() { return *root_; }
    Vec2 canvasSize() const { return canvasSize_; }
    void setCanvasSize(Vec2 size);
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Scheduler& scheduler() { return scheduler_; }

    // A new empty object under parent (nullptr: the root), active.
    SceneObject* createObject(std::string_view name, SceneObject* parent = nullptr);
    // Copies an object with its children, components and field values. References
    // that point inside the copied tree are remapped to the copies; others are kept.
    SceneObject* instantiate(const SceneObject& original, SceneObject* parent = nullptr, bool keepWorld = false);

    // Destruction takes effect at the end of the frame.
    void destroy(SceneObject* object);
    void destroy(Component* component);

    // Screen templates and other originals that live outside the tree and never run.
    SceneObject* addTemplate(std::shared_ptr<SceneObject> tmpl);
    // The template of that name; one still pending is built first (and a build that fails
    // throws its SceneLoadError here, the template no longer pending).
    SceneObject* findTemplate(std::string_view name);
    // A template whose file is read but not built yet: `build` adds it (addTemplate) the
    // first time findTemplate asks for its name, or when buildPendingTemplate comes to it.
    // A start builds only what its first frame shows; the rest waits for idle time.
    void addPendingTemplate(std::string name, std::function<void(Scene&)> build);
    bool templatePending(std::string_view name) const;
    size_t pendingTemplateCount() const { return pendingTemplates_.size(); }
    // Builds the oldest pending template; false when none was left. Throws as findTemplate.
    bool buildPendingTemplate();
    std::shared_ptr<SceneObject> newDetachedObject(std::string_view name);
    // Puts a built tree under parent (the loader's way in) and runs its lifecycle.
    SceneObject* adopt(std::shared_ptr<SceneObject> tree, SceneObject* parent = nullptr);
    // Puts several trees in at once: all are in place before the first is created.
    void adoptAll(const std::vector<std::shared_ptr<SceneObject>>& trees, SceneObject* parent = nullptr);

    // Objects that survive replaceContent (only objects directly under the root).
    void keepAcrossLoads(SceneObject* object);
    // For managers that live for the whole game: keeps the object across loads unless
    // another live object with the tag is kept already, in which case the object is
    // destroyed. True when it is the one kept. Of two starting in the same frame the
    // first to ask is kept.
    bool keepFirstWithTag(SceneObject& object, std::string_view tag);
    // Destroys everything but the kept objects at once (a scene load).
    void clearForLoad();

    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    SceneObject* findWithTag(std::string_view tag) const;
    // The first object with this name, searched depth-first (active objects only).
    SceneObject* findByName(std::string_view name) const;
    template <class T>
    T* findObjectOfType() const {
        T* found = nullptr;
        visitActive(*root_, [&](SceneObject& o) {
            if (!found && !o.isPendingDestroy()) found = o.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        visitActive(*root_, [&](SceneObject& o) {
            for (T* t : o.getComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }

    // One frame: advance the clock, first runs, frame steps, delayed calls and sequences,
    // engine hooks, deferred destruction.
    void step(float unscaledSeconds);

    using Hook = std::function<void(float deltaTime)>;
    int addHook(FramePhase phase, Hook hook);
    void removeHook(int id);

    // Lifecycle plumbing used by SceneObject and Component.
    void objectActivated(SceneObject& o);
    void objectDeactivated(SceneObject& o);
    void componentAttached(Component& c);
    void componentEnabledChanged(Component& c);

    // What scripted play asks the game beyond the tree: the name of its current state.
    // The game registers the provider; without one there is no answer.
    void setStateProvider(std::function<std::string()> provider) { stateProvider_ = std::move(provider); }
    std::optional<std::string> stateName() const {
        if (!stateProvider_) return std::nullopt;
        return stateProvider_();
    }

    // Whether the next frame step may change anything without input arriving: a busy
    // frame step, first runs or destruction pending, a sequence watching every frame.
    // A window that finds none of these sleeps until input or nextDueTime().
    bool needsEveryFrame() const;
    // Scaled time of the next delayed call or timed sequence step (infinity: none).
    double nextDueTime() const { return scheduler_.nextDueTime(); }

    size_t objectCount() const;
    size_t updatingComponents() const { return liveUpdates_; }

    // The scene's one value of type T, made (default-constructed) on first ask and dropped
    // with the scene, after its objects: the game keeps the state of one play of it here,
    // so that nothing of it outlives the runtime or is shared between two of them.
    template <class T>
    T& own() {
        const void* tag = &ownTag<T>;
        for (auto& [t, value] : owned_)
            if (t == tag) return *static_cast<T*>(value.get());
        auto value = std::make_shared<T>();
        T& ref = *value;
        owned_.emplace_back(tag, std::move(value));
        return ref;
    }

private:
    template <class T>
    static constexpr char ownTag = 0;

    void visitActive(SceneObject& o, const std::function<bool(SceneObject&)>& fn) const;
    void becomeLive(Component& c);
    void leaveLive(Component& c);
    void ensureCreated(Component& c);
    void runStarts();
    void runUpdates(float dt);
    void flushDestroys();
    void destroyNow(SceneObject& o);
    void destroyComponentNow(Component& c);
    void dropPendingStart(Component& c);
    // Ends a teardown pass: the parents of the objects it destroyed drop them.
    void sweepUnlinked();
    void runHooks(FramePhase phase, float dt);

    std::shared_ptr<SceneObject> root_;
    Vec2 canvasSize_;
    Clock clock_;
    Scheduler scheduler_;
    std::vector<std::shared_ptr<SceneObject>> templates_;
    struct PendingTemplate {
        std::string name;
        std::function<void(Scene&)> build;
    };
    std::vector<PendingTemplate> pendingTemplates_;
    std::vector<Component*> updates_;
    size_t liveUpdates_ = 0;
    bool updatesDirty_ = false;
    std::vector<Component*> pendingStarts_;
    std::vector<Component*> startBatch_;
    std::vector<std::shared_ptr<SceneObject>> pendingObjectDestroys_;
    std::vector<std::shared_ptr<Component>> pendingComponentDestroys_;
    std::vector<SceneObject*> unlinkedParents_;
    struct HookEntry {
        int id;
        FramePhase phase;
        Hook hook;
        bool removed = false;
    };
    std::vector<HookEntry> hooks_;
    std::vector<HookEntry> addedHooks_;
    int runningHooks_ = 0;
    int nextHookId_ = 1;
    std::function<std::string()> stateProvider_;
    // Dropped once ~Scene has destroyed the objects, whose last steps may still read them.
    std::vector<std::pair<const void*, std::shared_ptr<void>>> owned_;
};

}  // namespace engine
