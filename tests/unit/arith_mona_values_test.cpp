// The scalar values that the monadic arithmetic and logic tests hand to
// the library, data set by data set.
#include <gtest/gtest.h>

#include <float.h>
#include <stdint.h>

#include "../../src/arith/cmaavals.h"
#include "vek.h"

namespace arith_mona_values_test {

namespace {

// The pair of ints of data set k (counted from the depth's first).
struct IntRow {
    const char* funcName;
    int depth;
    int k;
    int value1;
    int value2;
};

void PrintTo(const IntRow& k, std::ostream* os)
{
    *os << "funcName " << k.funcName << " depth " << k.depth << " k " << k.k << " value1 "
        << k.value1 << " value2 " << k.value2;
}

void valuesAt(const char* funcName, int depth, int k, int* v1, int* v2)
{
    MonaSequence seq;
    const int start = 5;  // the depth began after five other data sets
    monaRestartValues(&seq, funcName, depth, start);
    float unused = 0.0f;
    for (int i = 0; i <= k; ++i) monaNextValues(&seq, start + i, v1, v2, &unused);
}

class IntValues : public ::testing::TestWithParam<IntRow> {};

TEST_P(IntValues, FollowTheDepthsSequence)
{
    const IntRow& row = GetParam();
    int v1 = 12345, v2 = 12345;
    valuesAt(row.funcName, row.depth, row.k, &v1, &v2);
    EXPECT_EQ(row.value1, v1);
    EXPECT_EQ(row.value2, v2);
}

const IntRow intRows[] = {
    // The edges of int first, whatever the depth.
    {"vekAddS", VEK_DEPTH_8U, 0, 2147483647, 2147483647},
    {"vekAddS", VEK_DEPTH_8U, 1, INT32_MIN, INT32_MIN},
    {"vekAddS", VEK_DEPTH_8U, 2, -1, -1},
    {"vekAddS", VEK_DEPTH_8U, 3, 0, 0},
    // Then the edges of the depth's width: unsigned max, signed min and max.
    {"vekAddS", VEK_DEPTH_8U, 4, 255, 255},
    {"vekAddS", VEK_DEPTH_8S, 5, -128, -128},
    {"vekAddS", VEK_DEPTH_16U, 6, 32767, 32767},
    {"vekAddS", VEK_DEPTH_16S, 4, 65535, 65535},
    {"vekAddS", VEK_DEPTH_1U, 4, 1, 1},
    {"vekAddS", VEK_DEPTH_1U, 5, 0, 0},
    {"vekAddS", VEK_DEPTH_1U, 6, 0, 0},
    // The walk through the range: 8u in steps of 1, wrapping to the minimum.
    {"vekAddS", VEK_DEPTH_8U, 7, 0, 0},
    {"vekAddS", VEK_DEPTH_8U, 8, 1, 1},
    {"vekAddS", VEK_DEPTH_8U, 262, 255, 255},
    {"vekAddS", VEK_DEPTH_8U, 263, 0, 0},
    {"vekAddS", VEK_DEPTH_1U, 9, 0, 0},
    // 16u in steps of 257.
    {"vekAddS", VEK_DEPTH_16U, 8, 257, 257},
    {"vekAddS", VEK_DEPTH_16U, 262, 65535, 65535},
    {"vekAddS", VEK_DEPTH_16U, 263, 0, 0},
    // A signed range: the second value, compared as unsigned, stays at the
    // minimum.
    {"vekSubtractS", VEK_DEPTH_8S, 7, -128, -128},
    {"vekSubtractS", VEK_DEPTH_8S, 8, -127, -128},
    {"vekOrS", VEK_DEPTH_16S, 9, -32768 + 2 * 257, -32768},
    // 32s walks from its fifth data set on, and its whole range, too wide for
    // a 32-bit width, goes in steps of 1.
    {"vekAddS", VEK_DEPTH_32S, 4, INT32_MIN, INT32_MIN},
    {"vekAddS", VEK_DEPTH_32S, 6, INT32_MIN + 2, INT32_MIN},
    // Products walk a quarter of the range.
    {"vekMultiplyS", VEK_DEPTH_32S, 4, -536870912, -536870912},
    {"vekMultiplyS", VEK_DEPTH_32S, 5, -536870912 + 4210752, -536870912},
    {"vekMultiplyS", VEK_DEPTH_16S, 8, -8192 + 64, -8192},
    {"vekMultiplyS", VEK_DEPTH_16U, 8, 64, 64},
    {"vekMultiplyS", VEK_DEPTH_8U, 70, 63, 63},
    {"vekMultiplyS", VEK_DEPTH_8U, 71, 0, 0},
    // Shifts walk the counts 0 .. bits + 1.
    {"vekLShiftS", VEK_DEPTH_8U, 16, 9, 9},
    {"vekLShiftS", VEK_DEPTH_8U, 17, 0, 0},
    {"vekRShiftS", VEK_DEPTH_8S, 8, 1, 1},
    {"vekRShiftS", VEK_DEPTH_32S, 37, 33, 33},
    {"vekRShiftS", VEK_DEPTH_32S, 38, 0, 0},
    {"vekLShiftS", VEK_DEPTH_1U, 9, 2, 2},
    {"vekLShiftS", VEK_DEPTH_1U, 10, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Sequences, IntValues, ::testing::ValuesIn(intRows));

TEST(FloatValues, LargestSmallestThenAlternatingSteps)
{
    MonaSequence seq;
    monaRestartValues(&seq, "vekMultiplySFP", VEK_DEPTH_32F, 0);
    int v1 = 7, v2 = 7;
    float got[8];
    for (int k = 0; k < 8; ++k) monaNextValues(&seq, k, &v1, &v2, &got[k]);
    const float step = 0.33f;
    const float expected[8] = {FLT_MAX, FLT_MIN, 0.0f, step, -step,
                               step - -step, -(step - -step),
                               step - -(step - -step)};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(expected[k], got[k]) << "k=" << k;
    EXPECT_EQ(7, v1);
    EXPECT_EQ(7, v2);
}

TEST(FloatValues, RestartBeginsAgain)
{
    MonaSequence seq;
    monaRestartValues(&seq, "vekAddSFP", VEK_DEPTH_32F, 0);
    int v1, v2;
    float value = 0.0f;
    for (int k = 0; k < 5; ++k) monaNextValues(&seq, k, &v1, &v2, &value);
    monaRestartValues(&seq, "vekAddSFP", VEK_DEPTH_32F, 5);
    monaNextValues(&seq, 5, &v1, &v2, &value);
    EXPECT_EQ(FLT_MAX, value);
    monaNextValues(&seq, 6, &v1, &v2, &value);
    monaNextValues(&seq, 7, &v1, &v2, &value);
    EXPECT_EQ(0.0f, value);
}

}  // namespace

}  // namespace arith_mona_values_test
