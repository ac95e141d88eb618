/*
 * Plays the shop screen through game time: customers walk in, shelf taps fill the cart, and the
 * level ends or the player leaves early. A tap on a listed item ticks it on the order board and
 * sends a copy flying to the cart; the last tap stops the HUD timer and scores at once, while the
 * customer walks out only after a pause. Tests therefore advance the clock by the pause and the
 * walk durations read from the scene, plus small margins, and check the state on either side of a
 * deadline.
 */
#include "shop/Shopping.h"

#include <algorithm>

#include "ShopFixture.h"

namespace {

using GS = GameState;
using shop_test::ShopFlow;

class ShoppingTest : public ShopFlow {
protected:
    engine::Animator& animator(int i) { return *shop().customerAnimator[size_t(i)]; }
    bool gloveOn(int i) { return shop().gloveTut[size_t(i)]->activeSelf(); }
    // The cart carries two tweens told apart only by component order: 0 rolls it in with the
    // customer, 1 rolls it out.
    TransitionMove* cartTween(size_t which) { return shop().cart->getComponents<TransitionMove>()[which]; }
    // Taps the listed items through their buttons, as the shelf does.
    void tapAll(const std::vector<int>& items) {
        // Some callers pass orderList itself, and the parameter is a reference, so this loop
        // relies on a tap leaving that list unchanged. It is emptied when the customer has left,
        // not when the last item is bought.
        for (int i : items) shelfButton(i).click();
    }
};

TEST_F(ShoppingTest, TheShippedShopHoldsWhatTheContentCheckerAllows) {
    Shopping& s = openShop(19, 1);
    EXPECT_EQ(board().capacity(), tables::kOrderBoardSlots);
    EXPECT_EQ(int(s.shelfItems.size()), tables::kShelfItems);
    EXPECT_EQ(int(s.gloveTut.size()), tables::kShelfItems);
    EXPECT_GE(int(s.trolley->positions.size()), tables::kOrderBoardSlots);
    // A customer needs a figure and an animator at the same index, so the shorter of the two lists
    // sets how many the shop can hold.
    EXPECT_GE(int(std::min(s.customer.size(), s.customerAnimator.size())), tables::kMaxCustomersPerLevel);
}

TEST_F(ShoppingTest, TheShopTakesHalfTheWaitingTimeAndTheFirstCustomerComesAfterASecond) {
    // Halving drops the remainder: 25 and 24 both hand over 12, and 31 hands over 15.
    const struct { int waitTime, handed; } cases[] = {{25, 12}, {24, 12}, {31, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waitTime);
        Shopping& s = openShop(8, 3, 4, c.waitTime);
        EXPECT_EQ(s.customerTime, c.handed);
        EXPECT_EQ(hud().customerTime, c.handed);
        EXPECT_EQ(hud().customers, 4);
        EXPECT_EQ(text(GS::HUD, "Customers"), "4");
        EXPECT_EQ(gm().previousState2, GS::ATM);
        EXPECT_EQ(gm().previousState3, GS::Shopping);
        EXPECT_EQ(s.tutorial, 0);
        // The two runs bracket the one-second delay: nobody at 0.95 s, the first customer at 1.05
        // s.
        run(0.95f);
        EXPECT_FALSE(s.customer[0]->activeSelf());
        run(0.1f);
        EXPECT_TRUE(s.customer[0]->activeSelf());
        EXPECT_TRUE(animator(0).getBool("isPushing"));
        EXPECT_TRUE(cartTween(0)->isRunning()) << "the cart rolls in with the customer";
        // Popping the shop and stepping once removes its live copy, so the next round's openShop
        // starts from a new one.
        mm().PopMenuToState(GS::MainMenu);
        step();
    }
}

TEST_F(ShoppingTest, TappedItemsFlyIntoTheCartInLandingOrderAndTheCustomerLeavesAfterTheLast) {
    Shopping& s = openShop(12, 4, 2);
    untilFirstCustomerStands();
    EXPECT_TRUE(log.contains("Customer Stand"));
    EXPECT_FALSE(animator(0).getBool("isPushing"));
    EXPECT_TRUE(hud().isSequenceRunning("Timer")) << "the timer runs while the customer shops";
    const std::vector<int> order = OrderController::orderList;
    ASSERT_EQ(order.size(), 4u);

    // An item not on the order cannot be bought; a bought one not twice.
    int notListed = 0;
    while (std::find(order.begin(), order.end(), notListed) != order.end()) ++notListed;
    // Calls the handler directly instead of clicking, so that the refusal tested is the handler's
    // own and not that of a disabled button. Of the three attempts here only one counts, taking
    // itemCounter from 4 to 3.
    s.shelfItemClicked(notListed);
    shelfButton(order[0]).click();
    s.shelfItemClicked(order[0]);
    EXPECT_EQ(s.clones.size(), 1u);
    EXPECT_EQ(s.itemCounter, 3);
    EXPECT_TRUE(board().object().child(size_t(order[0]))->child(0)->activeSelf()) << "ticked";

    // The rest go in reverse so that landing order differs from shelf order.
    tapAll({order[3], order[2], order[1]});
    // Copies are kept in tap order, here the items order[0], order[3], order[2], order[1]. The
    // slot check below relies on this: clones[k] must end up in positions[k], whatever its place
    // on the order.
    ASSERT_EQ(s.clones.size(), 4u);
    // The order is complete on its last tap: scored now, so no time-out can follow it.
    EXPECT_FALSE(hud().isSequenceRunning("Timer")) << "the timer stops on the last item";
    EXPECT_GT(gm().score, 0);
    for (const auto& c : s.clones) {
        TransitionMove* flight = c->getComponent<TransitionMove>();
        EXPECT_EQ(flight->from.x, 0);
        EXPECT_EQ(flight->from.y, 300);
        EXPECT_EQ(flight->to.y, -200);
        EXPECT_GE(flight->to.x, -180);
        EXPECT_LE(flight->to.x, -81);
        EXPECT_FALSE(c->getComponent<engine::Button>()->interactable);
        EXPECT_FALSE(c->getComponent<engine::Image>()->raycastTarget) << "a copy lets taps through to the shelf";
    }
    run(1.0f);
    ShoppingCart& cart = *s.trolley;
    for (size_t k = 0; k < s.clones.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(s.clones[k]->parent(), cart.positions[k].get());
        EXPECT_EQ(s.clones[k]->rect().sizeDelta.x, 70);
    }
    EXPECT_EQ(s.positionIndex, 4);
    EXPECT_FALSE(cartTween(1)->isRunning());
    // No time passes between the taps, so the clock counts from the last one: 1.0 + 0.45 = 1.45 s
    // is still inside the 1.5 s pause, and another 0.1 s ends it.
    run(0.45f);
    EXPECT_FALSE(cartTween(1)->isRunning()) << "the customer waits 1.5 s after the last tap";
    run(0.1f);
    EXPECT_TRUE(cartTween(1)->isRunning());
    EXPECT_TRUE(animator(0).getBool("isPushing"));

    // The walk out began at 1.5 s and the clock stands at 1.55 s, so this run ends about 0.1 s
    // after the figure has gone.
    run(walkOut(0) + 0.05f);
    EXPECT_FALSE(s.customer[0]->activeSelf());
    EXPECT_TRUE(s.clones.empty());
    EXPECT_TRUE(OrderController::orderList.empty());
    EXPECT_TRUE(tappable().empty());
    EXPECT_EQ(text(GS::HUD, "Customers"), "1");
    EXPECT_TRUE(s.customer[1]->activeSelf()) << "the next customer comes at once";
    EXPECT_EQ(s.customerNumber, 1);
    EXPECT_EQ(s.positionIndex, 0);
}

TEST_F(ShoppingTest, TheLevelIsCompleteASecondAfterTheLastCustomerHasLeft) {
    Shopping& s = openShop(12, 2, 1);
    untilFirstCustomerStands();
    tapAll(OrderController::orderList);
    // The pause after the last tap, then the walk out, with a margin of 0.05 s for each. The level
    // must still be open 0.9 s later and complete by 1.05 s.
    run(1.5f + 0.05f + walkOut(0) + 0.05f);
    EXPECT_EQ(text(GS::HUD, "Customers"), "0");
    EXPECT_EQ(s.noOfCustomers, 0);
    run(0.9f);
    EXPECT_NE(mm().navigationStack.back(), GS::LevelComplete);
    run(0.15f);
    EXPECT_EQ(mm().navigationStack.back(), GS::LevelComplete);
    EXPECT_FALSE(errorLogged());
}

TEST_F(ShoppingTest, TutorialGlovesPointAtTheListedItemsAsSoonAsTheCustomerStops) {
    Shopping& s = openShop(3, 3, 2);
    ASSERT_EQ(s.tutorial, 1);
    untilFirstCustomerStands();
    std::vector<int> order = OrderController::orderList;
    // Gloves are indexed by shelf item number, not by place on the order, so the whole shelf is
    // checked: on for listed items, off for the others.
    for (int i = 0; i < int(s.gloveTut.size()); ++i)
        EXPECT_EQ(gloveOn(i), std::find(order.begin(), order.end(), i) != order.end()) << i;
    shelfButton(order[0]).click();
    EXPECT_FALSE(gloveOn(order[0]));
    EXPECT_TRUE(gloveOn(order[1]));
    tapAll({order[1], order[2]});
    // Just past the 1.5 s pause, so the first customer is already walking out. The next run then
    // needs only that walk and the second customer's walk in, as there is no further one-second
    // wait between customers.
    run(1.6f);
    for (size_t i = 0; i < s.gloveTut.size(); ++i) EXPECT_FALSE(gloveOn(int(i)));

    // The next customer's gloves come with them, and each goes with its tap.
    run(walkOut(0) + walkIn(1) + 0.1f);
    order = OrderController::orderList;
    ASSERT_EQ(order.size(), 3u);
    EXPECT_TRUE(gloveOn(order[0]));
    shelfButton(order[0]).click();
    EXPECT_FALSE(gloveOn(order[0]));
    EXPECT_TRUE(gloveOn(order[1]));
}

TEST_F(ShoppingTest, ContentTheShopCannotHoldIsCutOrEndsTheShopCleanly) {
    // The last two columns are what the shop keeps after cutting: 9 customers become 6 and 8 items
    // become 5. With no items the customers drop to 0 as well, since none could be served.
    const struct {
        const char* what;
        int items, customers;
        const char* logged;
        int items_after, customers_after;
    } cases[] = {
        {"more customers than figures", 2, 9, "level 14: \"Customers\" 9 is more than the shop's 6 figures", 2, 6},
        {"more items than the board lists", 8, 2, "level 14: \"Items\" 8 is more than the shop's 5 items", 5, 2},
        {"no items", 0, 3, "level 14: \"Items\" 0 leaves the shop nothing to sell", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before the shop opens, because the message is expected by the time openShop
        // returns and one from an earlier round must not satisfy the check.
        log.clear();
        Shopping& s = openShop(14, c.items, c.customers);
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_EQ(s.noOfItems, c.items_after);
        EXPECT_EQ(s.noOfCustomers, c.customers_after);
        if (c.customers_after > 0) {
            untilFirstCustomerStands();
            EXPECT_EQ(OrderController::orderList.size(), size_t(c.items_after));
            tapAll(OrderController::orderList);
            run(1.6f);
            EXPECT_TRUE(cartTween(1)->isRunning()) << "the cut order can be served";
        } else {
            // With no customers there are no walk times to add, so a fixed wait is enough for the
            // level to complete.
            run(2.05f);
            EXPECT_EQ(mm().navigationStack.back(), GS::LevelComplete);
        }
        mm().PopMenuToState(GS::MainMenu);
        step();
    }
}

TEST_F(ShoppingTest, LeavingMidOrderLeavesNoCopiesOrPendingCallsBehind) {
    openShop(2, 2, 2);
    untilFirstCustomerStands();
    const std::vector<int> order = OrderController::orderList;
    shelfButton(order[0]).click();
    run(0.6f);
    // A Ref reads as null once its object is destroyed, which the checks after leaving depend on.
    // It is copied out because the shop's clones list goes away with the shop.
    const engine::Ref<engine::SceneObject> landed = shop().clones[0];
    // This tap completes the two-item order, so the screen is left with one copy in its slot, one
    // still in flight and the customer's departure pending.
    shelfButton(order[1]).click();
    const engine::Ref<engine::SceneObject> flying = shop().clones[1];
    ASSERT_EQ(landed->parent(), shop().trolley->positions[0].get());
    mm().PopMenuToState(GS::LevelSelection);
    step();
    EXPECT_EQ(mm().liveCopy(GS::Shopping), nullptr);
    EXPECT_EQ(flying.get(), nullptr);
    EXPECT_EQ(landed.get(), nullptr);
    // Long enough to outlast the 1.5 s pause, so a departure still scheduled would have had its
    // chance to run and change the screen or log an error.
    run(10.0f);
    EXPECT_EQ(mm().navigationStack.back(), GS::LevelSelection) << "nothing of the shop runs on";
    EXPECT_FALSE(errorLogged());
}

}  // namespace
