// Groups of saved keys are kept whole however the process dies (the loop itself
// is in SaveKillLoop.h; bench_save_kills runs it for longer).
#include <gtest/gtest.h>

#include <iostream>

#include "SaveKillLoop.h"

namespace {

TEST(SavesSurviveKillsTest, EveryGroupIsWhollyOldOrWhollyNewAfterEachKill) {
    game_test::FreshRun run;
    game_test::TempDir dir;
    save_kills::Figures f = save_kills::run(dir.path(), 40, 20261224);
    std::cout << "kills: " << f.kills << ", groups found half-written: " << f.halfWritten << ", finished saves lost: " << f.lost
              << std::endl;
    EXPECT_EQ(f.trouble, "");
    EXPECT_EQ(f.kills, 40);
    EXPECT_EQ(f.halfWritten, 0);
    EXPECT_EQ(f.lost, 0);
}

}  // namespace
