/*
 * Checks how OnGameStateChange keeps and calls its handlers, with no scene involved. Each test
 * builds its own event, adds lambdas that write into local variables, raises states with invoke
 * and then reads those locals back. Handlers come off either by the id that subscribe returns or
 * through the Subscription handle that listen returns. The later tests change the list from inside
 * a handler and let one throw.
 */
#include "core/OnGameStateChange.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

TEST(OnGameStateChangeTest, CallsHandlersInSubscriptionOrderUntilUnsubscribed) {
    OnGameStateChange event;
    std::vector<std::string> calls;
    auto a = event.subscribe([&](GameState g) { calls.push_back("a" + std::string(gameStateName(g))); });
    event.subscribe([&](GameState g) { calls.push_back("b" + std::string(gameStateName(g))); });
    event.invoke(GameState::HUD);
    EXPECT_EQ(calls, (std::vector<std::string>{"aHUD", "bHUD"}));

    EXPECT_TRUE(event.unsubscribe(a));
    EXPECT_FALSE(event.unsubscribe(a)) << "already gone";
    calls.clear();
    event.invoke(GameState::Pause);
    EXPECT_EQ(calls, (std::vector<std::string>{"bPause"}));
    EXPECT_EQ(event.handlerCount(), 1u);
}

TEST(OnGameStateChangeTest, AHandleTakesItsHandlerOffWhenItGoesAndMayOutliveTheEvent) {
    int calls = 0;
    auto event = std::make_unique<OnGameStateChange>();
    OnGameStateChange::Subscription kept;
    {
        OnGameStateChange::Subscription scoped = event->listen([&](GameState) { ++calls; });
        // The handlers add 1, 10 and later 100, so the sum tells which ones ran: 1 + 10 = 11 here,
        // and 11 + 100 = 111 at the end shows the 10 was not added again.
        kept = event->listen([&](GameState) { calls += 10; });
        event->invoke(GameState::HUD);
        EXPECT_EQ(calls, 11);
    }
    EXPECT_EQ(event->handlerCount(), 1u) << "the scoped handle took its handler off";

    OnGameStateChange::Subscription moved = std::move(kept);
    EXPECT_FALSE(kept.active());
    kept.reset();  // a moved-from handle owns nothing
    EXPECT_EQ(event->handlerCount(), 1u);

    moved = event->listen([&](GameState) { calls += 100; });
    EXPECT_EQ(event->handlerCount(), 1u) << "assigning over a handle takes its old handler off";
    event->invoke(GameState::HUD);
    EXPECT_EQ(calls, 111);

    // The event goes first here, so the handle must notice that by itself.
    event.reset();
    EXPECT_FALSE(moved.active());
    moved.reset();  // the event is gone: nothing to take off, nothing touched
}

TEST(OnGameStateChangeTest, ARaiseKeepsTheListItStartedWith) {
    OnGameStateChange event;
    int second = 0, late = 0;
    // Declared before the first handler, which captures it by reference; the real id is filled in
    // before the first raise.
    OnGameStateChange::HandlerId secondId = 0;
    event.subscribe([&](GameState) {
        event.unsubscribe(secondId);
        event.subscribe([&](GameState) { ++late; });
    });
    secondId = event.subscribe([&](GameState) { ++second; });

    event.invoke(GameState::MainMenu);
    EXPECT_EQ(second, 1) << "taken off during the raise, still called in it";
    EXPECT_EQ(late, 0) << "added during the raise, not called in it";
    // The list now holds the first handler and one late one. The first adds another late handler
    // again, which waits for the next raise, so late is 1 and not 2.
    event.invoke(GameState::MainMenu);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(late, 1);
}

TEST(OnGameStateChangeTest, AThrowingHandlerEndsTheRaiseForTheCaller) {
    OnGameStateChange event;
    int after = 0;
    event.subscribe([](GameState) { throw std::runtime_error("boom"); });
    // Subscribed after the throwing one, so it would count only if the raise carried on past the
    // exception.
    event.subscribe([&](GameState) { ++after; });
    EXPECT_THROW(event.invoke(GameState::HUD), std::runtime_error);
    EXPECT_EQ(after, 0);
}

}  // namespace
