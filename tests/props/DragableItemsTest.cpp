/*
 * Drags the card, cash and receipt across a small scene and checks which call, if any, reaches the
 * cash machine. Each drag starts at the item's own position and ends on the card slot or the bag;
 * FakeAtm records the calls, and the item's TriggerArea and position are read afterwards. The last
 * test repeats a bag drop with the machine inactive.
 */
#include "props/DragableItems.h"

#include "../bank/BankScene.h"
#include "LinkFakes.h"

namespace {

// The machine's card, cash and receipt on the left, its bag and card slot on the right.
const char* kMachine = R"(
    { "name": "Atm", "components": [ { "type": "FakeAtm" } ] },
    { "name": "Table", "rect": { "stretch": true }, "children": [
      { "name": "Card", "tag": "Card", "rect": { "pos": [-400, 200], "size": [80, 50] },
        "components": [ { "type": "Image" }, { "type": "DragableItems" }, { "type": "TriggerArea" } ] },
      { "name": "Cash", "tag": "Cash", "rect": { "pos": [-400, 0], "size": [80, 50] },
        "components": [ { "type": "Image" }, { "type": "DragableItems" }, { "type": "TriggerArea" } ] },
      { "name": "Receipt", "tag": "Receipt", "rect": { "pos": [-400, -200], "size": [80, 50] },
        "components": [ { "type": "Image" }, { "type": "DragableItems" }, { "type": "TriggerArea" } ] },
      { "name": "Bag", "tag": "Bag", "rect": { "pos": [400, 0], "size": [120, 120] }, "components": [ { "type": "TriggerArea" } ] },
      { "name": "Slot", "tag": "Card Slot", "rect": { "pos": [0, 300], "size": [120, 60] }, "components": [ { "type": "TriggerArea" } ] } ] })";

class DragableItemsTest : public bank_test::BankScene {
protected:
    void SetUp() override { load({bank_test::plainScreen("MainMenu", false)}, {"MainMenu"}, kMachine); }
    fakes::FakeAtm& atm() { return *find<fakes::FakeAtm>("Atm"); }
    engine::SceneObject& item(const char* name) { return *scene().findByName(name); }
    // After a drop this tells an item that went into the bag (off) from one that stayed in play
    // (on).
    bool areaOn(const char* name) { return item(name).getComponent<engine::TriggerArea>()->enabled(); }
};

TEST_F(DragableItemsTest, EachItemReachesTheMachineOnlyFromItsOwnTargets) {
    const struct {
        const char* item;
        engine::Vec2 to;
        const char* call;  // nullptr: nothing happens
        bool areaAfter;
    } cases[] = {
        {"Card", {0, 300}, "InsertCard", true}, {"Card", {400, 0}, "MoveCardToBag", false},
        {"Cash", {0, 300}, nullptr, true},      {"Cash", {400, 0}, "MoveCashToBag", false},
        {"Receipt", {0, 300}, nullptr, true},   {"Receipt", {400, 0}, "MoveReceiptToBag", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.call ? std::string(" > ") + c.call : " > nothing"));
        engine::SceneObject& o = item(c.item);
        // A drop in the bag turns the area off, so it is set again for each pass; the call list is
        // emptied for the same reason, to hold this drag alone.
        o.getComponent<engine::TriggerArea>()->setEnabled(true);
        atm().calls.clear();
        const engine::Vec2 start = o.rect().worldPosition();
        drag(start, c.to);
        // The whole list is compared, so a second or a wrong call fails too, and a null call
        // demands an empty list.
        EXPECT_EQ(atm().calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        EXPECT_EQ(areaOn(c.item), c.areaAfter);
        EXPECT_EQ(o.rect().worldPosition(), start) << "back where the drag began";
    }
}

TEST_F(DragableItemsTest, ADropWithNoMachineShowingIsLoggedAndNothingBreaks) {
    scene().findByName("Atm")->setActive(false);
    drag(item("Cash").rect().worldPosition(), {400, 0});
    EXPECT_TRUE(log.contains("no cash machine"));
    // The same drop with the machine active turns the area off; here it must stay on, as nobody
    // took the cash.
    EXPECT_TRUE(areaOn("Cash"));
}

}  // namespace
