// Norms of hand-made images and of their differences, relative norms, the
// regions and masks they cover, tiled operands, extremes of 32f images, and
// the refused calls.
#include "vek_testimg.h"

#include <cfloat>
#include <cmath>

namespace vek_norm_test {

namespace {

using namespace testimg;

class Norm : public VekTest {};

// a = {3, -4, 0, 1} and b = {1, -1, 0, 1} in a 2 x 2 one-channel image:
// a - b = {2, -3, 0, 0}.  Masked: a carries a mask that selects the
// diagonal, pixels 0 and 3: a {3, 1}, b {1, 1}, a - b {2, 0}.
struct NormCase {
    int type;
    bool withB;
    double expected;
    bool masked = false;
};

void PrintTo(const NormCase& k, std::ostream* os)
{
    *os << "type " << k.type << " withB " << k.withB << " expected " << k.expected
        << " masked " << k.masked;
}

class NormTypes : public Norm, public ::testing::WithParamInterface<NormCase> {};

TEST_P(NormTypes, GiveTheHandWorkedValue)
{
    const NormCase& k = GetParam();
    VekImage* a = image(1, S16, 2, 2);
    VekImage* b = image(1, S16, 2, 2);
    double av[4] = {3, -4, 0, 1}, bv[4] = {1, -1, 0, 1};
    for (int i = 0; i < 4; i++) {
        put(a, i % 2, i / 2, 0, av[i]);
        put(b, i % 2, i / 2, 0, bv[i]);
    }
    if (k.masked) {
        a->maskROI = image(1, U1, 2, 2);
        put(a->maskROI, 0, 0, 0, 1);
        put(a->maskROI, 1, 1, 0, 1);
    }
    EXPECT_DOUBLE_EQ(k.expected, vekNorm(a, k.withB ? b : nullptr, k.type));
    EXPECT_EQ(0, vekGetErrStatus());
    release({a, b});
}

INSTANTIATE_TEST_SUITE_P(
    Types, NormTypes,
    ::testing::Values(NormCase{VEK_NORM_C, false, 4}, NormCase{VEK_NORM_L1, false, 8},
                      NormCase{VEK_NORM_L2, false, std::sqrt(26.0)},
                      NormCase{VEK_NORM_C, true, 3}, NormCase{VEK_NORM_L1, true, 5},
                      NormCase{VEK_NORM_L2, true, std::sqrt(13.0)},
                      NormCase{VEK_NORM_C | VEK_NORM_RELATIVE, true, 3 / (1 + DBL_EPSILON)},
                      NormCase{VEK_NORM_L1 | VEK_NORM_RELATIVE, true, 5 / (3 + DBL_EPSILON)},
                      NormCase{VEK_NORM_L2 | VEK_NORM_RELATIVE, true,
                               std::sqrt(13.0) / (std::sqrt(3.0) + DBL_EPSILON)},
                      NormCase{VEK_NORM_C, false, 3, true},
                      NormCase{VEK_NORM_L1, false, 4, true},
                      NormCase{VEK_NORM_L2, false, std::sqrt(10.0), true},
                      NormCase{VEK_NORM_C, true, 2, true}, NormCase{VEK_NORM_L1, true, 2, true},
                      NormCase{VEK_NORM_L2, true, 2, true},
                      NormCase{VEK_NORM_C | VEK_NORM_RELATIVE, true, 2 / (1 + DBL_EPSILON), true},
                      NormCase{VEK_NORM_L1 | VEK_NORM_RELATIVE, true, 2 / (2 + DBL_EPSILON), true},
                      NormCase{VEK_NORM_L2 | VEK_NORM_RELATIVE, true,
                               2 / (std::sqrt(2.0) + DBL_EPSILON), true}));

// A NaN anywhere in a 32f operand makes every norm NaN, wherever it lies
// among larger and smaller values, so that a check judging through the norm
// fails.
class NaNNorm : public Norm, public ::testing::WithParamInterface<int> {};

TEST_P(NaNNorm, IsNaN)
{
    for (int at = 0; at < 4; at++) {
        VekImage* a = image(1, F32, 2, 2);
        VekImage* b = image(1, F32, 2, 2);
        double av[4] = {3, -4, 0, 1};
        for (int i = 0; i < 4; i++) put(a, i % 2, i / 2, 0, i == at ? NAN : av[i]);
        int type = GetParam();
        bool relative = (type & VEK_NORM_RELATIVE) != 0;
        EXPECT_TRUE(std::isnan(vekNorm(a, relative ? b : nullptr, type))) << "NaN at " << at;
        EXPECT_TRUE(std::isnan(vekNorm(b, a, type))) << "NaN at " << at;
        EXPECT_EQ(0, vekGetErrStatus());
        release({a, b});
    }
}

INSTANTIATE_TEST_SUITE_P(Types, NaNNorm,
                         ::testing::Values(VEK_NORM_C, VEK_NORM_L1, VEK_NORM_L2,
                                           VEK_NORM_C | VEK_NORM_RELATIVE,
                                           VEK_NORM_L2 | VEK_NORM_RELATIVE));

// The relative norm of an image against itself is 0 on every depth, over
// ROIs that reach past the image, and with a zero image.
class SelfNorm : public Norm, public ::testing::WithParamInterface<int> {};

TEST_P(SelfNorm, IsZero)
{
    VekImage* a = image(1, 0, GetParam(), L, TL, 8, 51, 48);
    fill(a);
    a->roi = vekCreateROI(0, 30, 40, 300, 300);
    VekImage* zero = image(1, GetParam(), 5, 5);
    for (int type : {9, 10, 12}) {
        EXPECT_EQ(0, vekNorm(a, a, type));
        EXPECT_EQ(0, vekNorm(zero, zero, type));
    }
    EXPECT_EQ(0, vekGetErrStatus());
    release({a, zero});
}

INSTANTIATE_TEST_SUITE_P(Depths, SelfNorm, ::testing::Values(U1, U8, S8, U16, S16, S32, F32));

// Only the channel of interest, or the channels but alpha, and only the
// selected pixels of the region count.
TEST_F(Norm, CoversTheWalkedElementsOfTheRegion)
{
    VekImage* a = image(3, 3, U8, P, TL, 4, 4, 4);
    put(a, 0, 0, 2, 200);      // alpha channel
    put(a, 1, 1, 0, 10);
    put(a, 2, 1, 1, 20);
    put(a, 3, 3, 0, 90);       // outside the ROI below
    EXPECT_EQ(90 + 10 + 20, vekNorm(a, nullptr, VEK_NORM_L1));
    a->roi = vekCreateROI(0, 1, 1, 2, 2);
    EXPECT_EQ(30, vekNorm(a, nullptr, VEK_NORM_L1));
    a->roi->coi = 2;
    EXPECT_EQ(20, vekNorm(a, nullptr, VEK_NORM_L1));
    a->roi->coi = 0;
    a->maskROI = image(1, U1, 2, 2);
    put(a->maskROI, 0, 0, 0, 1);  // selects run position (0, 0): pixel (1, 1)
    EXPECT_EQ(10, vekNorm(a, nullptr, VEK_NORM_L1));
    EXPECT_EQ(0, vekGetErrStatus());
    release({a});
}

TEST_F(Norm, ReadsTiledImages)
{
    VekImage* a = image(3, 0, F32, L, TL, 8, 40, 35);
    VekImage* b = image(3, 0, F32, L, TL, 8, 40, 35);
    fill(a);
    fill(b);
    put(b, 33, 20, 2, get(b, 33, 20, 2) + 0.5);
    TileStore ta(a, 16, 16), tb(b, 16, 16);
    EXPECT_EQ(0, vekNorm(ta.tiled(), a, VEK_NORM_L1 | VEK_NORM_RELATIVE));
    EXPECT_EQ(0.5, vekNorm(ta.tiled(), tb.tiled(), VEK_NORM_C));
    EXPECT_EQ(0, ta.open());
    EXPECT_EQ(0, tb.open());
    EXPECT_EQ(0, vekGetErrStatus());
    release({a, b});
}

TEST_F(Norm, RefusesBadCalls)
{
    VekImage* a = image(3, U8, 8, 8);
    VekImage* b = image(3, S8, 8, 8);
    VekImage* c = image(1, U8, 8, 8);
    struct { const VekImage* a; const VekImage* b; int type; } cases[] = {
        {a, b, VEK_NORM_C},                    // depths differ
        {a, a, 0},                             // no norm type
        {a, a, 3},
        {a, a, 16 | VEK_NORM_C},
        {a, nullptr, VEK_NORM_C | VEK_NORM_RELATIVE},
        {a, c, VEK_NORM_L1},                   // channels differ
        {nullptr, a, VEK_NORM_C},
    };
    for (const auto& k : cases) {
        vekSetErrStatus(0);
        EXPECT_EQ(-1, vekNorm(k.a, k.b, k.type));
        EXPECT_EQ(-5, vekGetErrStatus());
    }
    release({a, b, c});
}

// ---- Extremes ------------------------------------------------------------

TEST_F(Norm, MinMaxOfTheRegionSkipsNaNs)
{
    VekImage* img = image(2, 2, F32, P, TL, 4, 5, 4);
    put(img, 0, 0, 0, -7.5);
    put(img, 4, 3, 0, 9.25);
    put(img, 2, 2, 1, 100);          // alpha channel
    put(img, 2, 1, 0, NAN);
    float lo = 1, hi = -1;
    EXPECT_EQ(0, vekMinMaxFP(img, &lo, &hi));
    EXPECT_EQ(-7.5f, lo);
    EXPECT_EQ(9.25f, hi);
    img->roi = vekCreateROI(0, 1, 1, 3, 2);
    put(img, 3, 2, 0, -1);
    EXPECT_EQ(0, vekMinMaxFP(img, &lo, &hi));
    EXPECT_EQ(-1, lo);
    EXPECT_EQ(0, hi);
    EXPECT_EQ(0, vekGetErrStatus());
    release({img});
}

TEST_F(Norm, MinMaxRefusesBadCalls)
{
    VekImage* real = image(1, F32, 4, 4);
    VekImage* bytes = image(1, U8, 4, 4);
    float lo, hi;
    EXPECT_EQ(-5, vekMinMaxFP(bytes, &lo, &hi));
    vekSetErrStatus(0);
    EXPECT_EQ(-5, vekMinMaxFP(real, nullptr, &hi));
    vekSetErrStatus(0);
    EXPECT_EQ(-5, vekMinMaxFP(real, &lo, nullptr));
    EXPECT_EQ(-5, vekGetErrStatus());
    release({real, bytes});
}

} // namespace

}  // namespace vek_norm_test
