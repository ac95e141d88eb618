/*
 * Adds up a level's customers and their shares of time left; outside an active run the counting
 * calls do nothing.
 */
#include "core/LevelRun.h"

#include <cmath>

void LevelRun::begin(int level, GameState family) {
    *this = LevelRun();
    active_ = true;
    level_ = level;
    family_ = family;
}

void LevelRun::expect(int customers) {
    if (active_ && customers > 0) expected_ += customers;
}

void LevelRun::customerServed(float timeLeft) {
    if (!active_) return;
    served_ += 1;
    timeLeftSum_ += timeLeft < 0 ? 0 : timeLeft > 1 ? 1 : timeLeft;
}

int LevelRun::score() const {
    // The larger count divides, so the score stays within 100. Four expected and three served at
    // 0.5, 1 and 0.75 give 225 / 4 = 56.25, so 56.
    const int over = expected_ > served_ ? expected_ : served_;
    if (over <= 0) return 0;
    return int(std::lround(timeLeftSum_ * 100.0f / float(over)));
}

void LevelRun::finish(RunEnd how) {
    // A second finish keeps the first record.
    if (active_) record_ = {level_, family_, expected_, served_, score(), how};
    if (active_) ended_ = true;
    active_ = false;
}
