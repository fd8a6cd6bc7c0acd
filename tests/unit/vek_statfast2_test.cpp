// The moments of 8u, 8s, 16u and 16s images from exact integer sums, held
// to the exact sums themselves (the spatial moments are those sums rounded
// once) and to the two-pass double path the 32s images take over the same
// values: every depth, channels of interest in both orders, ROIs, masks,
// tiles, odd sizes and rows longer than the sums' chunks.
#include "vek_testimg.h"

#include <algorithm>
#include <fpu_control.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vek_statfast2_test {

namespace {

using namespace testimg;

class StatFast2 : public VekTest {};

// Random values over the whole range of the depth.
void statFast2Random(VekImage* img, uint32_t seed)
{
    uint32_t x = seed * 2246822519u + 7u;
    double lo = 0, hi = 1;
    depthLimits(img->depth, &lo, &hi);
    for (int c = 0; c < img->nChannels; c++)
        for (int y = 0; y < img->height; y++)
            for (int xx = 0; xx < img->width; xx++) {
                x = x * 1664525u + 1013904223u;
                put(img, xx, y, c, lo + (double)((uint64_t)(x >> 8) * ((uint64_t)(hi - lo) + 1) >> 24));
            }
}

struct StatFast2Layout {
    const char* name;
    int channels, order, width, height;
    int roiX, roiY, roiW, roiH;   // roiW 0: no ROI
    int coi;
    int maskW, maskH;             // 0: no mask
    int tileW, tileH;             // 0: not tiled
};

const StatFast2Layout kStatFast2Layouts[] = {
    {"one channel", 1, P, 37, 23, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"one pixel", 1, P, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"one column", 1, P, 1, 19, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"coi 2 of 3", 3, P, 29, 17, 3, 2, 21, 13, 2, 0, 0, 0, 0},
    {"plane order, coi 3", 3, L, 31, 11, 0, 0, 31, 11, 3, 0, 0, 0, 0},
    {"plane order, small roi, coi 2", 3, L, 41, 67, 6, 6, 12, 10, 2, 0, 0, 0, 0},
    {"small roi, coi 3", 3, P, 41, 67, 6, 6, 12, 10, 3, 0, 0, 0, 0},
    {"roi past the image", 1, P, 40, 30, 25, 20, 60, 40, 0, 0, 0, 0, 0},
    {"mask smaller than the roi", 3, P, 33, 21, 2, 1, 30, 19, 1, 17, 9, 0, 0},
    {"tiled 8 x 8, roi at (6, 6), coi 3", 3, P, 24, 20, 6, 6, 12, 10, 3, 0, 0, 8, 8},
    {"tiled 16 x 8, plane order", 2, L, 41, 19, 3, 2, 35, 15, 2, 0, 0, 16, 8},
    {"tiled 8 x 16, one channel", 1, P, 23, 37, 0, 0, 0, 0, 0, 0, 0, 8, 16},
    {"rows across chunks", 1, P, 1031, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"strided rows across chunks", 3, P, 1101, 2, 5, 0, 1090, 2, 2, 0, 0, 0, 0},
};

// The image of layout k at depth: values from seed, or all equal to fill
// when seed is 0.
VekImage* statFast2Image(const StatFast2Layout& k, int depth, uint32_t seed, double fillValue)
{
    VekImage* img = image(k.channels, 0, depth, k.order, TL, 4, k.width, k.height);
    if (seed) statFast2Random(img, seed);
    else
        for (int c = 0; c < k.channels; c++)
            for (int y = 0; y < k.height; y++)
                for (int x = 0; x < k.width; x++) put(img, x, y, c, fillValue);
    if (k.roiW > 0) img->roi = vekCreateROI(k.coi, k.roiX, k.roiY, k.roiW, k.roiH);
    else if (k.coi > 0) img->roi = vekCreateROI(k.coi, 0, 0, k.width, k.height);
    if (k.maskW > 0) {
        img->maskROI = image(1, U1, k.maskW, k.maskH);
        statFast2Random(img->maskROI, seed + 3);
    }
    return img;
}

// The same layout, values and mask size at 32s (no tiles): the two-pass
// double path.
VekImage* statFast2As32s(const VekImage* img)
{
    VekImage* r = image(img->nChannels, 0, S32, img->dataOrder, TL, 4, img->width, img->height);
    for (int c = 0; c < img->nChannels; c++)
        for (int y = 0; y < img->height; y++)
            for (int x = 0; x < img->width; x++) put(r, x, y, c, get(img, x, y, c));
    if (img->roi)
        r->roi = vekCreateROI(img->roi->coi, img->roi->xOffset, img->roi->yOffset,
                              img->roi->width, img->roi->height);
    if (img->maskROI) r->maskROI = image(1, U1, img->maskROI->width, img->maskROI->height);
    return r;
}

// The exact sums of v * x^m * y^n over the region (image coordinates) and
// the long double central sums with the magnitudes of their terms.
struct StatFast2Sums {
    __int128 m[4][4] = {};
    long double mu[4][4] = {}, scaleMu[4][4] = {};
};

StatFast2Sums statFast2Exact(const VekImage* img)
{
    int x0 = 0, y0 = 0, x1 = img->width, y1 = img->height;
    if (img->roi) {
        x0 = std::max(0, img->roi->xOffset), y0 = std::max(0, img->roi->yOffset);
        x1 = std::min(x1, img->roi->xOffset + img->roi->width);
        y1 = std::min(y1, img->roi->yOffset + img->roi->height);
    }
    if (img->maskROI) {
        x1 = std::min(x1, x0 + img->maskROI->width);
        y1 = std::min(y1, y0 + img->maskROI->height);
    }
    const int c = img->roi && img->roi->coi > 0 ? img->roi->coi - 1 : 0;
    StatFast2Sums r;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            const __int128 v = (int64_t)get(img, x, y, c);
            for (int m = 0; m <= 3; m++)
                for (int n = 0; m + n <= 3; n++) {
                    __int128 t = v;
                    for (int i = 0; i < m; i++) t *= x;
                    for (int i = 0; i < n; i++) t *= y;
                    r.m[m][n] += t;
                }
        }
    long double mass = (long double)r.m[0][0];
    if (mass == 0) mass = (long double)std::max(0, x1 - x0) * std::max(0, y1 - y0);
    const long double xc = mass != 0 ? (long double)r.m[1][0] / mass : 0;
    const long double yc = mass != 0 ? (long double)r.m[0][1] / mass : 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            const long double v = get(img, x, y, c);
            for (int m = 0; m <= 3; m++)
                for (int n = 0; m + n <= 3; n++) {
                    const long double t = v * std::pow(x - xc, (long double)m)
                                          * std::pow(y - yc, (long double)n);
                    r.mu[m][n] += t;
                    r.scaleMu[m][n] += std::fabs(t);
                }
        }
    return r;
}

// While it lives, the x87 unit rounds to 53 bits, as the suite's driver
// sets it while a test runs: long double arithmetic (and the conversion of
// 128-bit integers to it) then keeps no more than a double.
class StatFast2X87Double {
public:
    StatFast2X87Double()
    {
        _FPU_GETCW(saved_);
        fpu_control_t cw = (saved_ & ~_FPU_EXTENDED) | _FPU_DOUBLE;
        _FPU_SETCW(cw);
    }
    ~StatFast2X87Double() { _FPU_SETCW(saved_); }

private:
    fpu_control_t saved_ = 0;
};

// The moments of tested (img itself, or its tiled form) against the exact
// sums and against the 32s path over the same values; narrow: the library
// called with the x87 unit rounding to 53 bits.
void statFast2Expect(const VekImage* tested, const VekImage* img, const std::string& what,
                     bool narrow = false)
{
    const StatFast2Sums want = statFast2Exact(img);
    VekImage* general = statFast2As32s(img);
    VekMomentState st, gst;
    {
        std::unique_ptr<StatFast2X87Double> x87(narrow ? new StatFast2X87Double : nullptr);
        vekMoments(tested, &st);
    }
    vekMoments(general, &gst);
    EXPECT_EQ(0, vekGetErrStatus());
    for (int m = 0; m <= 3; m++)
        for (int n = 0; m + n <= 3; n++) {
            SCOPED_TRACE(what + " m " + std::to_string(m) + " n " + std::to_string(n));
            // The spatial moments are the exact sums, rounded once.
            EXPECT_EQ((double)want.m[m][n], st.m[m][n]);
            EXPECT_NEAR(gst.m[m][n], st.m[m][n], 1e-13 * std::fabs(st.m[m][n]));
            if (m + n == 1) {
                EXPECT_EQ(0, st.mu[m][n]);
                continue;
            }
            const double tol = 1e-14 * (double)want.scaleMu[m][n];
            EXPECT_NEAR((double)want.mu[m][n], st.mu[m][n], tol + 1e-300);
            EXPECT_NEAR(gst.mu[m][n], st.mu[m][n], 100 * tol + 1e-300);
            for (int normalized = 0; normalized < 2; normalized++) {
                const double a = normalized ? vekGetNormalizedCentralMoment(&st, m, n)
                                            : vekGetNormalizedSpatialMoment(&st, m, n);
                const double b = normalized ? vekGetNormalizedCentralMoment(&gst, m, n)
                                            : vekGetNormalizedSpatialMoment(&gst, m, n);
                // a negative mass has no real normalization: NaN for both
                if (std::isnan(b)) EXPECT_TRUE(std::isnan(a));
                else EXPECT_NEAR(b, a, 1e-9 * std::fabs(b) + 1e-12);
            }
        }
    release({general});
}

void statFast2Run(const StatFast2Layout& k, int depth, uint32_t seed, double fillValue,
                  bool narrow = false)
{
    VekImage* img = statFast2Image(k, depth, seed, fillValue);
    const std::string what = std::string(k.name) + " depth " + std::to_string(depth)
                             + (seed ? " random" : " flat");
    if (k.tileW > 0) {
        TileStore t(img, k.tileW, k.tileH);
        if (img->roi)
            t.tiled()->roi = vekCreateROI(img->roi->coi, img->roi->xOffset, img->roi->yOffset,
                                          img->roi->width, img->roi->height);
        statFast2Expect(t.tiled(), img, what, narrow);
        vekDeallocate(t.tiled(), VEK_IMAGE_ROI);
        EXPECT_EQ(0, t.open());
    } else {
        statFast2Expect(img, img, what, narrow);
    }
    release({img});
}

class StatFast2Moments : public StatFast2, public ::testing::WithParamInterface<int> {};

TEST_P(StatFast2Moments, MatchTheExactSumsAndTheGeneralPath)
{
    const int depth = GetParam();
    double lo, hi;
    depthLimits(depth, &lo, &hi);
    for (const StatFast2Layout& k : kStatFast2Layouts) {
        statFast2Run(k, depth, 17, 0);
        statFast2Run(k, depth, 0, 1);
        statFast2Run(k, depth, 0, lo != 0 ? lo : hi);
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, StatFast2Moments, ::testing::Values(U8, S8, U16, S16));

// A 16s image of ones tiled 8 x 8 with a 12 x 10 ROI at (6, 6) on channel
// 3: the ROI starts two columns before a tile's edge, so its rows come in
// runs of 2, 8 and 2 pixels from three tiles.  The normalized central
// moment (2, 0) is that of 10 rows of columns 6 .. 17: 1430 / 120^2; sums
// about a point inside the region (negative terms) must not pass through
// a long double that the x87 unit rounds to 53 bits.
TEST_F(StatFast2, TiledRoiOnAChannelOfInterest)
{
    VekImage* img = image(3, S16, 24, 20);
    for (int c = 0; c < 3; c++)
        for (int y = 0; y < 20; y++)
            for (int x = 0; x < 24; x++) put(img, x, y, c, c == 2 ? 1 : 7);
    img->roi = vekCreateROI(3, 6, 6, 12, 10);
    TileStore t(img, 8, 8);
    t.tiled()->roi = vekCreateROI(3, 6, 6, 12, 10);
    VekMomentState st;
    double direct;
    {
        StatFast2X87Double x87;
        vekMoments(t.tiled(), &st);
        direct = vekNormalizedCentralMoment(t.tiled(), 2, 0);
    }
    EXPECT_EQ(120, st.m[0][0]);
    EXPECT_EQ(1430, st.mu[2][0]);
    EXPECT_EQ(10 * (99.0 / 12 * 12), st.mu[0][2]);
    EXPECT_EQ(1430.0 / (120 * 120), vekGetNormalizedCentralMoment(&st, 2, 0));
    EXPECT_EQ(1430.0 / (120 * 120), direct);
    EXPECT_EQ(0, st.mu[3][0]);
    EXPECT_EQ(0, st.mu[1][1]);
    EXPECT_EQ(0, st.mu[1][2]);
    EXPECT_EQ(0, vekGetErrStatus());
    vekDeallocate(t.tiled(), VEK_IMAGE_ROI);
    EXPECT_EQ(0, t.open());
    release({img});
}

// Every layout again with the x87 unit rounding to 53 bits.
TEST_F(StatFast2, LayoutsWithTheX87UnitAtDoublePrecision)
{
    for (int depth : {U8, S8, U16, S16})
        for (const StatFast2Layout& k : kStatFast2Layouts) statFast2Run(k, depth, 29, 0, true);
}

// A signed region whose values sum to 0 has its central moments about the
// centroid of the area; a region of no pixels has no moments.
TEST_F(StatFast2, RegionsOfNoMass)
{
    for (int depth : {S8, S16}) {
        VekImage* img = image(1, depth, 9, 6);
        double sum = 0;
        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 9; x++) {
                put(img, x, y, 0, (x * 7 + y * 3) % 5 - 2);
                sum += x + y * 9 < 53 ? get(img, x, y) : 0;
            }
        put(img, 8, 5, 0, -sum);
        ASSERT_EQ(-sum, get(img, 8, 5));
        statFast2Expect(img, img, "no mass");
        img->roi = vekCreateROI(0, 9, 0, 3, 3);
        VekMomentState st;
        vekMoments(img, &st);
        EXPECT_EQ(0, vekGetErrStatus());
        for (int m = 0; m <= 3; m++)
            for (int n = 0; m + n <= 3; n++) {
                EXPECT_EQ(0, st.m[m][n]);
                EXPECT_EQ(0, st.mu[m][n]);
            }
        release({img});
    }
}

} // namespace

}  // namespace vek_statfast2_test
