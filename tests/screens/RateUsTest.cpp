/*
 * Checks that both answers of the rating dialog return to the main menu, while only yes opens a
 * page and only no plays a click.
 */
#include "screens/RateUs.h"

#include <gtest/gtest.h>

#include "ScreenTestSupport.h"

namespace {

using GS = GameState;
using screen_test::Game;

TEST(RateUs, YesOpensTheGamesStorePageWithoutAClickNoOnlyCloses) {
    Game game;
    game.push(GS::RateUs);
    EXPECT_EQ(game.screen<RateUs>(GS::RateUs).rect().localPosition().z, -2500);
    size_t mark = game.mark();
    game.press(GS::RateUs, "YesClicked");
    EXPECT_EQ(game.web.opened(), std::vector<std::string>{"https://tellerrush.example/store/teller-rush"});
    EXPECT_TRUE(game.clips(mark).empty());
    EXPECT_EQ(game.stack(), NavigationStack{GS::MainMenu});

    game.push(GS::RateUs);
    // Marked again after the push, so that only this press's clips count; the opened pages keep
    // adding up.
    mark = game.mark();
    game.press(GS::RateUs, "NoClicked");
    EXPECT_EQ(game.clips(mark), std::vector<std::string>{"buttonclick"});
    EXPECT_EQ(game.web.opened().size(), 1u);
    EXPECT_EQ(game.stack(), NavigationStack{GS::MainMenu});
}

}  // namespace
