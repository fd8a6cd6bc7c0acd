// libvek's warps: nearest sampling and the inside test on points that fall
// on .5 and on the source region's edge through rounding, exact rotations,
// the special warps against the affine one, the quadrangle warps on a
// mirrored parallelogram, the alpha channel, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "vek.h"
#include "vek_testimg.h"

namespace vek_warp_test {

using namespace testimg;

namespace {

// A w x h 8u one-channel image whose value is its column (row r adds
// 100 r), so a written pixel tells which source column it read.
VekImage* columns(int w, int h)
{
    VekImage* img = image(1, U8, w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) put(img, x, y, 0, x + 100 * y);
    return img;
}

VekImage* filled(int channels, int alpha, int depth, int w, int h, double v)
{
    VekImage* img = image(channels, alpha, depth, P, TL, 4, w, h);
    for (int c = 0; c < channels; c++)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) put(img, x, y, c, v);
    return img;
}

struct NearestCase {
    const char* what;
    int srcWidth;
    double c00;       // x' = c00 x + shift; y' = y
    double shift;
    int dstX;         // the destination column looked at, row 0
    double expected;  // source column read, or 200 for "kept its fill"
};

void PrintTo(const NearestCase& k, std::ostream* os) { *os << k.what; }

class WarpNearest : public VekTest, public ::testing::WithParamInterface<NearestCase> {};

TEST_P(WarpNearest, PicksTheColumnOrKeepsTheFill)
{
    const NearestCase& k = GetParam();
    VekImage* src = columns(k.srcWidth, 2);
    VekImage* dst = filled(1, 0, U8, 40, 2, 200);
    const double c[2][3] = {{k.c00, 0, k.shift}, {0, 1, 0}};
    vekWarpAffine(src, dst, c, VEK_INTER_NN);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(get(dst, k.dstX, 0), k.expected) << k.what;
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(
    Points, WarpNearest,
    ::testing::Values(
        // 9 / (6/17) comes out as 25.499999999999996: the bias takes it up.
        NearestCase{"just below .5", 32, 6.0 / 17, 0, 9, 26},
        NearestCase{"exactly .5", 8, 1, -0.5, 2, 3},
        // 23 / 2.3 comes out as 10.000000000000002, past the last column 10.
        NearestCase{"on the last column through rounding", 11, 2.3, 0, 23, 10},
        NearestCase{"past the last column", 11, 2.3, 0, 24, 200},
        NearestCase{"on the first column", 8, 1, 3, 3, 0},
        NearestCase{"before the first column", 8, 1, 3, 2, 200}));

struct RotateCase {
    double angle;
    double xShift, yShift;
    double c[2][2];
};

void PrintTo(const RotateCase& k, std::ostream* os) { *os << k.angle << " degrees"; }

class WarpRotateExact : public VekTest, public ::testing::WithParamInterface<RotateCase> {};

// Whole multiples of 90 degrees, also beyond one turn and negative, move
// pixels exactly: the result equals the affine warp with 0 and +-1.
TEST_P(WarpRotateExact, EqualsTheExactAffineWarp)
{
    const RotateCase& k = GetParam();
    VekImage* src = image(1, U16, 6, 6);
    fill(src);
    VekImage* a = filled(1, 0, U16, 6, 6, 2);
    VekImage* b = filled(1, 0, U16, 6, 6, 2);
    const double c[2][3] = {{k.c[0][0], k.c[0][1], k.xShift}, {k.c[1][0], k.c[1][1], k.yShift}};
    vekWarpAffine(src, a, c, VEK_INTER_CUBIC);
    vekRotate(src, b, k.angle, k.xShift, k.yShift, VEK_INTER_CUBIC);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(std::memcmp(a->imageData, b->imageData, a->imageSize), 0) << k.angle;
    // Every pixel lands on a pixel: all 36 are written.
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 6; x++) EXPECT_NE(get(b, x, y), 2) << x << "," << y;
    release({src, a, b});
}

INSTANTIATE_TEST_SUITE_P(Angles, WarpRotateExact,
                         ::testing::Values(RotateCase{0, 0, 0, {{1, 0}, {0, 1}}},
                                           RotateCase{90, 0, 5, {{0, 1}, {-1, 0}}},
                                           RotateCase{180, 5, 5, {{-1, 0}, {0, -1}}},
                                           RotateCase{270, 5, 0, {{0, -1}, {1, 0}}},
                                           RotateCase{360, 0, 0, {{1, 0}, {0, 1}}},
                                           RotateCase{450, 0, 5, {{0, 1}, {-1, 0}}},
                                           RotateCase{-90, 5, 0, {{0, -1}, {1, 0}}}));

enum Special { kShear, kBilinear, kPerspective };

class WarpSpecial : public VekTest, public ::testing::WithParamInterface<std::tuple<Special, int>> {};

// With the affine map written in their own form, the special warps write
// the same values into the same pixels, bit for bit.
TEST_P(WarpSpecial, EqualsTheAffineWarp)
{
    Special kind = std::get<0>(GetParam());
    int interp = std::get<1>(GetParam());
    VekImage* src = image(3, F32, 23, 17);
    fill(src);
    VekImage* a = filled(3, 0, F32, 30, 30, 2);
    VekImage* b = filled(3, 0, F32, 30, 30, 2);
    const double c[2][3] = {{1, 0.37, 2.25}, {-0.41, 1, 9.5}};
    vekWarpAffine(src, a, c, interp);
    if (kind == kShear) {
        vekShear(src, b, c[0][1], c[1][0], c[0][2], c[1][2], interp);
    } else if (kind == kBilinear) {
        const double cb[2][4] = {{0, c[0][0], c[0][1], c[0][2]}, {0, c[1][0], c[1][1], c[1][2]}};
        vekWarpBilinear(src, b, cb, 0, interp);
    } else {
        const double cp[3][3] = {{c[0][0], c[0][1], c[0][2]}, {c[1][0], c[1][1], c[1][2]}, {0, 0, 1}};
        vekWarpPerspective(src, b, cp, 0, interp);
    }
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(std::memcmp(a->imageData, b->imageData, a->imageSize), 0);
    int written = 0;
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 30; x++) written += get(a, x, y) != 2;
    EXPECT_GT(written, 200);
    release({src, a, b});
}

INSTANTIATE_TEST_SUITE_P(Forms, WarpSpecial,
                         ::testing::Combine(::testing::Values(kShear, kBilinear, kPerspective),
                                            ::testing::Values(VEK_INTER_NN, VEK_INTER_LINEAR,
                                                              VEK_INTER_CUBIC)));

using WarpQuad = VekTest;

// A mirrored parallelogram (corners turning the other way) is accepted, and
// both quadrangle warps take it onto the destination alike; with warp flag 1
// the destination's corners read the quadrangle's corners.
TEST_F(WarpQuad, MirroredParallelogramMapsOntoTheDestination)
{
    VekImage* src = image(1, U8, 20, 20);
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 20; x++) put(src, x, y, 0, x + 10 * (y % 2));
    VekImage* p = filled(1, 0, U8, 11, 11, 2);
    VekImage* b = filled(1, 0, U8, 11, 11, 2);
    // Right to left along the top: corner 0 at column 15, corner 1 at 5.
    const double q[4][2] = {{15, 4}, {5, 4}, {5, 14}, {15, 14}};
    vekWarpPerspectiveQ(src, p, q, 1, VEK_INTER_NN);
    vekWarpBilinearQ(src, b, q, 1, VEK_INTER_NN);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(std::memcmp(p->imageData, b->imageData, p->imageSize), 0);
    EXPECT_EQ(get(p, 0, 0), 15);
    EXPECT_EQ(get(p, 10, 0), 5);
    EXPECT_EQ(get(p, 0, 10), 15);
    // Flag 0 puts the source region onto the quadrangle instead.
    VekImage* f = filled(1, 0, U8, 11, 11, 2);
    vekWarpPerspectiveQ(src, f, q, 0, VEK_INTER_NN);
    EXPECT_NE(std::memcmp(p->imageData, f->imageData, p->imageSize), 0);
    release({src, p, b, f});
}

class WarpQuadCorners : public VekTest, public ::testing::WithParamInterface<bool> {};

// Warp flag 0 on a quadrangle that is no parallelogram: the source region's
// corners land on the quadrangle's corners (the bilinear map inverted by
// iteration, the perspective one by its inverse matrix).
TEST_P(WarpQuadCorners, SourceCornersLandOnTheQuadrangle)
{
    VekImage* src = image(1, U8, 10, 10);
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 10; x++) put(src, x, y, 0, x + 10 * y);
    VekImage* dst = filled(1, 0, U8, 20, 20, 200);
    const double q[4][2] = {{2, 1}, {15, 3}, {17, 16}, {1, 12}};
    if (GetParam()) vekWarpPerspectiveQ(src, dst, q, 0, VEK_INTER_NN);
    else vekWarpBilinearQ(src, dst, q, 0, VEK_INTER_NN);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(get(dst, 2, 1), 0);
    EXPECT_EQ(get(dst, 15, 3), 9);
    EXPECT_EQ(get(dst, 17, 16), 99);
    EXPECT_EQ(get(dst, 1, 12), 90);
    EXPECT_EQ(get(dst, 0, 0), 200);
    EXPECT_EQ(get(dst, 19, 19), 200);
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(Families, WarpQuadCorners, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "Perspective" : "Bilinear");
                         });

// A region two rows high is warped: with warp flag 0 the source region's
// two rows go onto a quadrangle two rows high, with flag 1 that quadrangle
// of the source goes onto a destination region two rows high; rows outside
// keep their fill.
struct TwoRowCase {
    const char* what;
    int warpFlag;
    int srcRow;   // first row of the source region
};

void PrintTo(const TwoRowCase& k, std::ostream* os) { *os << k.what; }

class WarpTwoRows : public VekTest, public ::testing::WithParamInterface<TwoRowCase> {};

TEST_P(WarpTwoRows, PerspectiveQuadCopiesTheRows)
{
    const TwoRowCase& k = GetParam();
    VekImage* src = columns(8, 8);
    VekImage* dst = filled(1, 0, U8, 8, 8, 200);
    VekROI rs = {0, 0, k.srcRow, 8, 2}, rd = {0, 0, 0, 8, 2};
    if (k.warpFlag == 0) src->roi = &rs;
    else dst->roi = &rd;
    const double r0 = k.warpFlag == 0 ? 0 : k.srcRow;
    const double q[4][2] = {{0, r0}, {7, r0}, {7, r0 + 1}, {0, r0 + 1}};
    vekWarpPerspectiveQ(src, dst, q, k.warpFlag, VEK_INTER_NN);
    EXPECT_EQ(vekGetErrStatus(), 0);
    src->roi = dst->roi = nullptr;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            EXPECT_EQ(get(dst, x, y), y < 2 ? x + 100 * (k.srcRow + y) : 200)
                << k.what << " at " << x << "," << y;
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(Flags, WarpTwoRows,
                         ::testing::Values(TwoRowCase{"source region onto the quadrangle", 0, 1},
                                           TwoRowCase{"quadrangle onto the destination region", 1,
                                                      1}));

using WarpChannels = VekTest;

// Without a channel of interest the alpha channel keeps its values; with
// one, only that channel is written.
TEST_F(WarpChannels, AlphaAndChannelOfInterestKeepTheirValues)
{
    VekImage* src = filled(4, 4, U8, 8, 8, 50);
    VekImage* dst = filled(4, 4, U8, 8, 8, 2);
    const double c[2][3] = {{1, 0, 0}, {0, 1, 0}};
    vekWarpAffine(src, dst, c, VEK_INTER_LINEAR);
    EXPECT_EQ(get(dst, 3, 3, 0), 50);
    EXPECT_EQ(get(dst, 3, 3, 2), 50);
    EXPECT_EQ(get(dst, 3, 3, 3), 2);
    VekROI roi = {2, 0, 0, 8, 8};
    VekImage* one = filled(4, 4, U8, 8, 8, 2);
    one->roi = &roi;
    src->roi = &roi;
    vekWarpAffine(src, one, c, VEK_INTER_NN);
    EXPECT_EQ(get(one, 3, 3, 0), 2);
    EXPECT_EQ(get(one, 3, 3, 1), 50);
    EXPECT_EQ(vekGetErrStatus(), 0);
    one->roi = nullptr;
    src->roi = nullptr;
    release({src, dst, one});
}

struct RefusalCase {
    const char* what;
    int (*call)(VekImage* src, VekImage* dst);
};

void PrintTo(const RefusalCase& k, std::ostream* os) { *os << k.what; }

class WarpRefused : public VekTest, public ::testing::WithParamInterface<RefusalCase> {};

// Each call is refused with -5 and writes nothing.
TEST_P(WarpRefused, RefusesAndLeavesTheDestination)
{
    VekImage* src = filled(1, 0, U8, 8, 8, 50);
    VekImage* dst = filled(1, 0, U8, 8, 8, 2);
    const std::vector<char> before(dst->imageData, dst->imageData + dst->imageSize);
    int expected = GetParam().call(src, dst);
    EXPECT_EQ(vekGetErrStatus(), expected) << GetParam().what;
    EXPECT_EQ(std::memcmp(dst->imageData, before.data(), dst->imageSize), 0) << GetParam().what;
    release({src, dst});
}

const double kIdentity[2][3] = {{1, 0, 0}, {0, 1, 0}};

INSTANTIATE_TEST_SUITE_P(
    Calls, WarpRefused,
    ::testing::Values(
        RefusalCase{"singular affine", [](VekImage* s, VekImage* d) {
            const double c[2][3] = {{1, 2, 0}, {2, 4, 0}};
            vekWarpAffine(s, d, c, 0);
            return -5;
        }},
        RefusalCase{"shear 1 and 1", [](VekImage* s, VekImage* d) {
            vekShear(s, d, 1.0, 1.0, 0, 0, 0);
            return -5;
        }},
        RefusalCase{"source region 1 x 1", [](VekImage* s, VekImage* d) {
            static VekROI roi = {0, 2, 2, 1, 1};
            s->roi = &roi;
            vekWarpAffine(s, d, kIdentity, 0);
            s->roi = nullptr;
            return -5;
        }},
        RefusalCase{"origins differ", [](VekImage* s, VekImage* d) {
            d->origin = VEK_ORIGIN_BL;
            vekWarpAffine(s, d, kIdentity, 0);
            d->origin = VEK_ORIGIN_TL;
            return -5;
        }},
        RefusalCase{"depth 8s", [](VekImage* s, VekImage* d) {
            s->depth = d->depth = VEK_DEPTH_8S;
            vekRotate(s, d, 0, 0, 0, 1);
            s->depth = d->depth = VEK_DEPTH_8U;
            return -5;
        }},
        RefusalCase{"bilinear coefficients that fold the region", [](VekImage* s, VekImage* d) {
            const double c[2][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}};
            vekWarpBilinear(s, d, c, 0, 1);
            return -5;
        }},
        RefusalCase{"singular perspective coefficients", [](VekImage* s, VekImage* d) {
            const double c[3][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}};
            vekWarpPerspective(s, d, c, 0, 1);
            return -5;
        }},
        RefusalCase{"singular affine-form perspective", [](VekImage* s, VekImage* d) {
            const double c[3][3] = {{1, 2, 0}, {2, 4, 0}, {0, 0, 1}};
            vekWarpPerspective(s, d, c, 0, 1);
            return -5;
        }},
        RefusalCase{"singular perspective, warp flag 1", [](VekImage* s, VekImage* d) {
            const double c[3][3] = {{1, 0, 0}, {0, 1, 0}, {1, 0, 0}};
            vekWarpPerspective(s, d, c, 1, 0);
            return -5;
        }},
        RefusalCase{"interpolation 5", [](VekImage* s, VekImage* d) {
            vekWarpAffine(s, d, kIdentity, 5);
            return -5;
        }},
        RefusalCase{"nonconvex quadrangle", [](VekImage* s, VekImage* d) {
            const double q[4][2] = {{0, 0}, {7, 0}, {1, 1}, {0, 7}};
            vekWarpBilinearQ(s, d, q, 1, 0);
            return -5;
        }},
        RefusalCase{"quadrangle of zero area", [](VekImage* s, VekImage* d) {
            const double q[4][2] = {{0, 0}, {3, 3}, {6, 6}, {1, 1}};
            vekWarpPerspectiveQ(s, d, q, 1, 0);
            return -5;
        }},
        RefusalCase{"warp flag 2", [](VekImage* s, VekImage* d) {
            const double cp[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
            vekWarpPerspective(s, d, cp, 2, 0);
            return -5;
        }},
        // Both images read as 2 channels of 4 pixels (the rows of 8 bytes
        // hold them); one channel each is not alpha, so only the place of
        // the alpha channel is wrong.
        RefusalCase{"alpha channel first in the source", [](VekImage* s, VekImage* d) {
            s->nChannels = d->nChannels = 2;
            s->width = d->width = 4;
            s->alphaChannel = 1;
            d->alphaChannel = 2;
            vekWarpAffine(s, d, kIdentity, 0);
            s->nChannels = d->nChannels = 1;
            s->width = d->width = 8;
            s->alphaChannel = d->alphaChannel = 0;
            return -5;
        }},
        RefusalCase{"alpha channel first in the destination", [](VekImage* s, VekImage* d) {
            s->nChannels = d->nChannels = 2;
            s->width = d->width = 4;
            s->alphaChannel = 2;
            d->alphaChannel = 1;
            const double cp[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
            vekWarpPerspective(s, d, cp, 0, 0);
            s->nChannels = d->nChannels = 1;
            s->width = d->width = 8;
            s->alphaChannel = d->alphaChannel = 0;
            return -5;
        }}));

// A rotation about the image's centre by a quarter turn, with the shifts of
// vekGetRotateShift, gives the same image whether the source, the
// destination or both are tiled; the tile sides do not divide the image.
struct TiledTurnCase {
    int depth, order, side, interpolate;
    double angle;
};

void PrintTo(const TiledTurnCase& k, std::ostream* os)
{
    *os << "depth " << (k.depth & 0xFF) << (k.order == P ? " pixel" : " plane") << " tiles "
        << k.side << " interpolation " << k.interpolate << " angle " << k.angle;
}

class WarpRotateTiled : public VekTest, public ::testing::WithParamInterface<TiledTurnCase> {};

TEST_P(WarpRotateTiled, EqualsThePlainRotation)
{
    const TiledTurnCase& k = GetParam();
    const int w = 37, h = 37, channels = k.depth == U1 ? 1 : 3;
    VekImage* src = image(channels, 0, k.depth, k.order, TL, 4, w, h);
    fill(src);
    double xs = 0, ys = 0;
    vekGetRotateShift(w / 2, h / 2, k.angle, &xs, &ys);
    VekImage* plain = image(channels, 0, k.depth, k.order, TL, 4, w, h);
    vekRotate(src, plain, k.angle, xs, ys, k.interpolate);
    ASSERT_EQ(vekGetErrStatus(), 0);
    for (int tiling = 1; tiling <= 3; tiling++) {   // source, destination, both
        VekImage* out = image(channels, 0, k.depth, k.order, TL, 4, w, h);
        {
            TileStore ts(src, k.side, k.side), td(out, k.side, k.side);
            vekRotate(tiling & 1 ? ts.tiled() : src, tiling & 2 ? td.tiled() : out, k.angle, xs,
                      ys, k.interpolate);
            EXPECT_EQ(vekGetErrStatus(), 0);
            EXPECT_EQ(ts.open(), 0);
            EXPECT_EQ(td.open(), 0);
            if (tiling & 2) td.flush();
        }
        int differ = 0;
        for (int c = 0; c < channels; c++)
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) differ += get(out, x, y, c) != get(plain, x, y, c);
        EXPECT_EQ(differ, 0) << "tiling " << tiling;
        release({out});
    }
    release({src, plain});
}

std::vector<TiledTurnCase> tiledTurnCases()
{
    std::vector<TiledTurnCase> cases;
    const int depths[4] = {U1, U8, U16, F32};
    for (int depth : depths)
        for (int order : {P, L}) {
            if (depth == U1 && order == L) continue;
            for (int side : {8, 16, 24})
                for (int interpolate = 0; interpolate < 3; interpolate++)
                    for (double angle : {90.0, 180.0, 270.0})
                        cases.push_back({depth, order, side, interpolate, angle});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Tilings, WarpRotateTiled, ::testing::ValuesIn(tiledTurnCases()));

// A tiled source of up to 4 channels is copied whole before sampling.
// Nothing bounds a tiled image's sides, so 4 channels of 32f over 2^30 x
// 2^30 make a copy of 2^64 bytes, a count that wraps to 0: the warp refuses
// it as a copy past memory, before it asks for a tile, and leaves the
// destination.
TEST_F(WarpChannels, TiledSourcePastWhatMemoryHoldsIsRefused)
{
    VekImage* src = unboundedTiled(4, F32, L, 1 << 30, 1 << 30);
    ASSERT_NE(nullptr, src);
    VekImage* dst = image(4, 0, F32, L, TL, 8, 8, 8);
    ASSERT_NE(nullptr, dst);
    const std::vector<char> before(dst->imageData, dst->imageData + dst->imageSize);
    vekWarpAffine(src, dst, kIdentity, 0);
    EXPECT_EQ(-4, vekGetErrStatus());
    EXPECT_EQ(0, std::memcmp(dst->imageData, before.data(), dst->imageSize));
    vekDeallocate(src, VEK_IMAGE_HEADER | VEK_IMAGE_TILE);
    release({dst});
}

} // namespace

}  // namespace vek_warp_test
