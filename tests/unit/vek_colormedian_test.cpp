// vekColorMedianFilter: the pick by least L1 distance sum over the first
// three samples, the first on a tie, the own alpha kept, masks, refusals;
// and vekAddS from a 3-channel image into a 4-channel one with alpha.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "vek.h"
#include "vek_quiet.h"

namespace {

VekImage* make(int nCh, int w, int h, const std::vector<unsigned char>& px)
{
    VekImage* img = vekCreateImageHeader(nCh, nCh == 4 ? 4 : 0, VEK_DEPTH_8U, "RGB",
                                         nCh == 4 ? "RGBA" : "RGB", VEK_DATA_ORDER_PIXEL,
                                         VEK_ORIGIN_TL, 4, w, h, nullptr, nullptr, nullptr, nullptr);
    vekAllocateImage(img, 1, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (!px.empty()) vekPutPixel(img, x, y, &px[(size_t)(y * w + x) * nCh]);
    vekSetBorderMode(img, VEK_BORDER_REPLICATE, 15, 0);
    return img;
}

std::vector<unsigned char> pixel(const VekImage* img, int x, int y)
{
    std::vector<unsigned char> p(4);
    vekGetPixel(img, x, y, p.data());
    p.resize(img->nChannels);
    return p;
}

class ColorMedianTest : public VekQuietTest {};

struct PickRow {
    const char* what;
    int nCh, nCols, nRows, anchorX, anchorY;
    std::vector<unsigned char> src;   // 3 x 1 pixels
    std::vector<unsigned char> want;  // the result at (1, 0)
};

class ColorMedianPick : public VekQuietTest, public ::testing::WithParamInterface<PickRow> {};

TEST_P(ColorMedianPick, PicksLeastDistanceSum)
{
    const PickRow& r = GetParam();
    VekImage* src = make(r.nCh, 3, 1, r.src);
    VekImage* dst = make(r.nCh, 3, 1, {});
    src->roi = vekCreateROI(0, 1, 0, 1, 1);
    dst->roi = vekCreateROI(0, 1, 0, 1, 1);
    vekColorMedianFilter(src, dst, r.nCols, r.nRows, r.anchorX, r.anchorY);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(pixel(dst, 1, 0), r.want) << r.what;
    // Nothing outside the ROI is written.
    EXPECT_EQ(pixel(dst, 0, 0), std::vector<unsigned char>(r.nCh, 0)) << r.what;
    EXPECT_EQ(pixel(dst, 2, 0), std::vector<unsigned char>(r.nCh, 0)) << r.what;
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ColorMedianPick,
    ::testing::Values(
        // Sums: 10 / 10+... the middle colour is nearest to both others.
        PickRow{"middle colour", 3, 3, 1, 1, 0, {0, 0, 0, 10, 10, 10, 30, 30, 30}, {10, 10, 10}},
        // Two colours, each the same distance from the other: the first wins.
        PickRow{"tie, first in window order", 3, 2, 1, 1, 0, {5, 6, 7, 50, 60, 70, 0, 0, 0}, {5, 6, 7}},
        PickRow{"tie, anchor 0 starts at the pixel", 3, 2, 1, 0, 0, {5, 6, 7, 50, 60, 70, 0, 0, 0}, {50, 60, 70}},
        // The alpha samples would make pixel 0 the pick; the colours make
        // pixel 2 the pick, and the result keeps the pixel's own alpha 9.
        PickRow{"alpha left out, own alpha kept", 4, 3, 1, 1, 0,
                {100, 100, 100, 0, 0, 0, 0, 9, 90, 90, 90, 200}, {90, 90, 90, 9}},
        // The border replicates pixel 2 beyond the image: window 1, 2, 2.
        PickRow{"replicated border", 3, 3, 1, 0, 0, {0, 0, 0, 1, 1, 1, 40, 40, 40}, {40, 40, 40}}));

TEST_F(ColorMedianTest, DestinationMaskSelectsWrites)
{
    std::vector<unsigned char> px(4 * 1 * 3, 0);
    for (int i = 0; i < 4; i++) px[i * 3] = px[i * 3 + 1] = px[i * 3 + 2] = (unsigned char)(i * 10);
    VekImage* src = make(3, 4, 1, px);
    VekImage* dst = make(3, 4, 1, {});
    VekImage* mask = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "G", "G", VEK_DATA_ORDER_PIXEL,
                                          VEK_ORIGIN_TL, 4, 4, 1, nullptr, nullptr, nullptr, nullptr);
    vekAllocateImage(mask, 1, 0);
    unsigned char on = 1;
    vekPutPixel(mask, 1, 0, &on);
    vekPutPixel(mask, 3, 0, &on);
    dst->maskROI = mask;
    vekColorMedianFilter(src, dst, 3, 1, 1, 0);
    dst->maskROI = nullptr;
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(pixel(dst, 0, 0), std::vector<unsigned char>(3, 0));
    EXPECT_EQ(pixel(dst, 1, 0), std::vector<unsigned char>(3, 10));
    EXPECT_EQ(pixel(dst, 2, 0), std::vector<unsigned char>(3, 0));
    EXPECT_EQ(pixel(dst, 3, 0), std::vector<unsigned char>(3, 30));
    release({src, dst, mask});
}

struct RefuseRow {
    const char* what;
    int srcCh, dstCh, nCols, nRows, anchorX, anchorY;
};

class ColorMedianRefused : public VekQuietTest, public ::testing::WithParamInterface<RefuseRow> {};

TEST_P(ColorMedianRefused, NegativeStatusNothingWritten)
{
    const RefuseRow& r = GetParam();
    VekImage* src = make(r.srcCh, 3, 3, std::vector<unsigned char>((size_t)9 * r.srcCh, 77));
    VekImage* dst = make(r.dstCh, 3, 3, {});
    vekColorMedianFilter(src, dst, r.nCols, r.nRows, r.anchorX, r.anchorY);
    EXPECT_LT(vekGetErrStatus(), 0) << r.what;
    EXPECT_EQ(pixel(dst, 1, 1), std::vector<unsigned char>(r.dstCh, 0)) << r.what;
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ColorMedianRefused,
    ::testing::Values(RefuseRow{"nCols 0", 3, 3, 0, 3, 0, 1}, RefuseRow{"nRows 0", 3, 3, 3, 0, 1, 0},
                      RefuseRow{"anchorX past", 3, 3, 3, 3, 3, 1},
                      RefuseRow{"anchorY negative", 3, 3, 3, 3, 1, -1},
                      RefuseRow{"channels differ", 3, 4, 3, 3, 1, 1},
                      RefuseRow{"one channel", 1, 1, 3, 3, 1, 1}));

TEST_F(ColorMedianTest, NullImagesRefused)
{
    VekImage* img = make(3, 3, 3, {});
    vekColorMedianFilter(nullptr, img, 3, 3, 1, 1);
    EXPECT_LT(vekGetErrStatus(), 0);
    vekSetErrStatus(0);
    vekColorMedianFilter(img, nullptr, 3, 3, 1, 1);
    EXPECT_LT(vekGetErrStatus(), 0);
    release({img});
}

// The colour median tests bring a 3-channel model into a 4-channel one
// whose alpha is channel 4: the colours land in the first three channels
// and the alpha channel keeps its value.
TEST_F(ColorMedianTest, AddSThreeChannelsIntoFourKeepsAlpha)
{
    VekImage* src = make(3, 2, 1, {1, 2, 3, 4, 5, 6});
    VekImage* dst = make(4, 2, 1, {0, 0, 0, 99, 0, 0, 0, 98});
    vekAddS(src, dst, 0);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(pixel(dst, 0, 0), (std::vector<unsigned char>{1, 2, 3, 99}));
    EXPECT_EQ(pixel(dst, 1, 0), (std::vector<unsigned char>{4, 5, 6, 98}));
    release({src, dst});
}

} // namespace
