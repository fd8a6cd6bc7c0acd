// The threshold test's own helpers: the threshold from a percentage with
// its 32-bit wrap, the full-range random fill, the reference threshold's
// extent and channel rule; and the morphology tests' random range.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "vek.h"
#include "tstrand.h"
#include "../../src/point/thresref.h"
#include "cdrandom.h"

namespace point_thresref_test {

namespace {

struct PercentCase {
    int percent;
    int depth;
    int expected;
};

void PrintTo(const PercentCase& k, std::ostream* os)
{
    *os << "percent " << k.percent << " depth " << k.depth << " expected " << k.expected;
}

class ThresholdFromPercent : public ::testing::TestWithParam<PercentCase> {};

TEST_P(ThresholdFromPercent, TableValues)
{
    const PercentCase& c = GetParam();
    EXPECT_EQ(c.expected, thresholdFromPercent(c.depth, c.percent));
}

// The values of the threshold table, 32s at 100 % wrapping to the minimum.
INSTANTIATE_TEST_SUITE_P(
    Table, ThresholdFromPercent,
    ::testing::Values(
        PercentCase{0, VEK_DEPTH_8S, -128}, PercentCase{0, VEK_DEPTH_16S, -32768},
        PercentCase{0, VEK_DEPTH_32S, INT_MIN}, PercentCase{0, VEK_DEPTH_8U, -1},
        PercentCase{0, VEK_DEPTH_16U, -1},
        PercentCase{25, VEK_DEPTH_8S, -64}, PercentCase{25, VEK_DEPTH_16S, -16384},
        PercentCase{25, VEK_DEPTH_32S, -1073741824}, PercentCase{25, VEK_DEPTH_8U, 63},
        PercentCase{25, VEK_DEPTH_16U, 16383},
        PercentCase{50, VEK_DEPTH_8S, 0}, PercentCase{50, VEK_DEPTH_32S, 0},
        PercentCase{50, VEK_DEPTH_8U, 127}, PercentCase{50, VEK_DEPTH_16U, 32767},
        PercentCase{100, VEK_DEPTH_8S, 128}, PercentCase{100, VEK_DEPTH_16S, 32768},
        PercentCase{100, VEK_DEPTH_32S, INT_MIN}, PercentCase{100, VEK_DEPTH_8U, 255},
        PercentCase{100, VEK_DEPTH_16U, 65535}));

VekImage* makeImage(int nChannels, int depth, int order, int width, int height)
{
    VekImage* img = vekCreateImageHeader(nChannels, 0, depth, "Test", "Test", order,
                                         VEK_ORIGIN_TL, 4, width, height, nullptr, nullptr,
                                         nullptr, nullptr);
    vekAllocateImage(img, 1, 0);
    return img;
}

// The fill draws one number per value, channel by channel, and maps it
// onto the depth's range: the first draws after seed 1 are 41, 18467, 6334.
TEST(FillImageFullRange, OneDrawPerValueInChannelOrder)
{
    VekImage* img = makeImage(2, VEK_DEPTH_8S, VEK_DATA_ORDER_PIXEL, 3, 1);
    tstSrand(1);
    ASSERT_EQ(1, fillImageFullRange(img));
    const int8_t* v = (const int8_t*)img->imageData;
    // Channel 0 of pixels 0..2 first, then channel 1.
    EXPECT_EQ((int)((2.0 * 41 / 32767 - 1) * 127), v[0]);
    EXPECT_EQ((int)((2.0 * 18467 / 32767 - 1) * 127), v[2]);
    EXPECT_EQ((int)((2.0 * 6334 / 32767 - 1) * 127), v[4]);
    vekDeallocate(img, VEK_IMAGE_ALL);

    VekImage* f = makeImage(1, VEK_DEPTH_32F, VEK_DATA_ORDER_PLANE, 3, 1);
    EXPECT_EQ(0, fillImageFullRange(f));
    vekDeallocate(f, VEK_IMAGE_ALL);
}

// Over the smaller extent from each ROI origin; a channel of interest in
// pixel order is visited alone; other values stay.
TEST(ThresholdReference, ExtentAndChannelOfInterest)
{
    VekImage* s = makeImage(3, VEK_DEPTH_16U, VEK_DATA_ORDER_PIXEL, 6, 4);
    VekImage* d = makeImage(3, VEK_DEPTH_16U, VEK_DATA_ORDER_PIXEL, 6, 4);
    uint16_t* sv = (uint16_t*)s->imageData;
    for (int i = 0; i < s->imageSize / 2; i++) sv[i] = (uint16_t)(i * 1500);
    s->roi = vekCreateROI(2, 1, 1, 10, 10);   // 5 x 3 inside
    d->roi = vekCreateROI(3, 2, 0, 2, 2);     // 2 x 2
    thresholdReference(s, d, 40000);
    const int sStep = s->widthStep / 2, dStep = d->widthStep / 2;
    const uint16_t* dv = (const uint16_t*)d->imageData;
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 6; x++)
            for (int c = 0; c < 3; c++) {
                int want = 0;
                if (c == 2 && x >= 2 && x < 4 && y < 2)
                    want = sv[(y + 1) * sStep + (x - 2 + 1) * 3 + 1] >= 40000 ? 65535 : 0;
                EXPECT_EQ(want, dv[y * dStep + x * 3 + c]) << x << "," << y << "," << c;
            }
    vekDeallocate(s, VEK_IMAGE_ALL);
    vekDeallocate(d, VEK_IMAGE_ALL);
}

// A channel of interest on one image only: the counts differ, nothing is
// written.
TEST(ThresholdReference, ChannelCountsDifferWritesNothing)
{
    VekImage* s = makeImage(2, VEK_DEPTH_8U, VEK_DATA_ORDER_PLANE, 5, 2);
    VekImage* d = makeImage(2, VEK_DEPTH_8U, VEK_DATA_ORDER_PLANE, 5, 2);
    std::memset(s->imageData, 200, s->imageSize);
    s->roi = vekCreateROI(1, 0, 0, 5, 2);
    thresholdReference(s, d, 0);
    for (int i = 0; i < d->imageSize; i++) EXPECT_EQ(0, d->imageData[i]);
    vekDeallocate(s, VEK_IMAGE_ALL);
    vekDeallocate(d, VEK_IMAGE_ALL);
}

struct RangeCase {
    int a, b;
};

void PrintTo(const RangeCase& k, std::ostream* os)
{
    *os << "a " << k.a << " b " << k.b;
}

class CdRandomInRange : public ::testing::TestWithParam<RangeCase> {};

// b when a >= b without a draw; otherwise a value in [a, b).
TEST_P(CdRandomInRange, HalfOpenRange)
{
    const RangeCase& c = GetParam();
    tstSrand(1);
    for (int i = 0; i < 200; i++) {
        int v = cdRandomInRange(c.a, c.b);
        if (c.a >= c.b) {
            EXPECT_EQ(c.b, v);
        } else {
            EXPECT_GE(v, c.a);
            EXPECT_LT(v, c.b);
        }
    }
    if (c.a >= c.b) {
        EXPECT_EQ(41, tstRand()) << "no number drawn";
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, CdRandomInRange,
                         ::testing::Values(RangeCase{1, 1}, RangeCase{5, 2}, RangeCase{0, 255},
                                           RangeCase{1, 6}, RangeCase{1, 500}));

} // namespace

}  // namespace point_thresref_test
