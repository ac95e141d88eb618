/*
 * Checks how the order board draws an order and how the cart seats a bought item, calling both
 * directly with no game time run in between. A draw fills the class-wide orderList and the board's
 * randomList with the same item numbers, moves those entries to the board's places and enables the
 * matching shelf buttons. ResetItems then empties both lists and parks the entries, and after
 * ResetAll no shelf button is enabled, so a test calls the two in that order before it draws
 * again.
 */
#include "shop/OrderController.h"

#include <algorithm>
#include <set>

#include "ShopFixture.h"

namespace {

using shop_test::ShopFlow;

class OrderControllerTest : public ShopFlow {};

TEST_F(OrderControllerTest, AnOrderIsDistinctItemsShownAtThePlacesWithExactlyTheirShelfButtons) {
    openShop(10, 3);
    OrderController& b = board();
    for (int draw = 0; draw < 100; ++draw) {
        b.PrepareItems(3);
        // A copy, because ResetItems empties orderList and the loop over the parked entries still
        // needs the numbers.
        const std::vector<int> order = OrderController::orderList;
        ASSERT_EQ(order.size(), 3u);
        ASSERT_EQ(b.randomList, order);
        ASSERT_EQ(std::set<int>(order.begin(), order.end()).size(), 3u) << "the items are distinct";
        // tappable() returns shelf indices in ascending order, so an order drawn as 7, 2, 5 has to
        // be compared as 2, 5, 7.
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(tappable(), sorted) << "exactly the listed shelf buttons are enabled";
        for (size_t k = 0; k < order.size(); ++k) {
            ASSERT_GE(order[k], 0);
            ASSERT_LT(order[k], b.range);
            // An item number is also the index of its entry among the board's children, while k is
            // the place: for 7, 2, 5, child 7 must stand at positions[0].
            engine::Vec2 at = b.object().child(size_t(order[k]))->rect().worldPosition();
            engine::Vec2 place = b.positions[k]->rect().worldPosition();
            ASSERT_NEAR(at.x, place.x, 0.01f);
            ASSERT_NEAR(at.y, place.y, 0.01f);
        }
        b.CheckItem(order[1]);
        EXPECT_TRUE(b.object().child(size_t(order[1]))->child(0)->activeSelf());
        EXPECT_FALSE(b.object().child(size_t(order[0]))->child(0)->activeSelf());

        b.ResetItems();
        EXPECT_TRUE(OrderController::orderList.empty());
        EXPECT_TRUE(b.randomList.empty());
        for (int item : order) {
            engine::SceneObject* entry = b.object().child(size_t(item));
            EXPECT_EQ(entry->rect().anchoredPosition.x, b.parking.x);
            EXPECT_EQ(entry->rect().anchoredPosition.y, b.parking.y);
            EXPECT_FALSE(entry->child(0)->activeSelf()) << "the tick is taken off";
        }
        b.ResetAll();
        ASSERT_TRUE(tappable().empty());
    }
}

TEST_F(OrderControllerTest, AnOrderLargerThanTheBoardIsCutNeverDrawnForever) {
    // The listed count is the smallest of n, range and the board's five places, so range 8 with n
    // 7 gives 5. A line is logged only when that is less than n, which keeps an order of no items
    // silent.
    const struct {
        const char* what;
        int range, n;
        size_t listed;
        bool logged;
    } cases[] = {
        {"every item number of the range, in some order", 5, 5, 5, false},
        {"more items than the range", 3, 4, 3, true},
        {"more items than the board's places", 8, 7, 5, true},
        {"no item numbers at all", 0, 2, 0, true},
        {"an order of no items", 8, 0, 0, false},
    };
    openShop(12, 1);
    OrderController& b = board();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        b.range = c.range;
        b.PrepareItems(c.n);
        std::vector<int> sorted = OrderController::orderList;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted.size(), c.listed);
        EXPECT_EQ(std::set<int>(sorted.begin(), sorted.end()).size(), c.listed);
        if (c.range == 5 && c.n == 5) {
            EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4}));
        }
        EXPECT_EQ(log.contains("level 12: an order of"), c.logged);
        b.ResetItems();
        b.ResetAll();
    }
}

TEST_F(OrderControllerTest, ABoughtItemSitsInItsSlotAtSeventyBySeventyWithItsAspectKept) {
    openShop(10, 2);
    ShoppingCart& cart = *shop().trolley;
    // One square and one long shape: both sides must become 70 whatever they were, so the
    // proportions are left to the image's preserveAspect.
    for (engine::Vec2 shelfSize : {engine::Vec2{112, 112}, engine::Vec2{300, 40}}) {
        engine::SceneObject* item = scene.instantiate(*shop().shelfItems[3], &shop().object(), true);
        item->rect().sizeDelta = shelfSize;
        cart.SetItemPosition(item, 2);
        EXPECT_EQ(item->parent(), cart.positions[2].get());
        EXPECT_EQ(item->rect().sizeDelta.x, ShoppingCart::kItemSize);
        EXPECT_EQ(item->rect().sizeDelta.y, ShoppingCart::kItemSize);
        EXPECT_EQ(item->rect().anchoredPosition.x, 0);
        EXPECT_EQ(item->rect().anchoredPosition.y, 0);
        EXPECT_TRUE(item->getComponent<engine::Image>()->preserveAspect);
    }
    // A slot the cart does not have: said, and the item stays where it was.
    engine::SceneObject* extra = scene.instantiate(*shop().shelfItems[0], &shop().object(), true);
    // The size is the first index past the end: with five slots the valid ones are 0 to 4.
    cart.SetItemPosition(extra, int(cart.positions.size()));
    EXPECT_EQ(extra->parent(), &shop().object());
    EXPECT_TRUE(log.contains("no slot 5 of 5"));
}

}  // namespace
