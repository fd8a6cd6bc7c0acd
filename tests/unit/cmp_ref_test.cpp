// The compare tests' reference comparisons: where the bit check reports a
// difference, what a 1u source against a scalar expects, that a channel of
// interest leaves the other channels alone, and an operation out of range.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "vek.h"
#include "tstrand.h"
#include "../../src/cmp/cqacomp.h"

namespace cmp_ref_test {

namespace {

VekImage* bits(int w, int h, int fill)
{
    VekImage* img = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "GRAY", "GRAY",
                                         VEK_DATA_ORDER_PIXEL, VEK_ORIGIN_TL, 4, w, h, nullptr,
                                         nullptr, nullptr, nullptr);
    vekAllocateImage(img, 1, fill);
    return img;
}

int bitAt(const VekImage* img, int x, int y)
{
    return (img->imageData[y * img->widthStep + x / 8] >> (7 - x % 8)) & 1;
}

void flip(VekImage* img, int x, int y)
{
    img->imageData[y * img->widthStep + x / 8] ^= (char)(0x80 >> (x % 8));
}

struct CheckCase {
    int x, y;
    int expected;   // 1 + row x 8 x widthStep + column
};

void PrintTo(const CheckCase& k, std::ostream* os)
{
    *os << "x " << k.x << " y " << k.y << " expected " << k.expected;
}

class CmpRefCheck : public ::testing::TestWithParam<CheckCase> {};

// A 64 x 3 image has rows of 8 bytes: row 1, column 0 is position 64.
TEST_P(CmpRefCheck, ReportsTheFirstDifferenceAsABitPosition)
{
    const CheckCase& c = GetParam();
    VekImage* result = bits(64, 3, 1);
    VekImage* expected = bits(64, 3, 1);
    ASSERT_EQ(expected->widthStep, 8);
    EXPECT_EQ(tCompCheck(result, expected), 0);
    flip(result, c.x, c.y);
    flip(result, 63, 2);
    EXPECT_EQ(tCompCheck(result, expected), c.expected);
    EXPECT_EQ(tCompCheckNoMemory(), 0);
    vekDeallocate(result, 31);
    vekDeallocate(expected, 31);
}

INSTANTIATE_TEST_SUITE_P(Positions, CmpRefCheck,
                         ::testing::Values(CheckCase{0, 0, 1}, CheckCase{0, 1, 65},
                                           CheckCase{5, 1, 70}, CheckCase{62, 2, 191}));

struct ScalarCase {
    int scalar;
    int op;            // 0 equal, 1 less, 2 greater
    int whereZero;     // expected bit where the source bit is 0
    int whereOne;      // and where it is 1
};

void PrintTo(const ScalarCase& k, std::ostream* os)
{
    *os << "scalar " << k.scalar << " op " << k.op << " whereZero " << k.whereZero
        << " whereOne " << k.whereOne;
}

class CmpRefScalar1U : public ::testing::TestWithParam<ScalarCase> {};

TEST_P(CmpRefScalar1U, ExpectedBitsFollowTheSourceBits)
{
    const ScalarCase& c = GetParam();
    VekImage* src = bits(40, 4, 1);
    VekImage* dst = bits(40, 4, 1);
    VekImage* exp = bits(40, 4, 0);
    tstSrand(99);
    ASSERT_EQ(tCompRef(src, nullptr, dst, exp, c.scalar, c.op), 1);
    int zeros = 0;
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 40; x++) {
            int s = bitAt(src, x, y);
            zeros += !s;
            EXPECT_EQ(bitAt(exp, x, y), s ? c.whereOne : c.whereZero) << x << "," << y;
        }
    EXPECT_GT(zeros, 0);
    EXPECT_LT(zeros, 160);
    vekDeallocate(src, 31);
    vekDeallocate(dst, 31);
    vekDeallocate(exp, 31);
}

INSTANTIATE_TEST_SUITE_P(Scalars, CmpRefScalar1U,
                         ::testing::Values(ScalarCase{-5, 2, 1, 1}, ScalarCase{-5, 1, 0, 0},
                                           ScalarCase{-5, 0, 0, 0}, ScalarCase{0, 0, 1, 0},
                                           ScalarCase{0, 2, 0, 1}, ScalarCase{1, 1, 1, 0}));

// With channel of interest 2 only that channel is filled; an operation out
// of range fills and writes nothing.
TEST(CmpRefChannels, CoiFillsOneChannelAndBadOpNothing)
{
    VekImage* a = vekCreateImageHeader(3, 0, VEK_DEPTH_8U, "RGB", "RGB", VEK_DATA_ORDER_PLANE,
                                       VEK_ORIGIN_TL, 4, 16, 4, nullptr, nullptr, nullptr,
                                       nullptr);
    vekAllocateImage(a, 1, 100);
    VekImage* dst = bits(16, 4, 1);
    VekImage* exp = bits(16, 4, 1);
    std::vector<char> before(a->imageData, a->imageData + a->imageSize);
    EXPECT_EQ(tCompRef(a, nullptr, dst, exp, 0, 3), 0);
    EXPECT_EQ(tCompRef(a, nullptr, dst, exp, 0, -1), 0);
    EXPECT_EQ(std::vector<char>(a->imageData, a->imageData + a->imageSize), before);

    a->roi = vekCreateROI(2, 0, 0, 16, 4);
    ASSERT_EQ(tCompRef(a, nullptr, dst, exp, -1, 2), 1);
    int plane = a->widthStep * a->height;
    for (int i = 0; i < plane; i++) {
        EXPECT_EQ((unsigned char)a->imageData[i], 100);
        EXPECT_LE((unsigned char)a->imageData[plane + i], 3);
        EXPECT_EQ((unsigned char)a->imageData[2 * plane + i], 100);
    }
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 16; x++) EXPECT_EQ(bitAt(exp, x, y), 1);
    vekDeallocate(a, 31);
    vekDeallocate(dst, 31);
    vekDeallocate(exp, 31);
}

} // namespace

}  // namespace cmp_ref_test
