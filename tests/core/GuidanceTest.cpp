#include "core/Guidance.h"

#include <gtest/gtest.h>

#include "engine/storage/Storage.h"

namespace {

class GuidanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Storage::useMemory();
        guidance::setEnabled(true);
    }
    void TearDown() override { guidance::setEnabled(true); }
};

// A service is new until it has been carried out once, and stays learned in the save;
// the first level of each family guides everything; --no-guides turns all of it off.
TEST_F(GuidanceTest, AServiceIsGuidedUntilCarriedOutOnceAndTheSaveKeepsIt) {
    for (int n = 1; n <= 6; ++n) EXPECT_TRUE(guidance::isNew(n)) << n;
    EXPECT_FALSE(guidance::isNew(0));
    EXPECT_FALSE(guidance::isNew(7));
    guidance::learned(3);
    guidance::learned(3);
    guidance::learned(9);  // no such service: nothing stored
    EXPECT_FALSE(guidance::isNew(3));
    EXPECT_TRUE(guidance::isNew(4));
    EXPECT_EQ(engine::Storage::get().getInt("ServicesLearned"), 1 << 3);

    EXPECT_TRUE(guidance::guidesWholeLevel(0));
    EXPECT_TRUE(guidance::guidesWholeLevel(20));
    EXPECT_FALSE(guidance::guidesWholeLevel(1));
    EXPECT_FALSE(guidance::guidesWholeLevel(21));

    guidance::setEnabled(false);
    EXPECT_FALSE(guidance::isNew(4));
    EXPECT_FALSE(guidance::guidesWholeLevel(20));
}

}  // namespace
