// Sequence frames come back from a pool, so a sequence started again allocates nothing.
#include <gtest/gtest.h>

#include "engine/time/Sequence.h"

namespace {

using Promise = engine::Sequence::promise_type;

TEST(SequenceFrames, AnEndedFrameIsReusedForTheNextOfItsSize) {
    void* first = Promise::operator new(200);
    Promise::operator delete(first, 200);
    // Any size of the same class takes the frame back; another class does not.
    void* again = Promise::operator new(250);
    EXPECT_EQ(again, first);
    void* other = Promise::operator new(900);
    EXPECT_NE(other, first);
    Promise::operator delete(other, 900);
    Promise::operator delete(again, 250);
}

TEST(SequenceFrames, FramesBeyondThePoolsSizesStillWork) {
    void* big = Promise::operator new(64 * 1024);
    static_cast<char*>(big)[64 * 1024 - 1] = 1;  // the whole frame is there
    Promise::operator delete(big, 64 * 1024);
}

}  // namespace
