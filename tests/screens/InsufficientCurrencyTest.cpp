/*
 * Checks the shortage dialog: the message and clip it opens with, and its ways out by closing,
 * going to the store or watching a video for coins. Handlers are pressed by name, and the
 * navigation stack is compared after closing and after going to the store. The video is simulated
 * by emitting the ad network's reward event.
 */
#include "screens/InsufficientCurrency.h"

#include <gtest/gtest.h>

#include "ScreenTestSupport.h"

namespace {

using GS = GameState;
using screen_test::Game;

TEST(InsufficientCurrency, TheMessageFollowsTheGameManagersFlag) {
    for (bool coins : {false, true}) {
        Game game(coins);
        // Taken before the push, so that only the clips of opening the dialog are compared.
        size_t mark = game.mark();
        game.push(GS::InsufficientCurrency);
        EXPECT_EQ(game.text(GS::InsufficientCurrency, "Message"),
                  coins ? "You have insufficient coins." : "You have insufficient candies.");
        EXPECT_EQ(game.clips(mark), std::vector<std::string>{"wrongInput"});
        EXPECT_EQ(game.screen<InsufficientCurrency>(GS::InsufficientCurrency).rect().localPosition().z, -1200);
    }
}

TEST(InsufficientCurrency, ClosesOpensTheStoreAndOffersFreeCoinsThatAWatchedVideoPays) {
    Game game;
    game.withAds();
    game.push(GS::InsufficientCurrency);
    game.press(GS::InsufficientCurrency, "CloseButtonCallBack");
    EXPECT_EQ(game.stack(), NavigationStack{GS::MainMenu});

    game.push(GS::InsufficientCurrency);
    game.press(GS::InsufficientCurrency, "OpenStoreClicked");
    EXPECT_EQ(game.stack(), (NavigationStack{GS::MainMenu, GS::InsufficientCurrency, GS::Store}));
    game.menus().PopMenu();
    game.frame();
    // From the store's own shortage, "store" goes back to that store, not to a second one.
    game.push(GS::Store);
    game.push(GS::InsufficientCurrency);
    // The stack is now main menu, shortage, store, shortage; the press takes off the top one and
    // leaves the store that was already there.
    game.press(GS::InsufficientCurrency, "OpenStoreClicked");
    EXPECT_EQ(game.stack(), (NavigationStack{GS::MainMenu, GS::InsufficientCurrency, GS::Store}));
    game.menus().PopMenu();
    game.frame();

    engine::SceneObject* offer = game.find(GS::InsufficientCurrency, "Offer");
    EXPECT_FALSE(offer->activeSelf());
    game.press(GS::InsufficientCurrency, "FreeCoinsButtonClicked");
    EXPECT_TRUE(offer->activeSelf());

    const int before = game.gm().cash;
    game.press(GS::InsufficientCurrency, "WatchVideoClicked");
    auto& net = game.ads->primaryNet;
    // The reward event has to name the ad that was shown last.
    engine::AdId video = net.made("show").back().ad;
    EXPECT_EQ(game.gm().cash, before) << "nothing before the video has been watched";
    net.emit(engine::AdEvent::Type::RewardEarned, video, engine::AdKind::Rewarded);
    // The reward reaches the game through the main thread's queue, so the cash is read after
    // draining it.
    engine::MainThreadQueue::main().drain();
    EXPECT_GE(game.gm().cash, before + 25);
    EXPECT_LE(game.gm().cash, before + 75);
    EXPECT_EQ(game.stats().Cash(), game.gm().cash);
    EXPECT_FALSE(offer->activeSelf());
}

}  // namespace
