/*
 * Checks when trigger areas start and end contact, who hears it and how an area's size is worked
 * out. The Counter fixture holds two items to drag and two targets; their probes log enter, exit
 * and drop to the shared journal, and the tests count those entries. Contacts are looked for both
 * on pointer moves and in each runtime frame, so some tests drag and others move an object and run
 * a frame.
 */
#include <gtest/gtest.h>

#include "UiProbes.h"
#include "engine/backend/Runtime.h"
#include "engine/content/SceneLoader.h"
#include "engine/base/Log.h"

using engine::SceneLoader;
using engine::TriggerArea;
using engine::Vec2;
using uiprobe::journal;

namespace {

// A counter: a token and a receipt to drag, a keyboard and a customer to drop them on.
struct Counter : ::testing::Test {
    engine::Runtime rt;
    engine::LogCapture log;
    void SetUp() override {
        journal().clear();
        SceneLoader::loadSceneText(rt.scene(), R"({ "objects": [ { "name": "Canvas", "rect": { "stretch": true }, "children": [
            { "name": "Keyboard", "tag": "Keyboard", "rect": { "pos": [300, 0], "size": [100, 100] },
              "components": [ { "type": "Image" }, { "type": "TriggerArea" }, { "type": "TargetProbe" } ] },
            { "name": "Customer", "tag": "Customer", "rect": { "pos": [-300, 0], "size": [100, 100] },
              "components": [ { "type": "Image" }, { "type": "TriggerArea" }, { "type": "TargetProbe" } ] },
            { "name": "Token", "tag": "Token", "rect": { "pos": [0, 0], "size": [40, 40] },
              "components": [ { "type": "Image" }, { "type": "TriggerArea" }, { "type": "DragProbe", "dropOn": "Keyboard" } ] },
            { "name": "Receipt", "tag": "Receipt", "rect": { "pos": [0, 200], "size": [40, 40] },
              "components": [ { "type": "Image" }, { "type": "TriggerArea" }, { "type": "DragProbe", "dropOn": "Customer" } ] }
        ] } ] })",
                                   "counter.json");
        // No two areas touch at the start, so this frame makes no contact.
        rt.frame(engine::Runtime::kFixedStep);
    }
    // Press on `from`, move in steps of 10 to `to`, release there.
    void drag(Vec2 from, Vec2 to) {
        // No frame is run in here, so contacts seen during a drag come from the pointer calls
        // themselves.
        rt.pointer().pointerDown(from);
        Vec2 d = to - from;
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        // 300 units give 30 steps. The length is cut to a whole number, so steps can be slightly
        // longer than 10: about 360.6 units give 36. At least one step also avoids dividing by
        // zero when both points are equal.
        int steps = std::max(1, int(len / 10));
        // Each point is worked out from the start rather than from the last one, so rounding does
        // not add up and the last move lands on `to`.
        for (int i = 1; i <= steps; ++i) rt.pointer().pointerMove(from + d * (float(i) / float(steps)));
        rt.pointer().pointerUp(to);
    }
    size_t count(const std::string& entry) const { return size_t(std::count(journal().begin(), journal().end(), entry)); }
    TriggerArea* area(const char* name) { return rt.scene().findByName(name)->getComponent<TriggerArea>(); }
};

TEST_F(Counter, ADraggedItemMeetsItsTargetOnceWhileThePointerIsDown) {
    // The token is 40 wide and the keyboard begins at x 250, so they overlap once the token's
    // centre is past 230, well before the release at 300. On that contact the probe switches its
    // own area off, so the rest of the way cannot start another.
    drag({0, 0}, {300, 0});
    EXPECT_EQ(count("enter:Token>Keyboard"), 1u);
    EXPECT_EQ(count("target-enter:Keyboard<Token"), 1u) << "both objects hear the contact";
    EXPECT_EQ(count("drop:Token>Keyboard"), 1u);
    // Entries are appended as they are heard, so a place in the journal is a place in time.
    auto enter = std::find(journal().begin(), journal().end(), "enter:Token>Keyboard");
    auto end = std::find(journal().begin(), journal().end(), "end:Token");
    EXPECT_LT(enter, end) << "the contact starts while the finger is still down";
    EXPECT_FALSE(area("Token")->enabled()) << "the drop switched the token's area off";
    EXPECT_EQ(count("exit:Token>Keyboard"), 1u) << "a switched-off area ends its contact";
}

TEST_F(Counter, TagPairsAreToldApart) {
    // The token's dropOn is "Keyboard": touching the customer logs the contact but no drop, and
    // the area stays on.
    drag({0, 0}, {-300, 0});  // a token on the customer
    EXPECT_EQ(count("enter:Token>Customer"), 1u);
    EXPECT_EQ(count("drop:Token>Customer"), 0u);
    EXPECT_TRUE(area("Token")->enabled());
    EXPECT_EQ(rt.scene().findByName("Token")->rect().worldPosition(), Vec2(0, 0)) << "it goes back to its place";
    EXPECT_EQ(count("exit:Token>Customer"), 1u) << "jumping back ends the contact";

    drag({0, 200}, {-300, 0});  // the receipt on the customer
    EXPECT_EQ(count("drop:Receipt>Customer"), 1u);
}

TEST_F(Counter, ContactsEndWhenApartSwitchedOffHiddenOrDestroyed) {
    auto* token = rt.scene().findByName("Token");
    auto* keyboard = rt.scene().findByName("Keyboard");
    area("Token")->setEnabled(true);
    token->getComponent<uiprobe::DragProbe>()->dropOn = "";  // keep the area on

    struct Step {
        const char* what;
        // `part` breaks the contact and `rejoin` brings it back, so each step hands a live contact
        // to the next.
        std::function<void()> part, rejoin;
    };
    const Step steps[] = {
        {"moving apart",
         [&] {
             token->rect().anchoredPosition = {0, 0};
         },
         [&] {
             token->rect().anchoredPosition = {300, 0};
         }},
        {"the area switched off", [&] { area("Keyboard")->setEnabled(false); }, [&] { area("Keyboard")->setEnabled(true); }},
        {"the object hidden", [&] { keyboard->setActive(false); }, [&] { keyboard->setActive(true); }},
    };
    token->rect().anchoredPosition = {300, 0};
    rt.frame(engine::Runtime::kFixedStep);  // checked every frame, not only on pointer moves
    // An assert, since the steps below mean nothing without a first contact.
    ASSERT_EQ(count("enter:Token>Keyboard"), 1u);
    for (const auto& s : steps) {
        // Also drops the enter from the step before, which the check for no contact while apart
        // would otherwise count.
        journal().clear();
        s.part();
        rt.frame(engine::Runtime::kFixedStep);
        EXPECT_EQ(count("exit:Token>Keyboard"), 1u) << s.what;
        rt.frame(engine::Runtime::kFixedStep);
        EXPECT_EQ(count("enter:Token>Keyboard"), 0u) << s.what << ": no contact while apart";
        s.rejoin();
        rt.frame(engine::Runtime::kFixedStep);
        EXPECT_EQ(count("enter:Token>Keyboard"), 1u) << s.what << ": back together, a new contact";
    }

    journal().clear();
    // The probe builds its exit entry from the other object's tag, so the keyboard must still be
    // readable when the exit is delivered.
    rt.scene().destroy(keyboard);
    rt.frame(engine::Runtime::kFixedStep);
    EXPECT_EQ(count("exit:Token>Keyboard"), 1u) << "destroying one side ends the contact in the same frame";
    EXPECT_EQ(rt.triggers().contactCount(), 0u);
    // One more frame after the removal, to show that nothing still reaches for the destroyed
    // object.
    rt.frame(engine::Runtime::kFixedStep);
}

TEST_F(Counter, OnlyEnabledListenersHearContacts) {
    auto* probe = rt.scene().findByName("Token")->getComponent<uiprobe::DragProbe>();
    // This switches off the listener and not the area, so the contact itself still happens.
    probe->setEnabled(false);
    rt.scene().findByName("Token")->rect().anchoredPosition = {300, 0};
    rt.frame(engine::Runtime::kFixedStep);
    EXPECT_EQ(count("enter:Token>Keyboard"), 0u);
    EXPECT_EQ(count("target-enter:Keyboard<Token"), 1u) << "the other side still hears it";
}

TEST(TriggerAreaTest, AreaIsTheRectOrItsOwnSizeOffsetAndInset) {
    engine::Scene scene;
    auto* o = scene.createObject("Item");
    o->rect().sizeDelta = {100, 50};
    o->rect().anchoredPosition = {10, 20};
    auto* t = o->addComponent<TriggerArea>();
    struct Case {
        Vec2 size, offset;
        float inset;
        engine::Rect expected;
    };
    // The rect is 100x50 around (10, 20), so its corner is at (10 - 50, 20 - 25) = (-40, -5). A
    // size of 0 takes that axis from the rect: {20, 0} gives 20x50. Inset 10 trims all four sides
    // to 80x30. Inset 30 would leave a height of 50 - 60 = -10, and the whole area becomes zero,
    // not just its height.
    const Case cases[] = {
        {{0, 0}, {0, 0}, 0, {-40, -5, 100, 50}}, {{20, 0}, {0, 0}, 0, {0, -5, 20, 50}}, {{0, 0}, {5, -5}, 0, {-35, -10, 100, 50}},
        {{0, 0}, {0, 0}, 10, {-30, 5, 80, 30}},  {{0, 0}, {0, 0}, 30, {0, 0, 0, 0}},  // inset past the middle: no area
    };
    for (const auto& c : cases) {
        t->size = c.size;
        t->offset = c.offset;
        t->inset = c.inset;
        engine::Rect r = t->worldArea();
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.w, c.expected.w);
        EXPECT_FLOAT_EQ(r.h, c.expected.h);
    }
    // With size back at 0 the width comes from the rect again: 100 * 2 = 200.
    o->rect().localScale = {2, 2, 1};
    t->size = {0, 0};
    t->offset = {0, 0};
    t->inset = 0;
    EXPECT_FLOAT_EQ(t->worldArea().w, 200) << "scale grows the area";
}

}  // namespace
