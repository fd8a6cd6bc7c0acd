// The remap: where nearest and linear sampling read at the source's edges
// and at half-way fractions, the bounds on real coordinates, which channels
// move, where the maps are read, tiles, and the refused calls.
#include "vek_testimg.h"

#include <string>
#include <vector>

namespace vek_remap_test {

namespace {

using namespace testimg;

class Remap : public VekTest {};

// Both maps filled with one point.
void point(VekImage* xMap, VekImage* yMap, double x, double y)
{
    for (int r = 0; r < xMap->height; r++)
        for (int c = 0; c < xMap->width; c++) {
            put(xMap, c, r, 0, x);
            put(yMap, c, r, 0, y);
        }
}

// ---- Sampling -------------------------------------------------------------------

// A 6 x 4 8u source whose element (x, y) is row[x] + 20 y; every
// destination pixel reads the point (x, y).
struct SampleCase {
    const char* name;
    int interp;
    std::vector<double> row;
    float x, y;
    double expected;   // 7: the destination keeps its value
};

void PrintTo(const SampleCase& k, std::ostream* os)
{
    *os << k.name << " interp " << k.interp << " x " << k.x << " y " << k.y
        << " expected " << k.expected;
}

class RemapSample : public Remap, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(RemapSample, ReadsTheSourceWhereTheRulesSay)
{
    const SampleCase& k = GetParam();
    VekImage* src = image(1, U8, 6, 4);
    VekImage* dst = image(1, U8, 2, 2);
    VekImage* xMap = image(1, F32, 2, 2);
    VekImage* yMap = image(1, F32, 2, 2);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 6; x++) put(src, x, y, 0, k.row[x] + 20 * y);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 2; x++) put(dst, x, y, 0, 7);
    point(xMap, yMap, k.x, k.y);
    vekRemap(src, xMap, yMap, dst, k.interp);
    EXPECT_EQ(0, vekGetErrStatus());
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 2; x++) EXPECT_EQ(k.expected, get(dst, x, y)) << x << "," << y;
    release({src, dst, xMap, yMap});
}

const std::vector<double> kSteps = {10, 20, 30, 40, 50, 60};
const std::vector<double> kUneven = {10, 11, 40, 70, 100, 131};
const std::vector<double> kRamp = {10, 40, 70, 100, 130, 160};

INSTANTIATE_TEST_SUITE_P(
    Remap, RemapSample,
    ::testing::Values(
        // The float 0.4999999 lies just below a half; the bias takes it up.
        SampleCase{"nn_just_below_half", VEK_INTER_NN, kSteps, 0.4999999f, 0, 20},
        SampleCase{"nn_half", VEK_INTER_NN, kSteps, 0.5f, 0, 20},
        SampleCase{"nn_below_half", VEK_INTER_NN, kSteps, 0.49f, 0, 10},
        SampleCase{"nn_last_column_and_row", VEK_INTER_NN, kSteps, 5, 3, 120},
        // 10 + 0.4999999 rounds up with the bias, to 11.
        SampleCase{"linear_half_rounds_up", VEK_INTER_LINEAR, kUneven, 0.4999999f, 0, 11},
        SampleCase{"linear_half", VEK_INTER_LINEAR, kUneven, 0.5f, 0, 11},
        // Column width - 1 and row height - 1 interpolate from the block
        // before them with all the weight on the last one.
        SampleCase{"linear_last_column", VEK_INTER_LINEAR, kUneven, 5, 0, 131},
        SampleCase{"linear_last_row", VEK_INTER_LINEAR, kUneven, 0, 3, 70},
        SampleCase{"linear_inside", VEK_INTER_LINEAR, kUneven, 4.5f, 1.25f, 141},
        // A cubic reproduces a ramp, at the image's edge too.
        SampleCase{"cubic_edge_block", VEK_INTER_CUBIC, kRamp, 4.75f, 2.5f, 203},
        SampleCase{"cubic_first_block", VEK_INTER_CUBIC, kRamp, 0.25f, 0.25f, 23},
        // Points outside the source, tested on their real coordinates.
        SampleCase{"nn_past_last_column", VEK_INTER_NN, kSteps, 5.25f, 0, 7},
        SampleCase{"linear_before_first_column", VEK_INTER_LINEAR, kSteps, -0.25f, 0, 7},
        SampleCase{"cubic_past_last_row", VEK_INTER_CUBIC, kSteps, 1, 3.01f, 7}),
    [](const ::testing::TestParamInfo<SampleCase>& i) { return std::string(i.param.name); });

// 32f keeps the interpolated fraction; a 1u source is sampled by nearest
// neighbour under every interpolation.
TEST_F(Remap, FloatIsUnroundedAndBitsAreNearest)
{
    VekImage* src = image(1, F32, 4, 4);
    VekImage* dst = image(1, F32, 1, 1);
    VekImage* xMap = image(1, F32, 1, 1);
    VekImage* yMap = image(1, F32, 1, 1);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) put(src, x, y, 0, x * 3 + y);
    point(xMap, yMap, 1.25, 2.5);
    vekRemap(src, xMap, yMap, dst, VEK_INTER_LINEAR);
    EXPECT_DOUBLE_EQ(6.25, get(dst, 0, 0));

    // Only (1, 1) is set: nearest reads it at (0.6, 0.6), where a linear
    // value would be 0.36.
    VekImage* bits = image(1, 0, U1, L, TL, 4, 4, 4);
    VekImage* out = image(1, 0, U1, L, TL, 4, 1, 1);
    put(bits, 1, 1, 0, 1);
    for (int interp : {VEK_INTER_NN, VEK_INTER_LINEAR, VEK_INTER_CUBIC}) {
        put(out, 0, 0, 0, 0);
        point(xMap, yMap, 0.6, 0.6);
        vekRemap(bits, xMap, yMap, out, interp);
        EXPECT_EQ(1, get(out, 0, 0)) << interp;
    }
    EXPECT_EQ(0, vekGetErrStatus());
    release({src, dst, xMap, yMap, bits, out});
}

// ---- Channels -------------------------------------------------------------------

struct ChannelCase {
    const char* name;
    int srcChannels, srcAlpha, srcCoi;
    int dstChannels, dstAlpha, dstCoi;
    int order;
    std::vector<int> written;   // destination channels that change, 0-based
};

void PrintTo(const ChannelCase& k, std::ostream* os)
{
    *os << k.name << " srcChannels " << k.srcChannels << " srcAlpha " << k.srcAlpha
        << " srcCoi " << k.srcCoi << " dstChannels " << k.dstChannels << " dstAlpha "
        << k.dstAlpha << " dstCoi " << k.dstCoi << " order " << k.order;
}

class RemapChannels : public Remap, public ::testing::WithParamInterface<ChannelCase> {};

// An identity map: each written destination channel takes its paired
// source channel; the others keep their 7.
TEST_P(RemapChannels, PairsTheWalkedChannels)
{
    const ChannelCase& k = GetParam();
    VekROI* sroi = vekCreateROI(k.srcCoi, 0, 0, 5, 4);
    VekROI* droi = vekCreateROI(k.dstCoi, 0, 0, 5, 4);
    VekImage* src = image(k.srcChannels, k.srcAlpha, U16, k.order, TL, 4, 5, 4);
    VekImage* dst = image(k.dstChannels, k.dstAlpha, U16, k.order, TL, 4, 5, 4);
    VekImage* xMap = image(1, F32, 5, 4);
    VekImage* yMap = image(1, F32, 5, 4);
    src->roi = sroi;
    dst->roi = droi;
    fill(src);
    for (int c = 0; c < k.dstChannels; c++)
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 5; x++) put(dst, x, y, c, 7);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 5; x++) {
            put(xMap, x, y, 0, x);
            put(yMap, x, y, 0, y);
        }
    vekRemap(src, xMap, yMap, dst, VEK_INTER_LINEAR);
    EXPECT_EQ(0, vekGetErrStatus());
    std::vector<int> from;   // source channels in pairing order
    if (k.srcCoi) from.push_back(k.srcCoi - 1);
    else
        for (int c = 0; c < k.srcChannels - (k.srcAlpha ? 1 : 0); c++) from.push_back(c);
    for (int c = 0; c < k.dstChannels; c++) {
        int q = -1;
        for (size_t i = 0; i < k.written.size(); i++)
            if (k.written[i] == c) q = (int)i;
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 5; x++)
                EXPECT_EQ(q < 0 ? 7 : get(src, x, y, from[q]), get(dst, x, y, c))
                    << "channel " << c << " at " << x << "," << y;
    }
    release({src, dst, xMap, yMap});
}

INSTANTIATE_TEST_SUITE_P(
    Remap, RemapChannels,
    ::testing::Values(
        ChannelCase{"coi_onto_other_coi", 3, 0, 1, 3, 0, 2, L, {1}},
        ChannelCase{"coi_onto_other_coi_pixel", 3, 0, 2, 3, 0, 1, P, {0}},
        ChannelCase{"alpha_coi_onto_alpha_coi", 4, 4, 4, 3, 3, 3, P, {2}},
        ChannelCase{"three_with_alpha_into_two", 3, 3, 0, 2, 0, 0, L, {0, 1}},
        ChannelCase{"alpha_keeps_its_values", 4, 4, 0, 4, 4, 0, P, {0, 1, 2}}),
    [](const ::testing::TestParamInfo<ChannelCase>& i) { return std::string(i.param.name); });

// ---- Region ---------------------------------------------------------------------

// Destination pixel (dstX + j, dstY + i) reads map element (mapX + j,
// mapY + i); the region is the destination ROI cut to the map ROI's size.
TEST_F(Remap, ReadsTheMapsFromTheirRoi)
{
    VekImage* src = image(1, U8, 8, 8);
    VekImage* dst = image(1, U8, 8, 8);
    VekImage* xMap = image(1, F32, 8, 8);
    VekImage* yMap = image(1, F32, 8, 8);
    fill(src);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            put(dst, x, y, 0, 7);
            put(xMap, x, y, 0, 7 - x);   // a mirror of the map's own columns
            put(yMap, x, y, 0, y);
        }
    dst->roi = vekCreateROI(0, 1, 2, 5, 5);
    xMap->roi = vekCreateROI(0, 3, 1, 4, 3);
    yMap->roi = vekCreateROI(0, 3, 1, 4, 3);
    vekRemap(src, xMap, yMap, dst, VEK_INTER_NN);
    EXPECT_EQ(0, vekGetErrStatus());
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            int j = x - 1, i = y - 2;
            bool in = j >= 0 && j < 4 && i >= 0 && i < 3;
            double expected = in ? get(src, 7 - (3 + j), 1 + i) : 7;
            EXPECT_EQ(expected, get(dst, x, y)) << x << "," << y;
        }
    release({src, dst, xMap, yMap});
}

// ---- One sampling with the warps ------------------------------------------------

// The remap and the warps sample alike: maps that hold the points a
// backward bilinear warp reads (dyadic values, so a float holds them
// exactly) give the warp's stored values to the last bit, with and
// without a channel of interest (the warp's whole-pixel and per-channel
// paths).
struct WarpAlikeCase {
    const char* name;
    int depth, interp, coi;
};

void PrintTo(const WarpAlikeCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " interp " << k.interp << " coi " << k.coi;
}

class RemapWarpAlike : public Remap, public ::testing::WithParamInterface<WarpAlikeCase> {};

TEST_P(RemapWarpAlike, StoresTheBackwardWarpsValues)
{
    const WarpAlikeCase& k = GetParam();
    const int sw = 23, sh = 19, dw = 21, dh = 17;
    const double c[2][4] = {{1.0 / 256, 0.75, 0.125, 1.5}, {-1.0 / 512, 0.0625, 0.875, 0.25}};
    VekImage* src = image(3, k.depth, sw, sh);
    VekImage* byWarp = image(3, k.depth, dw, dh);
    VekImage* byRemap = image(3, k.depth, dw, dh);
    VekImage* xMap = image(1, F32, dw, dh);
    VekImage* yMap = image(1, F32, dw, dh);
    // Values that no cubic reproduces exactly (the common fill is linear).
    const double scale = k.depth == U16 ? 257 : k.depth == F32 ? 0.37 : 1;
    for (int q = 0; q < 3; q++)
        for (int y = 0; y < sh; y++)
            for (int x = 0; x < sw; x++)
                put(src, x, y, q, ((x * x * 31 + x * y * 7 + y * 17 + q * 53) % 251) * scale);
    for (int y = 0; y < dh; y++)
        for (int x = 0; x < dw; x++) {
            put(xMap, x, y, 0, ((c[0][1] * x + c[0][2] * y) + c[0][3]) + c[0][0] * x * y);
            put(yMap, x, y, 0, ((c[1][1] * x + c[1][2] * y) + c[1][3]) + c[1][0] * x * y);
            for (int q = 0; q < 3; q++) {
                put(byWarp, x, y, q, 7);
                put(byRemap, x, y, q, 7);
            }
        }
    if (k.coi) {
        src->roi = vekCreateROI(k.coi, 0, 0, sw, sh);
        byWarp->roi = vekCreateROI(k.coi, 0, 0, dw, dh);
        byRemap->roi = vekCreateROI(k.coi, 0, 0, dw, dh);
    }
    vekWarpBilinear(src, byWarp, c, 1, k.interp);
    vekRemap(src, xMap, yMap, byRemap, k.interp);
    EXPECT_EQ(0, vekGetErrStatus());
    for (int q = 0; q < 3; q++)
        for (int y = 0; y < dh; y++)
            for (int x = 0; x < dw; x++)
                ASSERT_EQ(get(byWarp, x, y, q), get(byRemap, x, y, q)) << q << " " << x << "," << y;
    release({src, byWarp, byRemap, xMap, yMap});
}

INSTANTIATE_TEST_SUITE_P(
    Remap, RemapWarpAlike,
    ::testing::Values(WarpAlikeCase{"u8_nearest", U8, VEK_INTER_NN, 0},
                      WarpAlikeCase{"u8_linear", U8, VEK_INTER_LINEAR, 0},
                      WarpAlikeCase{"u8_cubic", U8, VEK_INTER_CUBIC, 0},
                      WarpAlikeCase{"u16_cubic", U16, VEK_INTER_CUBIC, 0},
                      WarpAlikeCase{"f32_linear", F32, VEK_INTER_LINEAR, 0},
                      WarpAlikeCase{"f32_cubic", F32, VEK_INTER_CUBIC, 0},
                      WarpAlikeCase{"u8_cubic_coi", U8, VEK_INTER_CUBIC, 2},
                      WarpAlikeCase{"f32_cubic_coi", F32, VEK_INTER_CUBIC, 3}),
    [](const ::testing::TestParamInfo<WarpAlikeCase>& i) { return std::string(i.param.name); });

// ---- Tiles ----------------------------------------------------------------------

// Tiled source, destination and maps give exactly the plain result.
TEST_F(Remap, TiledEqualsPlain)
{
    for (int interp : {VEK_INTER_NN, VEK_INTER_LINEAR, VEK_INTER_CUBIC}) {
        VekImage* src = image(3, 0, U16, L, TL, 4, 37, 29);
        VekImage* plain = image(3, 0, U16, L, TL, 4, 31, 23);
        VekImage* tiledOut = image(3, 0, U16, L, TL, 4, 31, 23);
        VekImage* xMap = image(1, F32, 31, 23);
        VekImage* yMap = image(1, F32, 31, 23);
        fill(src);
        src->roi = vekCreateROI(0, 3, 2, 30, 25);
        for (int y = 0; y < 23; y++)
            for (int x = 0; x < 31; x++) {
                put(xMap, x, y, 0, 2 + (x * 37 + y * 11) % 320 / 10.0);
                put(yMap, x, y, 0, 1 + (x * 13 + y * 29) % 280 / 10.0);
            }
        vekRemap(src, xMap, yMap, plain, interp);
        {
            TileStore s(src, 8, 16), d(tiledOut, 16, 8), mx(xMap, 8, 8), my(yMap, 24, 8);
            s.tiled()->roi = src->roi;
            vekRemap(s.tiled(), mx.tiled(), my.tiled(), d.tiled(), interp);
            s.tiled()->roi = nullptr;
            EXPECT_EQ(0, s.open() + d.open() + mx.open() + my.open());
            d.flush();
        }
        EXPECT_EQ(0, vekGetErrStatus());
        for (int c = 0; c < 3; c++)
            for (int y = 0; y < 23; y++)
                for (int x = 0; x < 31; x++)
                    ASSERT_EQ(get(plain, x, y, c), get(tiledOut, x, y, c))
                        << interp << ": " << c << " " << x << "," << y;
        release({src, plain, tiledOut, xMap, yMap});
    }
}

// ---- Refusals -------------------------------------------------------------------

struct RemapRefusal {
    const char* name;
    int srcDepth, dstDepth, srcOrder, dstOrder;
    int mapDepth, mapChannels, mapAlpha;
    int dstChannels, dstAlpha;
    int interp;
};

void PrintTo(const RemapRefusal& k, std::ostream* os)
{
    *os << k.name << " srcDepth " << k.srcDepth << " dstDepth " << k.dstDepth
        << " srcOrder " << k.srcOrder << " dstOrder " << k.dstOrder << " mapDepth "
        << k.mapDepth << " mapChannels " << k.mapChannels << " mapAlpha " << k.mapAlpha
        << " dstChannels " << k.dstChannels << " dstAlpha " << k.dstAlpha << " interp "
        << k.interp;
}

class RemapRefused : public Remap, public ::testing::WithParamInterface<RemapRefusal> {};

TEST_P(RemapRefused, SetsANegativeStatusAndWritesNothing)
{
    const RemapRefusal& k = GetParam();
    VekImage* src = image(3, 0, k.srcDepth, k.srcOrder, TL, 4, 6, 6);
    VekImage* dst = image(k.dstChannels, k.dstAlpha, k.dstDepth, k.dstOrder, TL, 4, 6, 6);
    VekImage* xMap = image(k.mapChannels, 0, k.mapDepth, P, TL, 4, 6, 6);
    xMap->alphaChannel = k.mapAlpha;   // a one-channel map that claims an alpha channel
    VekImage* yMap = image(1, 0, F32, P, TL, 4, 6, 6);
    for (int c = 0; c < k.dstChannels; c++)
        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 6; x++) put(dst, x, y, c, 7);
    vekRemap(src, xMap, yMap, dst, k.interp);
    EXPECT_LT(vekGetErrStatus(), 0);
    for (int c = 0; c < k.dstChannels; c++)
        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 6; x++) ASSERT_EQ(7, get(dst, x, y, c));
    release({src, dst, xMap, yMap});
}

INSTANTIATE_TEST_SUITE_P(
    Remap, RemapRefused,
    ::testing::Values(
        RemapRefusal{"depths_differ", U8, U16, L, L, F32, 1, 0, 3, 0, 1},
        RemapRefusal{"orders_differ", U8, U8, L, P, F32, 1, 0, 3, 0, 1},
        RemapRefusal{"both_8s", S8, S8, L, L, F32, 1, 0, 3, 0, 1},
        RemapRefusal{"map_8u", U8, U8, L, L, U8, 1, 0, 3, 0, 1},
        RemapRefusal{"map_three_channels", U8, U8, L, L, F32, 3, 0, 3, 0, 1},
        RemapRefusal{"map_alpha", U8, U8, L, L, F32, 1, 1, 3, 0, 1},
        RemapRefusal{"interp_minus_one", U8, U8, L, L, F32, 1, 0, 3, 0, -1},
        RemapRefusal{"interp_super_sampling", U8, U8, L, L, F32, 1, 0, 3, 0, 3},
        RemapRefusal{"channel_counts_differ", U8, U8, L, L, F32, 1, 0, 2, 0, 1},
        RemapRefusal{"alpha_not_last", U8, U8, L, L, F32, 1, 0, 4, 1, 1}),
    [](const ::testing::TestParamInfo<RemapRefusal>& i) { return std::string(i.param.name); });

} // namespace

}  // namespace vek_remap_test
