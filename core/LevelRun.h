#pragma once
// One level being played, from Play on the level target to its end. The run holds what
// the level has done so far (customers expected and served, what was left of their
// timers, the token numbers the hall printed) and, once it ended, the record the
// outcome screens show. A level run ends in one place, GameSession::endLevelRun, on
// every way out of a level: complete, failed, home, restart, quit.
#include <vector>

#include "core/GameState.h"

enum class RunEnd { Completed, Failed, Left };

struct LevelRecord {
    int level = -1;
    GameState family = GameState::MainMenu;
    int customers = 0;  // across both halves of a cash-machine level
    int served = 0;
    int score = 0;  // 0 to 100: the average share of a customer's timer left
    RunEnd how = RunEnd::Left;
};

class LevelRun {
public:
    // A fresh run of the level: nothing served, nothing expected yet.
    void begin(int level, GameState family);
    bool active() const { return active_; }
    // The last run ended and no new one has begun: nothing of a level may start now.
    bool ended() const { return ended_; }
    int level() const { return level_; }
    GameState family() const { return family_; }

    // A playing screen's customers join the level's count (the shop adds its own to the
    // cash machine's), so the score covers every customer of the level.
    void expect(int customers);
    int expected() const { return expected_; }
    // A customer served with this share (0 to 1) of the timer left.
    void customerServed(float timeLeft);
    int served() const { return served_; }
    // What is left of the customers' timers on average, each customer counting once,
    // those not yet served as nothing: 0 to 100.
    int score() const;

    // The token machine printed this number; the customer who collects the slip keeps
    // it, and the counter shows it again when that customer comes up.
    void tokenPrinted(int number) { printed_ = number; }
    void tokenCollected() {
        tokens_.push_back(printed_);
        printed_ = -1;
    }
    // The number of the queue's customer i, or -1 when the hall printed none.
    int tokenNumber(size_t i) const { return i < tokens_.size() ? tokens_[i] : -1; }

    // Called by GameSession::endLevelRun only: the run stops and its record is kept.
    void finish(RunEnd how);
    const LevelRecord& record() const { return record_; }

private:
    bool active_ = false;
    bool ended_ = false;
    int level_ = -1;
    GameState family_ = GameState::MainMenu;
    int expected_ = 0;
    int served_ = 0;
    float timeLeftSum_ = 0;
    std::vector<int> tokens_;
    int printed_ = -1;
    LevelRecord record_;
};
