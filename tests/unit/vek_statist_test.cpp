// libvek's moments and normalized cross-correlation: hand-worked values in
// image coordinates, 1u images, regions cut by ROIs and mask sizes, empty
// regions, channels of interest, tiled images, and the refused calls.
#include "vek_testimg.h"

#include <cfloat>
#include <cmath>
#include <vector>
#include <cstring>

namespace vek_statist_test {

namespace {

using namespace testimg;

class Moments : public VekTest {};

// Every moment of one image through the state and through the direct
// functions.
struct AllMoments {
    double m[4][4], n[4][4], mu[4][4], nu[4][4];
};

AllMoments momentsOf(const VekImage* img)
{
    AllMoments r;
    VekMomentState st;
    vekMoments(img, &st);
    for (int m = 0; m <= 3; m++)
        for (int n = 0; m + n <= 3; n++) {
            r.m[m][n] = vekGetSpatialMoment(&st, m, n);
            r.n[m][n] = vekGetNormalizedSpatialMoment(&st, m, n);
            r.mu[m][n] = vekGetCentralMoment(&st, m, n);
            r.nu[m][n] = vekGetNormalizedCentralMoment(&st, m, n);
            EXPECT_EQ(r.m[m][n], vekSpatialMoment(img, m, n));
            EXPECT_EQ(r.n[m][n], vekNormalizedSpatialMoment(img, m, n));
            EXPECT_EQ(r.mu[m][n], vekCentralMoment(img, m, n));
            EXPECT_EQ(r.nu[m][n], vekNormalizedCentralMoment(img, m, n));
        }
    return r;
}

// One pixel of value 5 at image (3, 2) inside a ROI that starts at (1, 1):
// the sums count x and y from the image's corner.
TEST_F(Moments, CountImageCoordinates)
{
    for (int depth : {U8, S8, U16, S16, S32, F32}) {
        for (int order : {P, L}) {
            VekImage* img = image(3, 0, depth, order, TL, 4, 6, 5);
            put(img, 3, 2, 1, 5);
            put(img, 4, 3, 0, 7);           // another channel: not read
            img->roi = vekCreateROI(2, 1, 1, 4, 3);
            AllMoments r = momentsOf(img);
            EXPECT_EQ(5, r.m[0][0]);
            EXPECT_EQ(15, r.m[1][0]);
            EXPECT_EQ(10, r.m[0][1]);
            EXPECT_EQ(30, r.m[1][1]);
            EXPECT_EQ(45, r.m[2][0]);
            EXPECT_EQ(5 * 27, r.m[3][0]);
            EXPECT_EQ(5 * 9 * 2, r.m[2][1]);
            EXPECT_DOUBLE_EQ(15 / std::pow(5, 1.5), r.n[1][0]);
            EXPECT_DOUBLE_EQ(30 / std::pow(5, 2.0), r.n[1][1]);
            for (int m = 0; m <= 3; m++)
                for (int n = 0; m + n <= 3; n++)
                    if (m + n > 0) {
                        EXPECT_NEAR(0, r.mu[m][n], 1e-12) << m << n;
                    }
            EXPECT_EQ(5, r.mu[0][0]);
            EXPECT_DOUBLE_EQ(5 / std::pow(5, 1.0), r.nu[0][0]);
            EXPECT_EQ(0, vekGetErrStatus());
            release({img});
        }
    }
}

// Central moments of a small pattern against sums worked out here.
TEST_F(Moments, CentralSumsAboutTheCentroid)
{
    VekImage* img = image(1, S16, 4, 3);
    double v[3][4] = {{1, 2, 0, -1}, {3, 0, 4, 2}, {0, 5, 1, 1}};
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 4; x++) put(img, x, y, 0, v[y][x]);
    double mass = 0, sx = 0, sy = 0;
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 4; x++) {
            mass += v[y][x];
            sx += v[y][x] * x;
            sy += v[y][x] * y;
        }
    double xc = sx / mass, yc = sy / mass;
    AllMoments r = momentsOf(img);
    for (int m = 0; m <= 3; m++)
        for (int n = 0; m + n <= 3; n++) {
            double mu = 0;
            for (int y = 0; y < 3; y++)
                for (int x = 0; x < 4; x++)
                    mu += v[y][x] * std::pow(x - xc, m) * std::pow(y - yc, n);
            if ((m == 1 && n == 0) || (m == 0 && n == 1)) mu = 0;
            EXPECT_NEAR(mu, r.mu[m][n], 1e-9) << m << n;
            EXPECT_NEAR(mu / std::pow(mass, (m + n + 2) * 0.5), r.nu[m][n], 1e-9) << m << n;
        }
    EXPECT_EQ(0, vekGetErrStatus());
    release({img});
}

// 1u: only set bits count, each as 1, from a ROI that starts inside a byte.
TEST_F(Moments, OneBitImagesCountSetBits)
{
    VekImage* img = image(1, U1, 12, 3);
    for (int x : {2, 7, 9}) put(img, x, 1, 0, 1);
    put(img, 0, 1, 0, 1);                   // left of the ROI
    img->roi = vekCreateROI(0, 1, 0, 10, 3);
    AllMoments r = momentsOf(img);
    EXPECT_EQ(3, r.m[0][0]);
    EXPECT_EQ(18, r.m[1][0]);
    EXPECT_EQ(3, r.m[0][1]);
    EXPECT_EQ(4 + 49 + 81, r.m[2][0]);
    EXPECT_DOUBLE_EQ(16 + 1 + 9, r.mu[2][0]);
    EXPECT_DOUBLE_EQ(0, r.mu[0][2]);
    EXPECT_EQ(0, vekGetErrStatus());
    release({img});
}

// The mask cuts the region to its size; its bits are not read.  A region of
// no mass, and a ROI past the image, give 0 for every moment.
struct RegionCase {
    const char* what;
    int roiX, roiY, roiW, roiH;   // roiW 0: no ROI
    int maskW, maskH;             // 0: no mask
    double m00, m10;
};

void PrintTo(const RegionCase& k, std::ostream* os)
{
    *os << k.what << " roiX " << k.roiX << " roiY " << k.roiY << " roiW " << k.roiW
        << " roiH " << k.roiH << " maskW " << k.maskW << " maskH " << k.maskH << " m00 "
        << k.m00 << " m10 " << k.m10;
}

class MomentRegion : public Moments, public ::testing::WithParamInterface<RegionCase> {};

TEST_P(MomentRegion, SumsOverTheRegion)
{
    const RegionCase& k = GetParam();
    VekImage* img = image(1, U8, 6, 5);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 6; x++) put(img, x, y, 0, 1);
    if (k.roiW) img->roi = vekCreateROI(0, k.roiX, k.roiY, k.roiW, k.roiH);
    if (k.maskW) img->maskROI = image(1, U1, k.maskW, k.maskH);   // every bit clear
    AllMoments r = momentsOf(img);
    EXPECT_EQ(k.m00, r.m[0][0]) << k.what;
    EXPECT_EQ(k.m10, r.m[1][0]) << k.what;
    if (k.m00 == 0)
        for (int m = 0; m <= 3; m++)
            for (int n = 0; m + n <= 3; n++) {
                EXPECT_EQ(0, r.n[m][n]) << k.what;
                EXPECT_EQ(0, r.nu[m][n]) << k.what;
            }
    EXPECT_EQ(0, vekGetErrStatus());
    release({img});
}

INSTANTIATE_TEST_SUITE_P(
    Regions, MomentRegion,
    ::testing::Values(RegionCase{"whole image", 0, 0, 0, 0, 0, 0, 30, 5 * 15},
                      RegionCase{"ROI past the edge, clipped", 4, 3, 10, 10, 0, 0, 4, 2 * 9},
                      RegionCase{"mask size", 1, 1, 4, 4, 2, 3, 6, 3 * 3},
                      RegionCase{"ROI at the edge", 6, 0, 3, 3, 0, 0, 0, 0},
                      RegionCase{"ROI past the edge", 2, 9, 3, 3, 0, 0, 0, 0}));

TEST_F(Moments, ZeroMassGivesZeroNormalizedMoments)
{
    VekImage* img = image(1, F32, 5, 5);
    AllMoments r = momentsOf(img);
    for (int m = 0; m <= 3; m++)
        for (int n = 0; m + n <= 3; n++) {
            EXPECT_EQ(0, r.m[m][n]);
            EXPECT_EQ(0, r.n[m][n]);
            EXPECT_EQ(0, r.nu[m][n]);
        }
    release({img});
}

// The channel of interest (the alpha channel too) with a ROI, else channel 0.
TEST_F(Moments, ChannelOfTheRoiOrChannelZero)
{
    VekImage* img = image(3, 3, U8, L, TL, 4, 4, 4);
    put(img, 1, 1, 0, 2);
    put(img, 2, 2, 2, 9);
    EXPECT_EQ(2, vekSpatialMoment(img, 0, 0));
    img->roi = vekCreateROI(3, 0, 0, 4, 4);
    EXPECT_EQ(9, vekSpatialMoment(img, 0, 0));
    EXPECT_EQ(0, vekGetErrStatus());
    release({img});
}

TEST_F(Moments, TiledImagesGiveThePlainSums)
{
    VekImage* img = image(1, S32, 40, 33);
    fill(img);
    TileStore tiles(img, 16, 8);
    img->roi = vekCreateROI(0, 5, 7, 30, 20);
    tiles.tiled()->roi = vekCreateROI(0, 5, 7, 30, 20);
    for (int m = 0; m <= 3; m++)
        for (int n = 0; m + n <= 3; n++) {
            // rows split at tile seams sum in another order
            double sp = vekSpatialMoment(img, m, n), cp = vekCentralMoment(img, m, n);
            EXPECT_NEAR(sp, vekSpatialMoment(tiles.tiled(), m, n), 1e-12 * std::fabs(sp));
            EXPECT_NEAR(cp, vekCentralMoment(tiles.tiled(), m, n), 1e-12 * std::fabs(cp) + 1e-6);
        }
    EXPECT_EQ(0, tiles.open());
    EXPECT_EQ(0, vekGetErrStatus());
    vekDeleteROI(tiles.tiled()->roi);
    tiles.tiled()->roi = nullptr;
    release({img});
}

TEST_F(Moments, RefuseBadCalls)
{
    VekImage* img = image(3, U8, 4, 4);
    img->roi = vekCreateROI(1, 0, 0, 1, 1);
    VekMomentState st;
    struct { int m, n; } orders[] = {{-1, 1}, {1, -1}, {4, 1}, {1, 4}, {2, 2}};
    for (const auto& o : orders) {
        vekSetErrStatus(0);
        EXPECT_EQ(-1, vekSpatialMoment(img, o.m, o.n));
        EXPECT_EQ(-5, vekGetErrStatus());
        vekSetErrStatus(0);
        EXPECT_EQ(-1, vekGetNormalizedCentralMoment(&st, o.m, o.n));
        EXPECT_EQ(-5, vekGetErrStatus());
    }
    img->roi->coi = 0;
    vekSetErrStatus(0);
    vekMoments(img, &st);
    EXPECT_EQ(-5, vekGetErrStatus());
    vekSetErrStatus(0);
    EXPECT_EQ(-1, vekCentralMoment(img, 1, 1));
    EXPECT_EQ(-5, vekGetErrStatus());
    vekSetErrStatus(0);
    vekMoments(nullptr, &st);
    EXPECT_EQ(-5, vekGetErrStatus());
    release({img});
}

// ---- Normalized cross-correlation -----------------------------------------

class CrossCorr : public VekTest {};

// A 3 x 3 template equal to the source window centred at (4, 3) gives the
// depth's full scale there; a zero window or template gives 0.
struct NccCase {
    int depth;
    double scale;
};

void PrintTo(const NccCase& k, std::ostream* os)
{
    *os << "depth " << k.depth << " scale " << k.scale;
}

class NccScale : public CrossCorr, public ::testing::WithParamInterface<NccCase> {};

TEST_P(NccScale, EqualWindowGivesTheScale)
{
    const NccCase& k = GetParam();
    VekImage* src = image(1, k.depth, 9, 7);
    VekImage* tpl = image(1, k.depth, 3, 3);
    VekImage* dst = image(1, k.depth, 9, 7);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            double v = 1 + i * 3 + j;
            put(tpl, j, i, 0, v);
            put(src, 3 + j, 2 + i, 0, v);
        }
    vekNormCrossCorr(tpl, src, dst);
    EXPECT_EQ(0, vekGetErrStatus());
    EXPECT_DOUBLE_EQ(k.scale, get(dst, 4, 3));
    EXPECT_EQ(0, get(dst, 8, 0));                  // window of zeros
    double sub = get(dst, 3, 3);                   // a shifted window: less
    EXPECT_LT(sub, k.scale);
    EXPECT_GT(sub, 0);
    release({src, tpl, dst});
}

INSTANTIATE_TEST_SUITE_P(
    Depths, NccScale,
    ::testing::Values(NccCase{U8, 255}, NccCase{S8, 127}, NccCase{U16, 65535},
                      NccCase{S16, 32767}, NccCase{S32, 2147483520.0},
                      NccCase{F32, (double)FLT_MAX}));

// Nothing bounds a tiled template's sides: 2^30 x 2^30 elements would make
// a copy of 2^63 bytes, and the sums count its elements in ints. The
// correlation refuses it before it asks for a tile and leaves the
// destination as it was.
TEST_F(CrossCorr, TiledTemplatePastWhatAnIntCountsIsRefused)
{
    VekImage* tpl = unboundedTiled(1, F32, P, 1 << 30, 1 << 30);
    ASSERT_NE(nullptr, tpl);
    VekImage* src = image(1, F32, 8, 8);
    VekImage* dst = image(1, F32, 8, 8);
    put(dst, 2, 3, 0, 7);
    const std::vector<char> before(dst->imageData, dst->imageData + dst->imageSize);
    vekNormCrossCorr(tpl, src, dst);
    EXPECT_EQ(-4, vekGetErrStatus());
    EXPECT_EQ(0, std::memcmp(dst->imageData, before.data(), dst->imageSize));
    vekDeallocate(tpl, VEK_IMAGE_HEADER | VEK_IMAGE_TILE);
    release({src, dst});
}

// Hand-computed 32f value: template {1, 2} x {1, 1} over a window
// {2, 1} x {0, 0} computed in double (S * Sts / sqrt(Sss * Ttt) would
// overflow if S were multiplied first).
TEST_F(CrossCorr, FloatValueMatchesTheHandComputedOne)
{
    VekImage* src = image(1, F32, 4, 4);
    VekImage* tpl = image(1, F32, 2, 2);
    VekImage* dst = image(1, F32, 4, 4);
    put(tpl, 0, 0, 0, 1);
    put(tpl, 1, 0, 0, 2);
    put(tpl, 0, 1, 0, 1);
    put(tpl, 1, 1, 0, 1);
    put(src, 1, 1, 0, 2);
    put(src, 2, 1, 0, 1);
    // The window of (2, 2) starts at (1, 1): Sts = 2 + 2 = 4, Sss = 5, Ttt = 7.
    vekNormCrossCorr(tpl, src, dst);
    EXPECT_EQ(0, vekGetErrStatus());
    EXPECT_FLOAT_EQ((float)(4 / std::sqrt(35.0) * (double)FLT_MAX), (float)get(dst, 2, 2));
    release({src, tpl, dst});
}

// ROIs: outputs start at the destination ROI's offset; the window reads the
// source around the source ROI's position, zeros outside the image only;
// a mask bit that is clear writes 0; other channels keep their values.
TEST_F(CrossCorr, RoisMasksAndChannels)
{
    VekImage* src = image(3, U8, 8, 6);
    VekImage* tpl = image(3, U8, 3, 3);
    VekImage* dst = image(3, U8, 8, 6);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            put(tpl, j, i, 1, 1 + i + j);
            put(src, j, i, 1, 1 + i + j);          // window centred at (1, 1)
        }
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 8; x++) put(dst, x, y, 0, 77);
    src->roi = vekCreateROI(2, 1, 1, 3, 3);
    dst->roi = vekCreateROI(2, 4, 2, 4, 4);
    vekNormCrossCorr(tpl, src, dst);
    EXPECT_EQ(0, vekGetErrStatus());
    EXPECT_EQ(255, get(dst, 4, 2, 1));             // source (1, 1)
    EXPECT_EQ(77, get(dst, 4, 2, 0));              // not the channel of interest
    EXPECT_EQ(0, get(dst, 3, 2, 1));               // outside the destination ROI
    // Source (0, 0): the window reaches past the image's corner and reads
    // zeros there, so it is no longer equal to the template.
    src->roi->xOffset = 0;
    src->roi->yOffset = 0;
    vekNormCrossCorr(tpl, src, dst);
    double corner = get(dst, 4, 2, 1);
    EXPECT_GT(corner, 0);
    EXPECT_LT(corner, 255);
    // A clear mask bit at the first position writes 0 there.
    src->roi->xOffset = 1;
    src->roi->yOffset = 1;
    src->maskROI = image(1, U1, 3, 3);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 3; x++) put(src->maskROI, x, y, 0, 1);
    put(src->maskROI, 0, 0, 0, 0);
    vekNormCrossCorr(tpl, src, dst);
    EXPECT_EQ(0, get(dst, 4, 2, 1));
    EXPECT_GT(get(dst, 5, 2, 1), 0);
    EXPECT_EQ(0, vekGetErrStatus());
    release({src, tpl, dst});
}

TEST_F(CrossCorr, TiledSourceAndDestinationGiveThePlainResult)
{
    VekImage* src = image(1, S16, 30, 20);
    VekImage* tpl = image(1, S16, 5, 4);
    VekImage* dst = image(1, S16, 30, 20);
    VekImage* dst2 = image(1, S16, 30, 20);
    fill(src);
    fill(tpl);
    vekNormCrossCorr(tpl, src, dst);
    TileStore ts(src, 8, 8), td(dst2, 16, 8);
    vekNormCrossCorr(tpl, ts.tiled(), td.tiled());
    td.flush();
    EXPECT_EQ(0, vekNorm(dst, dst2, VEK_NORM_C));
    EXPECT_EQ(0, ts.open());
    EXPECT_EQ(0, td.open());
    EXPECT_EQ(0, vekGetErrStatus());
    release({src, tpl, dst, dst2});
}

// A tiled source whose tiles are never given: the call fails with the
// callback's status and leaves the destination as it was, on every path
// (the exact sums of 8u and 16s, the direct double sums of a small 32f
// template, the transform of 32f and 32s), plain or tiled.
TEST_F(CrossCorr, SourceWithoutDataLeavesTheDestination)
{
    struct Case {
        int depth, tw, th;
    } cases[] = {{U8, 3, 3}, {S16, 5, 4}, {F32, 3, 3}, {F32, 5, 5}, {S32, 7, 5}};
    for (const Case& k : cases) {
        VekImage* src = unboundedTiled(1, k.depth, P, 40, 24);
        VekImage* tpl = image(1, k.depth, k.tw, k.th);
        VekImage* dst = image(1, k.depth, 40, 24);
        fill(tpl);
        fill(dst);
        const std::vector<char> before = bytesOf(dst);
        vekSetErrStatus(0);
        vekNormCrossCorr(tpl, src, dst);
        EXPECT_EQ(-7, vekGetErrStatus()) << "depth " << k.depth << ", " << k.tw << " x " << k.th;
        EXPECT_EQ(before, bytesOf(dst)) << "depth " << k.depth << ", " << k.tw << " x " << k.th;
        // The same through a tiled destination: no tile of it is changed.
        TileStore td(dst, 16, 8);
        vekSetErrStatus(0);
        vekNormCrossCorr(tpl, src, td.tiled());
        td.flush();
        EXPECT_EQ(-7, vekGetErrStatus());
        EXPECT_EQ(before, bytesOf(dst)) << "tiled, depth " << k.depth;
        EXPECT_EQ(0, td.open());
        vekDeallocate(src, VEK_IMAGE_HEADER | VEK_IMAGE_TILE);
        release({tpl, dst});
    }
}

// A channel of interest named by the template or the destination that the
// source has not: refused, the destination as it was (the windows had been
// read from the source's third channel, past its data).
TEST_F(CrossCorr, AChannelOfInterestTheSourceLacksIsRefused)
{
    struct Case { bool tplCoi, dstCoi; } cases[] = {{true, true}, {true, false}, {false, true}};
    for (const Case& k : cases) {
        VekImage* src = image(1, U8, 8, 8);
        VekImage* tpl = image(3, U8, 8, 8);
        VekImage* dst = image(3, U8, 8, 8);
        fill(src);
        fill(tpl);
        fill(dst);
        if (k.tplCoi) tpl->roi = vekCreateROI(3, 0, 0, 8, 8);
        if (k.dstCoi) dst->roi = vekCreateROI(3, 0, 0, 8, 8);
        const std::vector<char> before = bytesOf(dst);
        vekSetErrStatus(0);
        vekNormCrossCorr(tpl, src, dst);
        EXPECT_EQ(-5, vekGetErrStatus()) << "template COI " << k.tplCoi << ", dst COI " << k.dstCoi;
        EXPECT_EQ(before, bytesOf(dst)) << "template COI " << k.tplCoi << ", dst COI " << k.dstCoi;
        release({src, tpl, dst});
    }
}

TEST_F(CrossCorr, RefusesBadCalls)
{
    VekImage* a = image(1, U8, 8, 8);
    VekImage* b = image(1, S8, 8, 8);
    VekImage* c = image(3, U8, 8, 8);
    struct { const VekImage* tpl; const VekImage* src; VekImage* dst; } cases[] = {
        {nullptr, a, a}, {a, nullptr, a}, {a, a, nullptr},
        {a, b, a},                 // depths differ
        {b, a, a},
        {a, a, c},                 // channel counts differ
    };
    for (const auto& k : cases) {
        vekSetErrStatus(0);
        vekNormCrossCorr(k.tpl, k.src, k.dst);
        EXPECT_EQ(-5, vekGetErrStatus());
    }
    release({a, b, c});
}

} // namespace

}  // namespace vek_statist_test
