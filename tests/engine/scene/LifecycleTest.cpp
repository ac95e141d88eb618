/*
 * Checks the order in which a Scene runs its components' callbacks, from creation through the
 * first run and the frame steps to destruction. Tests build objects by hand or from scene text,
 * drive the scene with step() or clearForLoad(), and compare the shared journal, where Probe
 * components leave entries such as "a:create". The journal outlives a test, so the fixture empties
 * it, and tests clear it again midway to look at one phase alone. Further checks count ticks, hold
 * references across a destroy, or read the captured log.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Probe.h"
#include "engine/content/SceneLoader.h"
#include "engine/base/Log.h"
#include "engine/scene/Lifecycle.h"

using engine::Scene;
using engine::SceneLoader;
using probe::journal;
using probe::Probe;

// Writes down, as it is destroyed, which siblings its parent still lists.
class SiblingWitness : public engine::Component {
    TR_COMPONENT(SiblingWitness)
public:
    void onDestroy() override {
        std::string seen = object().name + " sees";
        // The object is still linked to its parent while onDestroy runs, so it lists itself too:
        // "R1 sees R0 R1 R2" means that the siblings after R2 have already gone. The object must
        // have a parent.
        for (const auto& c : object().parent()->children()) seen += " " + c->name;
        journal().push_back(seen);
    }
    bool wantsUpdate() const override { return false; }
};

// On its first run makes a new object (queued for a first run in this frame), then loads.
class LoadOnStart : public engine::Component {
    TR_COMPONENT(LoadOnStart)
public:
    void onStart() override {
        auto* spawned = scene().createObject("Spawned");
        // The object is inactive while its component is added, so the label is in place before the
        // create callback writes it to the journal. Activating it runs create and enable at once
        // and leaves the first run queued.
        spawned->setActive(false);
        spawned->addComponent<probe::Probe>()->label = "spawned";
        spawned->setActive(true);
        // The load happens inside a first run, while the scene is still working through its queue
        // of them.
        scene().clearForLoad();
    }
    bool wantsUpdate() const override { return false; }
};

TR_REFLECT(SiblingWitness, engine::Component) {}
TR_REFLECT(LoadOnStart, engine::Component) {}

namespace {

struct LifecycleTest : ::testing::Test {
    void SetUp() override { journal().clear(); }
    Scene scene;
    engine::LogCapture log;
};

// A null object gives a null probe, so the result of a lookup can be passed in directly.
Probe* probeOn(engine::SceneObject* o) { return o ? o->getComponent<Probe>() : nullptr; }

TEST_F(LifecycleTest, LoadRunsCreateEnableThenStartBeforeFirstStep) {
    SceneLoader::loadSceneText(scene, R"({ "objects": [
        { "name": "A", "components": [ { "type": "Probe", "label": "a" } ],
          "children": [ { "name": "B", "components": [ { "type": "Probe", "label": "b" } ] } ] },
        { "name": "Off", "active": false, "components": [ { "type": "Probe", "label": "off" } ] } ] })",
                               "test.json");
    // Create and enable run during the load itself, parent before child. "Off" is inactive and
    // leaves no entry.
    EXPECT_EQ(journal(), (std::vector<std::string>{"a:create", "a:enable", "b:create", "b:enable"}));
    auto* a = probeOn(scene.findByName("A"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->ticks, 0);
    // One step does both: the first runs in the same order as creation, ending with b, and then
    // the frame step that brings ticks to 1.
    scene.step(1 / 60.f);
    EXPECT_EQ(journal().back(), "b:start");
    EXPECT_EQ(a->ticks, 1);

    // An inactive object is created when first activated, not before.
    journal().clear();
    auto* off = scene.root().find("Off");
    off->setActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"off:create", "off:enable"}));
    // Switching off and on again before the next step repeats disable and enable but not create,
    // and the step then gives a single start.
    off->setActive(false);
    off->setActive(true);
    scene.step(1 / 60.f);
    EXPECT_EQ(journal(), (std::vector<std::string>{"off:create", "off:enable", "off:disable", "off:enable", "off:start"}));
}

TEST_F(LifecycleTest, DeactivateDisablesSubtreeAndDestroyWaitsForEndOfFrame) {
    auto* a = scene.createObject("A");
    auto* pa = a->addComponent<Probe>();
    pa->label = "a";
    auto* b = scene.createObject("B", a);
    auto* pb = b->addComponent<Probe>();
    pb->label = "b";
    scene.step(0.1f);
    journal().clear();

    // Deactivating the parent disables b as well, although b's own setting was not touched.
    a->setActive(false);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a:disable", "b:disable"}));
    scene.step(0.1f);
    // The one tick comes from the step before the object was deactivated.
    EXPECT_EQ(pa->ticks, 1) << "an inactive object gets no frame step";
    a->setActive(true);
    journal().clear();

    // A Ref watches without keeping the component alive, so it can show when the destruction
    // really happens.
    engine::Ref<Probe> keep(pb);
    scene.destroy(a);
    EXPECT_TRUE(keep) << "destruction waits for the end of the frame";
    EXPECT_TRUE(journal().empty());
    scene.step(0.1f);
    // The whole subtree is disabled before any of it is destroyed, so b is still there while a is
    // being disabled.
    EXPECT_EQ(journal(), (std::vector<std::string>{"a:disable", "b:disable", "a:destroy", "b:destroy"}));
    EXPECT_FALSE(keep) << "a reference to a destroyed component reads as empty";

    // An object destroyed before its first frame never gets its first run.
    auto* doomed = scene.createObject("Doomed");
    doomed->addComponent<Probe>()->label = "doomed";
    scene.destroy(doomed);
    journal().clear();
    scene.step(0.1f);
    // There is no "doomed:start" although the object was queued for a first run, and its disable
    // still comes before its destroy.
    EXPECT_EQ(journal(), (std::vector<std::string>{"doomed:disable", "doomed:destroy"}));
    EXPECT_EQ(scene.findByName("A"), nullptr);
}

TEST_F(LifecycleTest, ComponentEnableDisableAndFirstEnableRunsStart) {
    auto* o = scene.createObject("O");
    // Inactive during setup, so that the label and the disabled state are in place before the
    // component is created.
    o->setActive(false);
    auto* p = o->addComponent<Probe>();
    p->label = "p";
    p->setEnabled(false);
    o->setActive(true);
    scene.step(0.1f);
    EXPECT_EQ(journal(), (std::vector<std::string>{"p:create"})) << "a disabled component is created but not enabled";
    EXPECT_FALSE(p->started());
    journal().clear();
    // Enabling acts at once, while the first run waits for the next step, which also gives the
    // first tick.
    p->setEnabled(true);
    scene.step(0.1f);
    EXPECT_EQ(journal(), (std::vector<std::string>{"p:enable", "p:start"}));
    EXPECT_EQ(p->ticks, 1);
}

TEST_F(LifecycleTest, CopyRemapsInsideReferencesKeepsOutsideAndRunsLifecycle) {
    SceneLoader::loadSceneText(scene, R"({ "objects": [ { "name": "Outside", "tag": "Far" } ] })", "root.json");
    // The template refers to its own parts by "@" paths and to an object outside by tag; a copy
    // has to treat the two differently. "items" takes in the three repeated cells.
    SceneLoader::loadTemplateText(scene, R"({ "name": "Screen",
        "components": [ { "type": "Probe", "label": "screen", "value": 7,
                          "other": "@Panel/Button", "peer": "@Panel/Button", "items": "@Row/Cell*",
                          "onDone": [ { "target": "@Panel/Button", "call": "PingWith", "arg": 4 } ] } ],
        "children": [
          { "name": "Panel", "children": [ { "name": "Button", "components": [ { "type": "Probe", "label": "button",
                                                                              "other": "tag:Far" } ] } ] },
          { "name": "Row", "children": [ { "name": "Cell", "repeat": 3, "rect": { "pos": [0, 0] }, "repeatStep": [10, 0] } ] } ] })",
                                  "screen.json");
    auto* tmpl = scene.findTemplate("Screen");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_TRUE(journal().empty()) << "templates never run";

    auto* copy = scene.instantiate(*tmpl, nullptr);
    // Row and its cells have no components and so leave no entries; the order is again parent
    // before child.
    EXPECT_EQ(journal(), (std::vector<std::string>{"screen:create", "screen:enable", "button:create", "button:enable"}));
    auto* screen = probeOn(copy);
    auto* button = copy->find("Panel/Button");
    ASSERT_TRUE(screen && button);
    EXPECT_EQ(screen->value, 7);
    EXPECT_EQ(screen->other.get(), button) << "inside reference remapped to the copy";
    EXPECT_EQ(screen->peer.get(), probeOn(button));
    ASSERT_EQ(screen->items.size(), 3u);
    EXPECT_EQ(screen->items[2].get(), copy->find("Row/Cell2"));
    // The third cell has index 2, so its x is 0 + 2 * 10 = 20.
    EXPECT_FLOAT_EQ(copy->find("Row/Cell2")->rect().anchoredPosition.x, 20);
    EXPECT_EQ(probeOn(button)->other.get(), scene.findByName("Outside")) << "outside reference kept";

    screen->onDone.invoke();
    EXPECT_EQ(probeOn(button)->lastArg, 4) << "wiring follows the copy";
    // The template's own button stays at 0 pings, so the call went to the copy and not to the
    // object that the text was loaded into.
    EXPECT_EQ(probeOn(tmpl->find("Panel/Button"))->pings, 0);

    // A second copy is independent of the first.
    auto* second = scene.instantiate(*tmpl, nullptr);
    EXPECT_NE(probeOn(second)->other.get(), button);
}

// Parents before children, older siblings (with their descendants) before younger ones,
// and an object destroyed before its first frame ends without a first run.
TEST_F(LifecycleTest, OrderAcrossParentsChildrenAndSiblings) {
    SceneLoader::loadSceneText(scene, R"({ "objects": [
        { "name": "P", "components": [ { "type": "Probe", "label": "p" } ], "children": [
            { "name": "P1", "components": [ { "type": "Probe", "label": "p1" } ],
              "children": [ { "name": "P11", "components": [ { "type": "Probe", "label": "p11" } ] } ] },
            { "name": "P2", "components": [ { "type": "Probe", "label": "p2" } ] } ] },
        { "name": "D", "components": [ { "type": "Probe", "label": "d" } ],
          "children": [ { "name": "D1", "components": [ { "type": "Probe", "label": "d1" } ] } ] },
        { "name": "Q", "components": [ { "type": "Probe", "label": "q" } ] } ] })",
                               "order.json");
    // The order is depth first: p11 comes before p2 because P1 is finished with its descendants
    // before the next sibling begins.
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"p:create", "p:enable", "p1:create", "p1:enable", "p11:create", "p11:enable", "p2:create",
                                        "p2:enable", "d:create", "d:enable", "d1:create", "d1:enable", "q:create", "q:enable"}));
    journal().clear();
    auto* d = scene.root().find("D");
    // The shared pointer keeps the component's memory, so its tick count can still be read after
    // the scene has destroyed it.
    auto d1 = std::static_pointer_cast<Probe>(probeOn(d->find("D1"))->shared_from_this());  // outlives the object
    scene.destroy(d);
    scene.step(1 / 60.f);
    // d and d1 were waiting for a first run when d was destroyed. They are passed over, the others
    // start, and the destruction follows at the end of the frame.
    EXPECT_EQ(journal(), (std::vector<std::string>{"p:start", "p1:start", "p11:start", "p2:start", "q:start", "d:disable",
                                                   "d1:disable", "d:destroy", "d1:destroy"}));
    EXPECT_EQ(d1->ticks, 0) << "no frame step either";
}

// Each first run adds one more component; each destruction asks for the next object's.
struct ChainLink : engine::Component {
    TR_COMPONENT(ChainLink)
public:
    int left = 0;
    engine::Ref<engine::SceneObject> next;
    // Static, because each start comes from a different component and the test needs them in one
    // list. It outlives the test run and is cleared before use.
    static inline std::vector<uint64_t> startFrames;
    void onStart() override {
        startFrames.push_back(scene().clock().frameCount());
        // `left` is set after addComponent returns, in time because the first run is queued and
        // not made inside the call. A link with 0 left ends the chain.
        if (left > 0) scene().createObject("Link")->addComponent<ChainLink>()->left = left - 1;
    }
    void onDestroy() override {
        // The last object is asked for by the link before it. Asking during a destruction puts it
        // in a further round and not in the current one.
        if (next) scene().destroy(next.get());
    }
};

TEST_F(LifecycleTest, FirstRunsAndDestroysAreCappedInRoundsPerFrame) {
    const int extra = 3;
    ChainLink::startFrames.clear();
    // A link with n left leads to n + 1 starts, so this chain has kFirstRunRounds + 3 links: the
    // first step runs kFirstRunRounds of them and the second the remaining 3.
    scene.createObject("Link")->addComponent<ChainLink>()->left = engine::kFirstRunRounds + extra - 1;
    scene.step(1 / 60.f);
    EXPECT_EQ(ChainLink::startFrames.size(), size_t(engine::kFirstRunRounds)) << "one round a link, capped";
    scene.step(1 / 60.f);
    ASSERT_EQ(ChainLink::startFrames.size(), size_t(engine::kFirstRunRounds + extra));
    EXPECT_EQ(ChainLink::startFrames.back(), 2u) << "the rest start the next frame";

    std::vector<engine::SceneObject*> chain;
    for (int i = 0; i < engine::kDestroyRounds + extra; ++i) chain.push_back(scene.createObject("Doomed"));
    // The last object has no link, as there is nothing after it to destroy.
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        chain[i]->addComponent<ChainLink>()->next = engine::Ref<engine::SceneObject>(chain[i + 1]);
    std::vector<std::shared_ptr<engine::SceneObject>> keep;
    // Without these shared pointers the objects could be freed, and isDestroyed() could not be
    // asked afterwards.
    for (auto* o : chain) keep.push_back(o->shared_from_this());
    auto destroyed = [&] { return std::count_if(keep.begin(), keep.end(), [](auto& o) { return o->isDestroyed(); }); };
    scene.destroy(chain[0]);
    scene.step(1 / 60.f);
    // Each round destroys one object and asks for the next, so the count after the first step
    // equals the cap; the other 3 go in the second step.
    EXPECT_EQ(destroyed(), engine::kDestroyRounds);
    scene.step(1 / 60.f);
    EXPECT_EQ(destroyed(), engine::kDestroyRounds + extra);
}

TEST_F(LifecycleTest, FaultInFrameStepIsLoggedAndTheFrameGoesOn) {
    auto* a = scene.createObject("A")->addComponent<Probe>();
    auto* b = scene.createObject("B")->addComponent<Probe>();
    a->throwInUpdate = true;
    scene.step(0.1f);
    scene.step(0.1f);
    EXPECT_EQ(b->ticks, 2);
    // Two steps give two log lines, so a component that throws is not switched off and is called
    // again in the next frame. B is stepped both times.
    EXPECT_EQ(log.count("Probe.onUpdate on A failed: boom"), 2u);

    // A handler that throws does not pass the exception on to the caller: invoke() returns false
    // and the reason goes to the log.
    EXPECT_FALSE(b->invoke("Explode"));
    EXPECT_TRUE(log.contains("Probe.Explode on B failed: handler fault"));
}

TEST_F(LifecycleTest, KeptObjectsSurviveALoad) {
    auto* keep = scene.createObject("Manager");
    keep->addComponent<Probe>()->label = "kept";
    scene.createObject("Screen")->addComponent<Probe>()->label = "gone";
    scene.keepAcrossLoads(keep);
    journal().clear();
    scene.clearForLoad();
    // clearForLoad destroys at once, with no step needed. The kept object has no entry at all, so
    // it is not even disabled and enabled again.
    EXPECT_EQ(journal(), (std::vector<std::string>{"gone:disable", "gone:destroy"}));
    EXPECT_EQ(scene.findByName("Manager"), keep);
    EXPECT_EQ(scene.findByName("Screen"), nullptr);
}

TEST_F(LifecycleTest, TheFirstManagerWithATagIsKeptAndLaterCopiesGo) {
    auto manager = [&](const char* name) {
        auto* o = scene.createObject(name);
        o->tag = "Manager";
        return o;
    };
    // Two in the same frame: the first to ask stays, however many objects carry the tag.
    auto* first = manager("First");
    auto* twin = manager("Twin");
    EXPECT_TRUE(scene.keepFirstWithTag(*first, "Manager"));
    // A false return also means that the object asked about is on its way out: after the step it
    // is no longer found by its tag.
    EXPECT_FALSE(scene.keepFirstWithTag(*twin, "Manager"));
    scene.step(0.1f);
    EXPECT_EQ(scene.findAllWithTag("Manager"), (std::vector<engine::SceneObject*>{first}));

    // A load brings another copy: the kept one survives the load, the copy goes.
    scene.clearForLoad();
    auto* loaded = manager("Loaded");
    EXPECT_FALSE(scene.keepFirstWithTag(*loaded, "Manager"));
    scene.step(0.1f);
    EXPECT_EQ(scene.findAllWithTag("Manager"), (std::vector<engine::SceneObject*>{first}));

    // Once the kept one is gone the next is kept.
    scene.destroy(first);
    auto* next = manager("Next");
    // `first` has been passed to destroy() but no step has run yet. It already no longer counts as
    // the kept one, so the next object is accepted within the same frame.
    EXPECT_TRUE(scene.keepFirstWithTag(*next, "Manager"));
    scene.step(0.1f);
    scene.clearForLoad();
    EXPECT_EQ(scene.findAllWithTag("Manager"), (std::vector<engine::SceneObject*>{next}));
}

TEST_F(LifecycleTest, FindByTagAndTypeSeeOnlyLiveObjects) {
    auto* a = scene.createObject("A");
    a->tag = "GameManager";
    auto* b = scene.createObject("B");
    b->tag = "GameManager";
    b->addComponent<Probe>();
    EXPECT_EQ(scene.findAllWithTag("GameManager").size(), 2u);
    // An inactive object drops out of the lookups by tag and by type at once, without a step, and
    // comes back when it is active again.
    b->setActive(false);
    EXPECT_EQ(scene.findAllWithTag("GameManager").size(), 1u);
    EXPECT_EQ(scene.findObjectOfType<Probe>(), nullptr);
    b->setActive(true);
    EXPECT_NE(scene.findObjectOfType<Probe>(), nullptr);
}

TEST_F(LifecycleTest, SiblingsTakenDownTogetherGoInOrderAndEachSeesTheOnesBeforeItGone) {
    struct Case {
        const char* what;
        std::function<void(Scene&, std::vector<engine::SceneObject*>&)> takeDown;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {"destroyed in one frame",
         [](Scene& s, std::vector<engine::SceneObject*>& r) {
             // Destruction follows the order of the calls and not that of the siblings: R5 still
             // sees all eight, R1 sees them without R5, and R2, the last, sees R0 R2 R3 R4 R7.
             // Each object leaves its parent's list before the next one is destroyed.
             for (int i : {5, 1, 6, 2}) s.destroy(r[size_t(i)]);
             s.step(0.1f);
         },
         {"R5 sees R0 R1 R2 R3 R4 R5 R6 R7", "R1 sees R0 R1 R2 R3 R4 R6 R7", "R6 sees R0 R2 R3 R4 R6 R7",
          "R2 sees R0 R2 R3 R4 R7"}},
        {"cleared by a load",
         [](Scene& s, std::vector<engine::SceneObject*>& r) {
             // Here the unkept objects are not named one by one, so they go in sibling order: 1,
             // 2, 5, 6.
             for (int i : {0, 3, 4, 7}) s.keepAcrossLoads(r[size_t(i)]);
             s.clearForLoad();
         },
         {"R1 sees R0 R1 R2 R3 R4 R5 R6 R7", "R2 sees R0 R2 R3 R4 R5 R6 R7", "R5 sees R0 R3 R4 R5 R6 R7",
          "R6 sees R0 R3 R4 R6 R7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A scene for each case, so that both begin with the same eight objects.
        Scene s;
        std::vector<engine::SceneObject*> r;
        for (int i = 0; i < 8; ++i) {
            r.push_back(s.createObject("R" + std::to_string(i)));
            r.back()->addComponent<SiblingWitness>();
        }
        s.step(0.1f);
        journal().clear();
        engine::Ref<engine::SceneObject> gone(r[2]);
        c.takeDown(s, r);
        EXPECT_EQ(journal(), c.seen);
        std::vector<std::string> left;
        for (const auto& o : s.root().children()) left.push_back(o->name);
        // Both ways must leave the same four in their old order. R4 moves from index 4 to 2, as R1
        // and R2 before it are gone.
        EXPECT_EQ(left, (std::vector<std::string>{"R0", "R3", "R4", "R7"}));
        EXPECT_EQ(r[4]->siblingIndex(), 2);
        EXPECT_EQ(s.objectCount(), 4u);
        EXPECT_FALSE(gone) << "nothing holds on to a destroyed object";
    }
}

TEST_F(LifecycleTest, ALoadFromAFirstRunDropsTheFirstRunsStillWaiting) {
    // Queued in this order: the loader, an object the load clears, then one kept across it.
    auto* manager = scene.createObject("Manager");
    manager->addComponent<LoadOnStart>();
    scene.keepAcrossLoads(manager);
    scene.createObject("Screen")->addComponent<Probe>()->label = "screen";
    auto* kept = scene.createObject("Kept");
    kept->addComponent<Probe>()->label = "kept";
    scene.keepAcrossLoads(kept);
    // The create and enable entries made while setting up are dropped; the first runs are still
    // waiting.
    journal().clear();
    scene.step(0.1f);
    // The manager's first run creates "spawned" and then loads, which destroys both it and
    // "screen" before either has started. "kept" was queued behind them and still gets its start
    // in the same step, so the queue is not simply emptied.
    EXPECT_EQ(journal(), (std::vector<std::string>{"spawned:create", "spawned:enable", "screen:disable", "screen:destroy",
                                                   "spawned:disable", "spawned:destroy", "kept:start"}));
    // The manager and the kept object are left; the root is not counted.
    EXPECT_EQ(scene.objectCount(), 2u);
}

}  // namespace

TR_REFLECT(ChainLink, engine::Component) {}
