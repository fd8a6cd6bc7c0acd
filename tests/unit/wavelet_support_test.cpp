// The wavelet tests' shared module: the judgement of an error against a
// tolerance (a NaN error fails), and the automatic enumerators' cases.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <tuple>

#include "tst.h"
#include "../../src/wavelet/wtsupport.h"

namespace wavelet_support_test {

namespace {

TEST(WaveletJudgement, NaNAndLargerErrorsFail)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        double error, tol;
        int beyond;
    } rows[] = {
        {0.0, 0.01, 0}, {0.01, 0.01, 0}, {0.0100001, 0.01, 1}, {nan, 0.01, 1},
        {1.1, 1.1, 0},  {2.0, 1.1, 1},   {nan, 1.1, 1},
        {std::numeric_limits<double>::infinity(), 1.1, 1},
    };
    for (const Row& r : rows) EXPECT_EQ(wtsBeyond(r.error, r.tol), r.beyond) << r.error;
}

// A sub-band holding a NaN: the C norm of the difference is NaN and the
// case fails.
TEST(WaveletJudgement, NaNSubBandFailsTheCase)
{
    VekImage* a = vekCreateImageHeader(1, 0, VEK_DEPTH_32F, "GRAY", "G", 1, 0, 32, 3, 2, nullptr,
                                       nullptr, nullptr, nullptr);
    VekImage* b = vekCreateImageHeader(1, 0, VEK_DEPTH_32F, "GRAY", "G", 1, 0, 32, 3, 2, nullptr,
                                       nullptr, nullptr, nullptr);
    vekAllocateImageFP(a, 1, 1.0f);
    vekAllocateImageFP(b, 1, 1.0f);
    ((float*)(a->imageData + a->widthStep))[1] = std::numeric_limits<float>::quiet_NaN();
    wtsBeginTest();
    wtsBeginCase();
    if (wtsBeyond(vekNorm(a, b, 1), 0.01)) wtsFail();
    EXPECT_TRUE(wtsCaseFailed());
    EXPECT_EQ(wtsResult(), 0);
    vekDeallocate(a, VEK_IMAGE_ALL);
    vekDeallocate(b, VEK_IMAGE_ALL);
}

// The automatic fixed enumerator gives the fifty wavelets once each, in
// order of type; the user and image enumerators give 16 and 12 cases, and
// a reset starts them again.
TEST(WaveletEnumerators, AutomaticModesGiveEveryCase)
{
    tstSetKey('B', "");
    ASSERT_EQ(wtsReadFixedFilterMode(), 1);
    ASSERT_EQ(wtsReadUserFilterMode(), 1);
    ASSERT_EQ(wtsReadImageMode(), 1);
    for (int pass = 0; pass < 2; pass++) {
        std::set<std::tuple<int, int, int>> seen;
        int lastType = -1, n = 0;
        wtsResetFixedFilters();
        while (wtsNextFixedFilter()) {
            VekWtKernel k;
            int type, par1, par2, cls, len[4], ofs[4];
            float* taps[4];
            wtsGetState(&k, &type, &par1, &par2, &cls, taps, len, ofs);
            EXPECT_GE(type, lastType);
            EXPECT_EQ(cls, type >= 5 ? 1 : 0);
            lastType = type;
            seen.insert(std::make_tuple(type, par1, par2));
            n++;
        }
        EXPECT_EQ(n, 50);
        EXPECT_EQ(seen.size(), 50u);
        EXPECT_EQ(seen.count(std::make_tuple(5, 3, 9)), 1u);
        EXPECT_EQ(seen.count(std::make_tuple(6, 2, 8)), 1u);
        n = 0;
        wtsResetUserFilters();
        while (wtsNextUserFilter()) n++;
        EXPECT_EQ(n, 16);
        n = 0;
        wtsResetImages();
        while (wtsNextImage()) n++;
        EXPECT_EQ(n, 12);
    }
    tstSetKey('B', nullptr);
}

} // namespace

}  // namespace wavelet_support_test
