#include "core/LevelRun.h"

#include <gtest/gtest.h>

namespace {

struct ScoreCase {
    const char* name;
    std::vector<int> halves;      // customers each playing screen brings
    std::vector<float> timeLeft;  // per customer served
    int score;
};

// Every customer of a level counts once, the cash machine's and the shop's alike, and a
// customer not served counts as nothing left.
TEST(LevelRunTest, TheScoreIsTheAverageTimeLeftOverEveryCustomerOfTheLevel) {
    const ScoreCase cases[] = {
        {"one half, all served", {2}, {0.8f, 0.6f}, 70},
        {"both halves: the machine's slow customers pull the shop's down", {2, 2}, {0.07f, 0.10f, 1.0f, 1.0f}, 54},
        {"both halves, shop not reached", {2, 2}, {0.9f, 0.9f}, 45},
        {"nobody expected", {}, {}, 0},
        {"shares beyond 0..1 are held there", {2}, {1.5f, -0.5f}, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRun run;
        run.begin(3, GameState::ATM);
        for (int n : c.halves) run.expect(n);
        for (float t : c.timeLeft) run.customerServed(t);
        EXPECT_EQ(run.score(), c.score);
        EXPECT_EQ(run.served(), int(c.timeLeft.size()));
    }
}

TEST(LevelRunTest, AnEndedRunKeepsItsRecordAndCountsNothingMore) {
    LevelRun run;
    run.customerServed(1.0f);  // before any begin: nothing counts
    EXPECT_EQ(run.served(), 0);
    run.begin(21, GameState::Gameplay);
    run.expect(3);
    run.customerServed(0.9f);
    run.tokenPrinted(24);
    run.tokenCollected();
    run.tokenPrinted(4);
    run.tokenPrinted(6);  // printed again before it was collected: the last number counts
    run.tokenCollected();
    run.finish(RunEnd::Failed);
    EXPECT_FALSE(run.active());
    run.customerServed(1.0f);
    run.expect(5);
    EXPECT_EQ(run.record().served, 1);
    EXPECT_EQ(run.record().customers, 3);
    EXPECT_EQ(run.record().score, 30);
    EXPECT_EQ(run.record().how, RunEnd::Failed);
    EXPECT_EQ(run.tokenNumber(0), 24);
    EXPECT_EQ(run.tokenNumber(1), 6);
    EXPECT_EQ(run.tokenNumber(2), -1);
    // A second finish keeps the first record.
    run.finish(RunEnd::Completed);
    EXPECT_EQ(run.record().how, RunEnd::Failed);
    // A new run starts from nothing.
    run.begin(22, GameState::Gameplay);
    EXPECT_EQ(run.served(), 0);
    EXPECT_EQ(run.tokenNumber(0), -1);
}

}  // namespace
