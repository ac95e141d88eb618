/*
 * Checks the quit dialog's two answers: no returns to the main menu, yes raises the quit request.
 */
#include "screens/Quit.h"

#include <gtest/gtest.h>

#include "ScreenTestSupport.h"
#include "engine/device/Application.h"

namespace {

using GS = GameState;
using screen_test::Game;

TEST(Quit, AsksForAnInterstitialEveryTimeItShowsAndYesEndsTheProgram) {
    Game game;
    game.withAds();
    for (size_t shown = 1; shown <= 2; ++shown) {
        game.push(GS::Quit);
        EXPECT_EQ(game.interstitials(), shown);
        game.press(GS::Quit, "NoClicked");
        EXPECT_EQ(game.stack(), NavigationStack{GS::MainMenu});
    }
    EXPECT_FALSE(engine::Application::quitRequested());
    game.push(GS::Quit);
    game.press(GS::Quit, "YesClicked");
    EXPECT_TRUE(engine::Application::quitRequested());
    // The request is static and not part of the Game, so it is cleared here before another test
    // can see it.
    engine::Application::clearQuitRequest();
}

}  // namespace
