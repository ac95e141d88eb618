/*
 * Checks the store through its purchases, the panel it opens on and the place closing it leads to.
 * The tests open it by different paths, since the screen below decides the first panel and the way
 * back. Results are read in up to three places that must agree: the GameManager's fields, the
 * GameStats values and the texts on the screen.
 */
#include "screens/Store.h"

#include <gtest/gtest.h>

#include "ScreenTestSupport.h"

namespace {

using GS = GameState;
using screen_test::Game;

// One row of the purchase table. Power-up 0 is candy at 80 coins, and 1 is ice cream at 150, which
// is counted in lollipop; `shortage` tells whether the InsufficientCurrency screen must end up on
// top.
struct Purchase {
    const char* name;
    int cash, powerUp;
    int cashAfter, candiesAfter, lollipopAfter;
    bool shortage;
};

class StorePurchase : public ::testing::TestWithParam<Purchase> {};

TEST_P(StorePurchase, PaysThePriceOrOpensTheShortageScreenAndSavesEitherWay) {
    const Purchase& p = GetParam();
    Game game;
    game.gm().cash = p.cash;
    game.gm().candies = 2;
    game.gm().lollipop = 1;
    game.push(GS::Store);
    // Panel 1 fills its counts when it shows. The mark is taken after the switch, so the sound of
    // the switch is not counted as part of the purchase.
    game.press(GS::Store, "TabSwitch", engine::OpArg::ofInt(1));
    size_t mark = game.mark();

    game.press(GS::Store, "BuyPowerUpButtonCallBack", engine::OpArg::ofInt(p.powerUp));

    EXPECT_EQ(game.gm().cash, p.cashAfter);
    EXPECT_EQ(game.gm().candies, p.candiesAfter);
    EXPECT_EQ(game.gm().lollipop, p.lollipopAfter);
    // The amounts were set directly on the manager's fields, so finding them here shows that a
    // save took place, after a refused purchase too.
    EXPECT_EQ(game.stats().Cash(), p.cashAfter) << "saved";
    EXPECT_EQ(game.stats().Candies(), p.candiesAfter);
    EXPECT_EQ(game.stats().Lollipop(), p.lollipopAfter);
    EXPECT_EQ(game.menus().NavigationStackPeek(), p.shortage ? GS::InsufficientCurrency : GS::Store);
    EXPECT_EQ(game.text(GS::Store, "Coins"), std::to_string(p.cashAfter));
    EXPECT_EQ(game.text(GS::Store, "Tab1/Candies"), std::to_string(p.candiesAfter));
    EXPECT_EQ(game.text(GS::Store, "Tab1/IceCreams"), std::to_string(p.lollipopAfter));
    auto clips = game.clips(mark);
    ASSERT_FALSE(clips.empty());
    EXPECT_EQ(clips.front(), "buttonclick");
    // One click satisfies both checks when nothing is short; in a shortage the click must come
    // first and wrongInput last.
    EXPECT_EQ(clips.back(), p.shortage ? "wrongInput" : "buttonclick");
}

// Each price is tried exactly and one coin below: 80 coins buy a candy and leave 0, while 79 stay
// 79. Indexes 2 and -1 name no power-up, so even 500 coins stay untouched and no shortage screen
// opens.
INSTANTIATE_TEST_SUITE_P(Store, StorePurchase,
                         ::testing::Values(Purchase{"CandyAtExactlyItsPrice", 80, 0, 0, 3, 1, false},
                                           Purchase{"CandyOneCoinShort", 79, 0, 79, 2, 1, true},
                                           Purchase{"IceCreamAtExactlyItsPrice", 150, 1, 0, 2, 2, false},
                                           Purchase{"IceCreamOneCoinShort", 149, 1, 149, 2, 1, true},
                                           Purchase{"NoSuchPowerUp", 500, 2, 500, 2, 1, false},
                                           Purchase{"NegativePowerUp", 500, -1, 500, 2, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Store, OpensOnTheFirstPanelFromTheMainMenuAndFillsTheCountsWhenPanelOneShows) {
    Game game;
    game.gm().cash = 321;
    game.push(GS::Store);
    auto& store = game.screen<Store>(GS::Store);
    EXPECT_TRUE(store.storeTabs[0]->activeSelf());
    EXPECT_FALSE(store.storeTabs[1]->activeSelf());
    // The coin text lies outside both panels and is filled as soon as the store opens.
    EXPECT_EQ(game.text(GS::Store, "Coins"), "321");
    EXPECT_EQ(game.text(GS::Store, "Tab1/Candies"), "-") << "panel 1's counts wait until it shows";
    game.press(GS::Store, "TabSwitch", engine::OpArg::ofInt(1));
    EXPECT_FALSE(store.storeTabs[0]->activeSelf());
    EXPECT_EQ(game.text(GS::Store, "Tab1/Candies"), "2");
    EXPECT_EQ(game.text(GS::Store, "Tab1/IceCreams"), "1");

    // A panel the store does not have changes nothing and says so.
    game.press(GS::Store, "TabSwitch", engine::OpArg::ofInt(5));
    EXPECT_TRUE(store.storeTabs[1]->activeSelf());
    // With two panels the valid indexes are 0 and 1, so 5 must be refused and logged while panel 1
    // stays up.
    EXPECT_TRUE(game.log.contains("the store has no panel 5"));
}

TEST(Store, OpensOnThePowerUpPanelWithItsCountsFromSaveMe) {
    Game fromSaveMe;
    fromSaveMe.push(GS::SaveMe);
    fromSaveMe.push(GS::Store);
    auto& opened = fromSaveMe.screen<Store>(GS::Store);
    EXPECT_TRUE(opened.storeTabs[1]->activeSelf());
    EXPECT_FALSE(opened.storeTabs[0]->activeSelf());
    EXPECT_EQ(fromSaveMe.text(GS::Store, "Tab1/Candies"), "2");
    EXPECT_EQ(fromSaveMe.text(GS::Store, "Tab1/IceCreams"), "1");
    // This test sets no cash, so 50 is what a new game starts with.
    EXPECT_EQ(fromSaveMe.text(GS::Store, "Coins"), "50");
}

TEST(Store, ClosesToTheMainMenuOrBackToTheSaveMeItWasOpenedOver) {
    // `path` is pushed above the main menu in order, and `after` is the whole stack expected once
    // the store is closed.
    const struct {
        std::vector<GS> path;
        NavigationStack after;
        size_t interstitials;
    } entries[] = {
        {{GS::Store}, {GS::MainMenu}, 1},
        {{GS::Store, GS::InsufficientCurrency, GS::Store}, {GS::MainMenu}, 1},
        // From save-me, what is bought can still continue the customer.
        {{GS::Gameplay, GS::HUD, GS::SaveMe, GS::Store}, {GS::MainMenu, GS::Gameplay, GS::HUD, GS::SaveMe}, 0},
    };
    for (const auto& e : entries) {
        Game game;
        game.withAds();
        for (GS g : e.path) game.push(g);
        // One close must be enough even in the second entry, where the stack holds two stores with
        // the shortage screen between them.
        game.press(GS::Store, "CloseStore");
        EXPECT_EQ(game.stack(), e.after);
        EXPECT_EQ(game.interstitials(), e.interstitials);
    }
}

TEST(Store, APurchaseAfterAShortageInsideALevelShowsInItsHUD) {
    Game game;
    game.gm().currentCategory = 1;
    // Enough for one candy at 80, so the purchase goes through and no further shortage screen
    // appears.
    game.gm().cash = 100;
    for (GS g : {GS::ATM, GS::HUD, GS::LevelTarget, GS::InsufficientCurrency, GS::Store}) game.push(g);
    game.press(GS::Store, "BuyPowerUpButtonCallBack", engine::OpArg::ofInt(0));
    // The HUD is still live under the three screens pushed after it, and one purchase must refresh
    // it exactly once.
    EXPECT_EQ(game.screen<CountingHUD>(GS::HUD).refreshes, 1);
}

}  // namespace
