// The suite's random generator: the same sequence on every machine.
#include <gtest/gtest.h>

#include <vector>

#include "tstrand.h"

namespace tst_rand_test {

namespace {

// Pins the generator to a fixed sequence for a given seed and checks that seeding again restarts
// it.
TEST(TstRand, KnownSequenceFromSeedOne)
{
    tstSrand(1);
    std::vector<int> got;
    for (int i = 0; i < 5; i++) got.push_back(tstRand());
    EXPECT_EQ((std::vector<int>{41, 18467, 6334, 26500, 19169}), got);
}

TEST(TstRand, ReseedingRepeatsAndStaysInRange)
{
    tstSrand(123);
    std::vector<int> first;
    int low = TST_RAND_MAX, high = 0;
    for (int i = 0; i < 100000; i++) {
        int r = tstRand();
        if (i < 10) first.push_back(r);
        low = std::min(low, r);
        high = std::max(high, r);
    }
    // Both ends must turn up among the 100000 draws. The seed is fixed, so the result does not
    // vary between runs.
    EXPECT_EQ(0, low);
    EXPECT_EQ(32767, high);
    tstSrand(123);
    for (int i = 0; i < 10; i++) EXPECT_EQ(first[i], tstRand());
}

}  // namespace

}  // namespace tst_rand_test
