// The colour-model conversions: colours worked out by hand from the
// conversion formulas, where R and B lie, the calls the library refuses, the
// one mix of data orders it takes, and regions, channels of interest, masks
// and tiles.
//
// Integer values are the formulas in double precision truncated toward zero
// and saturated; each is expected exactly, so an offset or a hue scale that
// is wrong by one unit shows.  (Rows keep away from results that fall on a
// whole number through inexact constants, where the order of the products
// could move the truncation.)  32f values are expected within 1e-5.
#include <gtest/gtest.h>

#include <cctype>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "vek.h"
#include "vek_testimg.h"
#include "vek_colourwhole.h"

namespace vek_colour_test {

namespace {

using namespace testimg;

typedef void (*Conversion)(const VekImage*, VekImage*);

class Colour : public VekTest {};

const double O = 2147483648.0;   // 2^31: the 32s values of the rows below
const int BIG = 2147483647;

VekImage* colourImage(int depth, int order, const char* seq, int width, int height,
                      int origin = TL, int nChannels = 3)
{
    return image(nChannels, 0, depth, order, origin, 4, width, height, seq);
}

// A test name from a row's text: letters and digits kept, the rest '_'.
std::string nameOf(const char* what)
{
    std::string name(what);
    for (char& ch : name)
        if (!std::isalnum((unsigned char)ch)) ch = '_';
    return name;
}

void fillWith(VekImage* img, const double* v)
{
    for (int y = 0; y < img->height; y++)
        for (int x = 0; x < img->width; x++)
            for (int c = 0; c < img->nChannels; c++) put(img, x, y, c, v[c]);
}

// ---- Values ---------------------------------------------------------------------
// in and want are channel values 0, 1, 2 as stored; seq is the RGB side's
// channelSeq ("BGR" rows hold B in channel 0).  The other side's channelSeq
// is "zzz", which the library must not read.

struct ValueCase {
    const char* what;
    Conversion fn;
    bool toRgb;
    int depth;
    const char* seq;
    double in[3];
    double want[3];
};

void PrintTo(const ValueCase& k, std::ostream* os)
{
    *os << k.what << " toRgb " << k.toRgb << " depth " << k.depth;
}

const ValueCase kValues[] = {
    // HSV: hue on the scale 0..M for 360 degrees, S = delta / max.
    {"hsv8 red", vekRGB2HSV, false, U8, "RGB", {255, 0, 0}, {0, 255, 255}},
    {"hsv8 green", vekRGB2HSV, false, U8, "RGB", {0, 255, 0}, {85, 255, 255}},
    {"hsv8 blue", vekRGB2HSV, false, U8, "RGB", {0, 0, 255}, {170, 255, 255}},
    {"hsv8 brown", vekRGB2HSV, false, U8, "RGB", {100, 50, 25}, {14, 191, 100}},
    {"hsv8 brown BGR", vekRGB2HSV, false, U8, "BGR", {25, 50, 100}, {14, 191, 100}},
    {"hsv8 grey", vekRGB2HSV, false, U8, "RGB", {128, 128, 128}, {0, 0, 128}},
    {"hsv8 black", vekRGB2HSV, false, U8, "RGB", {0, 0, 0}, {0, 0, 0}},
    {"hsv16 orange", vekRGB2HSV, false, U16, "RGB", {65535, 32768, 0}, {5461, 65535, 65535}},
    {"hsv16 magenta bar", vekRGB2HSV, false, U16, "RGB", {60415, 4096, 60415},
     {54612, 61091, 60415}},
    {"hsv32 red", vekRGB2HSV, false, S32, "RGB", {BIG, -O, -O}, {-O, BIG, BIG}},
    {"hsv32 black is zero intensity", vekRGB2HSV, false, S32, "RGB", {-O, -O, -O},
     {-O, -O, -O}},
    {"hsv32 blue-green", vekRGB2HSV, false, S32, "RGB", {0, 1e9, -1e9},
     {-1073741824, 581659868, 1e9}},
    {"rgb from hsv8 green", vekHSV2RGB, true, U8, "RGB", {85, 255, 255}, {0, 255, 0}},
    {"rgb from hsv8 brown", vekHSV2RGB, true, U8, "RGB", {14, 191, 100}, {100, 49, 25}},
    {"rgb from hsv8 brown BGR", vekHSV2RGB, true, U8, "BGR", {14, 191, 100}, {25, 49, 100}},
    {"rgb from hsv8 hue 255 is 0", vekHSV2RGB, true, U8, "RGB", {255, 200, 100},
     {100, 21, 21}},
    {"rgb from hsv8 grey", vekHSV2RGB, true, U8, "RGB", {77, 0, 90}, {90, 90, 90}},
    {"rgb from hsv16", vekHSV2RGB, true, U16, "RGB", {20000, 40000, 50000},
     {24636, 50000, 19481}},
    {"rgb from hsv32 grey", vekHSV2RGB, true, S32, "RGB", {0, -O, 1000}, {1000, 1000, 1000}},
    {"rgb from hsv32", vekHSV2RGB, true, S32, "RGB", {-1e9, 5e8, 1.5e9},
     {144199736, 1.5e9, -748364807}},
    // HLS: channels H, L, S; S over 2M - sum above M / 2.
    {"hls8 red", vekRGB2HLS, false, U8, "RGB", {255, 0, 0}, {0, 127, 255}},
    {"hls8 brown", vekRGB2HLS, false, U8, "RGB", {100, 50, 24}, {14, 62, 156}},
    {"hls8 light blue", vekRGB2HLS, false, U8, "RGB", {200, 220, 240}, {148, 220, 145}},
    {"hls16 magenta bar", vekRGB2HLS, false, U16, "RGB", {60415, 4096, 60415},
     {54612, 32255, 57212}},
    {"hls32 red bar", vekRGB2HLS, false, S32, "RGB", {1811939327, -1879048193, -1879048193},
     {-O, -33554433, 1602090976}},
    {"rgb from hls8 red", vekHLS2RGB, true, U8, "RGB", {0, 127, 255}, {254, 0, 0}},
    {"rgb from hls8 brown", vekHLS2RGB, true, U8, "RGB", {14, 62, 153}, {99, 49, 24}},
    {"rgb from hls8", vekHLS2RGB, true, U8, "BGR", {150, 200, 100}, {221, 198, 178}},
    {"rgb from hls16", vekHLS2RGB, true, U16, "RGB", {30000, 20000, 50000},
     {4740, 35259, 27526}},
    {"rgb from hls32", vekHLS2RGB, true, S32, "RGB", {0, 0, 2e9},
     {-2073741823, 2073741820, 2073741823}},
    // XYZ: R always in channel 0; Z held at M, X and Y free.
    {"xyz8 white", vekRGB2XYZ, false, U8, "RGB", {255, 255, 255}, {242, 255, 255}},
    {"xyz8 magenta bar", vekRGB2XYZ, false, U8, "RGB", {235, 16, 235}, {145, 78, 229}},
    {"xyz8 ignores BGR", vekRGB2XYZ, false, U8, "BGR", {16, 16, 235}, {54, 31, 225}},
    {"xyz16 Z held at M", vekRGB2XYZ, false, U16, "RGB", {60000, 60000, 61000},
     {57207, 60072, 65535}},
    {"xyz16 green bar", vekRGB2XYZ, false, U16, "RGB", {4096, 60415, 4096},
     {24031, 44373, 11172}},
    {"xyz32 red bar", vekRGB2XYZ, false, S32, "RGB", {1811939327, -1879048193, -1879048193},
     {-369988683, -1094082186, -1783861919}},
    {"xyz32f red", vekRGB2XYZ, false, F32, "RGB", {1, 0, 0}, {0.412453, 0.212671, 0.019334}},
    {"xyz32f magenta bar", vekRGB2XYZ, false, F32, "RGB", {0.921875, 0.0625, 0.921875},
     {0.5689063125, 0.307284375, 0.901263609375}},
    {"rgb from xyz8", vekXYZ2RGB, true, U8, "RGB", {100, 50, 20}, {237, 0, 16}},
    {"rgb from xyz8 ignores BGR", vekXYZ2RGB, true, U8, "BGR", {20, 50, 100}, {0, 78, 96}},
    {"rgb from xyz16", vekXYZ2RGB, true, U16, "RGB", {30000, 20000, 10000},
     {61486, 8857, 8161}},
    {"rgb from xyz32", vekXYZ2RGB, true, S32, "RGB", {1e9, -5e8, 0},
     {BIG, -2018294084, -37931900}},
    {"rgb from xyz32 saturates", vekXYZ2RGB, true, S32, "RGB", {2e9, -2e9, -2e9},
     {BIG, -O, -1790841400}},
    {"rgb from xyz32f keeps negatives", vekXYZ2RGB, true, F32, "RGB",
     {0.921875, 0.0625, 0.921875}, {2.43165775, -0.7379739375, 1.013256390625}},
    // YUV: c = 127 (8u), 32767 (16u), 0 (32s, 32f); U and V held in 0..M.
    {"yuv8 red bar, V held", vekRGB2YUV, false, U8, "RGB", {235, 16, 16}, {81, 95, 255}},
    {"yuv8", vekRGB2YUV, false, U8, "RGB", {100, 150, 201}, {140, 156, 91}},
    {"yuv8 BGR", vekRGB2YUV, false, U8, "BGR", {235, 16, 16}, {40, 222, 105}},
    {"yuv16 red bar", vekRGB2YUV, false, U16, "RGB", {60415, 4096, 4096},
     {20935, 24544, 65535}},
    {"yuv16", vekRGB2YUV, false, U16, "RGB", {1001, 30000, 50003}, {23609, 45682, 12874}},
    {"yuv32 signed", vekRGB2YUV, false, S32, "RGB", {1811939327, -1879048193, -1879048193},
     {-775442924, -538884177, BIG}},
    {"yuv32", vekRGB2YUV, false, S32, "RGB", {-1879048193, -1879048193, -1e9},
     {-1778836698, 381506915, -87904819}},
    {"yuv32f", vekRGB2YUV, false, F32, "RGB", {0.921875, 0.0625, 0.0625},
     {0.319453125, -0.12546875, 0.530234375}},
    {"yuv32f, every product counts", vekRGB2YUV, false, F32, "RGB", {0.25, 0.75, 0.5},
     {0.572, -0.0355, -0.2835}},
    {"rgb from yuv8 grey", vekYUV2RGB, true, U8, "RGB", {100, 127, 127}, {100, 100, 100}},
    {"rgb from yuv8", vekYUV2RGB, true, U8, "RGB", {81, 95, 255}, {226, 19, 15}},
    {"rgb from yuv8 BGR", vekYUV2RGB, true, U8, "BGR", {150, 100, 200}, {94, 118, 232}},
    {"rgb from yuv16", vekYUV2RGB, true, U16, "RGB", {30000, 20000, 45000},
     {43895, 27980, 3941}},
    {"rgb from yuv32 black bar stays negative", vekYUV2RGB, true, S32, "RGB",
     {-1879048193, 0, 0}, {-1879048193, -1879048193, -1879048193}},
    {"rgb from yuv32 saturates", vekYUV2RGB, true, S32, "RGB", {2e9, 1e8, 2e8},
     {BIG, 1844750333, BIG}},
    {"rgb from yuv32", vekYUV2RGB, true, S32, "RGB", {-1e9, -1e8, -2e8},
     {-1227184036, -844750333, -1204110151}},
    {"rgb from yuv32f", vekYUV2RGB, true, F32, "RGB", {0.5, 0.1, -0.2},
     {0.2728159634, 0.57606585091, 0.7041101518}},
    // YCrCb: channels Y, Cb, Cr; c = 128 (8u), 32768 (16u), 0.5 (32f), 0 (32s).
    {"ycrcb8 red bar", vekRGB2YCrCb, false, U8, "RGB", {235, 16, 16}, {81, 91, 237}},
    {"ycrcb8", vekRGB2YCrCb, false, U8, "BGR", {200, 150, 100}, {140, 161, 98}},
    {"ycrcb16 red bar", vekRGB2YCrCb, false, U16, "RGB", {60415, 4096, 4096},
     {20935, 23264, 60927}},
    {"ycrcb16", vekRGB2YCrCb, false, U16, "RGB", {1001, 30000, 50003}, {23609, 47662, 16642}},
    {"ycrcb32", vekRGB2YCrCb, false, S32, "RGB", {1811939327, -1879048193, -1e9},
     {-675231430, -183278192, 1774016232}},
    {"ycrcb32f", vekRGB2YCrCb, false, F32, "RGB", {0.921875, 0.0625, 0.0625},
     {0.319453125, 0.3549925921875, 0.9296875}},
    {"ycrcb32f BGR, every product counts", vekRGB2YCrCb, false, F32, "BGR", {0.5, 0.75, 0.25},
     {0.572, 0.459368025, 0.2703281025}},
    {"rgb from ycrcb8", vekYCrCb2RGB, true, U8, "RGB", {81, 91, 237}, {233, 15, 15}},
    {"rgb from ycrcb8 BGR", vekYCrCb2RGB, true, U8, "BGR", {150, 100, 200}, {100, 108, 250}},
    {"rgb from ycrcb16", vekYCrCb2RGB, true, U16, "RGB", {30000, 20000, 45000},
     {47149, 25658, 7375}},
    {"rgb from ycrcb32", vekYCrCb2RGB, true, S32, "RGB", {-1e9, -1e8, -2e8},
     {-1280399999, -822759106, -1177200006}},
    {"rgb from ycrcb32 saturates", vekYCrCb2RGB, true, S32, "RGB", {2e9, 1e8, 2e8},
     {BIG, 1822759106, BIG}},
    {"rgb from ycrcb32f, 0 below", vekYCrCb2RGB, true, F32, "RGB", {0.1, 0.5, 0.0},
     {0, 0.457068158215, 0.1}},
    {"rgb from ycrcb32f", vekYCrCb2RGB, true, F32, "RGB", {0.6, 0.3, 0.7},
     {0.88039999983, 0.52599999627, 0.24559998679}},
    // LUV (32f): zero for Y <= 0.01, black for L <= 8.7.
    {"luv red bar", vekRGB2LUV, false, F32, "RGB", {0.921875, 0.0625, 0.0625},
     {56.611042904, 134.67543706, 29.050562297}},
    {"luv", vekRGB2LUV, false, F32, "BGR", {0.9, 0.6, 0.3},
     {79.491264867, -27.046489664, -39.243289975}},
    {"luv dark", vekRGB2LUV, false, F32, "RGB", {0.009, 0.009, 0.009}, {0, 0, 0}},
    {"rgb from luv", vekLUV2RGB, true, F32, "RGB", {50, 20, -30},
     {0.28797364114, 0.1410391871, 0.30591301884}},
    {"rgb from luv dark", vekLUV2RGB, true, F32, "RGB", {8.7, 10, 10}, {0, 0, 0}},
    // PhotoYCC (8u).
    {"rgb from ycc grey", vekYCC2RGB, true, U8, "RGB", {100, 156, 137}, {135, 135, 135}},
    {"rgb from ycc held", vekYCC2RGB, true, U8, "RGB", {200, 200, 100}, {204, 255, 255}},
    {"rgb from ycc", vekYCC2RGB, true, U8, "BGR", {80, 120, 160}, {28, 102, 150}},
};

class ColourValues : public Colour, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ColourValues, ConvertsAsTheFormulasSay)
{
    const ValueCase& k = GetParam();
    // 11 pixels a row: a group of eight that whole-row kernels take in
    // vector registers, and three left over.
    const int w = 11;
    for (int order : {P, L}) {
        VekImage* src = colourImage(k.depth, order, k.toRgb ? "zzz" : k.seq, w, 3);
        VekImage* dst = colourImage(k.depth, order, k.toRgb ? k.seq : "zzz", w, 3);
        ASSERT_TRUE(src && dst);
        fillWith(src, k.in);
        k.fn(src, dst);
        EXPECT_EQ(vekGetErrStatus(), 0);
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < w; x++)
                for (int c = 0; c < 3; c++) {
                    double got = get(dst, x, y, c);
                    if (k.depth == F32)
                        EXPECT_NEAR(got, k.want[c], 1e-5 * std::max(1.0, std::fabs(k.want[c])))
                            << k.what << " order " << order << " channel " << c;
                    else
                        EXPECT_EQ(got, k.want[c])
                            << k.what << " order " << order << " channel " << c;
                }
        release({src, dst});
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ColourValues, ::testing::ValuesIn(kValues),
                         [](const ::testing::TestParamInfo<ValueCase>& i) {
                             return nameOf(i.param.what);
                         });

// ---- Refused calls --------------------------------------------------------------

struct RefusedCase {
    const char* what;
    Conversion fn;
    int srcDepth, dstDepth;
    int srcChannels, dstChannels;
    int srcOrder, dstOrder;
    int srcOrigin, dstOrigin;
};

void PrintTo(const RefusedCase& k, std::ostream* os)
{
    *os << k.what << " srcDepth " << k.srcDepth << " dstDepth " << k.dstDepth
        << " srcChannels " << k.srcChannels << " dstChannels " << k.dstChannels
        << " srcOrder " << k.srcOrder << " dstOrder " << k.dstOrder << " srcOrigin "
        << k.srcOrigin << " dstOrigin " << k.dstOrigin;
}

const RefusedCase kRefused[] = {
    {"three channels, one", vekRGB2HSV, U16, U16, 3, 1, L, L, TL, TL},
    {"one channel, three", vekYCC2RGB, U8, U8, 1, 3, L, L, TL, TL},
    {"four channels", vekRGB2XYZ, U8, U8, 4, 4, P, P, TL, TL},
    {"plane into pixel", vekHSV2RGB, U16, U16, 3, 3, L, P, TL, TL},
    {"plane into pixel, yuv pair at 16u", vekYUV2RGB, U16, U16, 3, 3, L, P, TL, TL},
    {"pixel into plane, yuv pair at 16u", vekRGB2YUV, U16, U16, 3, 3, P, L, TL, TL},
    {"pixel into plane, inverse at 8u", vekYUV2RGB, U8, U8, 3, 3, P, L, TL, TL},
    {"plane into pixel, forward at 8u", vekRGB2YUV, U8, U8, 3, 3, L, P, TL, TL},
    {"pixel into plane, hsv at 8u", vekRGB2HSV, U8, U8, 3, 3, P, L, TL, TL},
    {"pixel into plane, ycrcb at 8u", vekRGB2YCrCb, U8, U8, 3, 3, P, L, TL, TL},
    {"origins differ", vekRGB2LUV, F32, F32, 3, 3, L, L, TL, BL},
    {"depths differ", vekYCrCb2RGB, U16, U8, 3, 3, L, L, TL, TL},
    {"hsv at 32f", vekRGB2HSV, F32, F32, 3, 3, P, P, TL, TL},
    {"hls at 32f", vekHLS2RGB, F32, F32, 3, 3, P, P, TL, TL},
    {"xyz at 8s", vekXYZ2RGB, S8, S8, 3, 3, P, P, TL, TL},
    {"yuv at 16s", vekRGB2YUV, S16, S16, 3, 3, P, P, TL, TL},
    {"luv at 8u", vekLUV2RGB, U8, U8, 3, 3, P, P, TL, TL},
    {"ycc at 16u", vekYCC2RGB, U16, U16, 3, 3, P, P, TL, TL},
    {"ycc at 32f", vekYCC2RGB, F32, F32, 3, 3, P, P, TL, TL},
};

class ColourRefused : public Colour, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(ColourRefused, RaisesAndLeavesTheDestination)
{
    const RefusedCase& k = GetParam();
    VekImage* src = image(k.srcChannels, 0, k.srcDepth, k.srcOrder, k.srcOrigin, 4, 4, 2, "RGB");
    VekImage* dst = image(k.dstChannels, 0, k.dstDepth, k.dstOrder, k.dstOrigin, 4, 4, 2, "RGB");
    ASSERT_TRUE(src && dst);
    fill(src);
    for (int c = 0; c < k.dstChannels; c++)
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 4; x++) put(dst, x, y, c, 7);
    k.fn(src, dst);
    EXPECT_LT(vekGetErrStatus(), 0) << k.what;
    for (int c = 0; c < k.dstChannels; c++)
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 4; x++) EXPECT_EQ(get(dst, x, y, c), 7) << k.what;
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(Table, ColourRefused, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<RefusedCase>& i) {
                             return nameOf(i.param.what);
                         });

// ---- The YUV pair between data orders ----------------------------------------------

TEST_F(Colour, YuvPairConvertsBetweenDataOrdersAt8u)
{
    struct Row {
        Conversion fn;
        int srcOrder, dstOrder;
        const char* srcSeq;
        const char* dstSeq;
    };
    const Row rows[] = {
        {vekRGB2YUV, P, L, "BGR", "YUV"},
        {vekYUV2RGB, L, P, "YUV", "BGR"},
    };
    for (const Row& r : rows) {
        VekImage* src = colourImage(U8, r.srcOrder, r.srcSeq, 13, 5);
        VekImage* mixed = colourImage(U8, r.dstOrder, r.dstSeq, 13, 5);
        VekImage* same = colourImage(U8, r.srcOrder, r.dstSeq, 13, 5);
        ASSERT_TRUE(src && mixed && same);
        fill(src);
        r.fn(src, mixed);
        r.fn(src, same);
        EXPECT_EQ(vekGetErrStatus(), 0);
        for (int y = 0; y < 5; y++)
            for (int x = 0; x < 13; x++)
                for (int c = 0; c < 3; c++)
                    ASSERT_EQ(get(mixed, x, y, c), get(same, x, y, c)) << x << "," << y << "," << c;
        release({src, mixed, same});
    }
}

// ---- Regions, channels of interest, masks, tiles --------------------------------------

TEST_F(Colour, RegionsPairPixelsFromTheirOwnOffsets)
{
    // The source is green but for its ROI, which is brown; the run is the
    // source ROI's 4 x 3 against the destination ROI cut to 5 x 6.
    const double green[3] = {0, 255, 0}, brown[3] = {100, 50, 25}, nine[3] = {9, 9, 9};
    VekImage* src = colourImage(U8, P, "RGB", 8, 6);
    VekImage* dst = colourImage(U8, P, "zzz", 8, 6);
    ASSERT_TRUE(src && dst);
    fillWith(src, green);
    for (int y = 2; y < 5; y++)
        for (int x = 1; x < 5; x++)
            for (int c = 0; c < 3; c++) put(src, x, y, c, brown[c]);
    fillWith(dst, nine);
    src->roi = vekCreateROI(0, 1, 2, 4, 3);
    dst->roi = vekCreateROI(0, 3, 0, 9, 9);
    vekRGB2HSV(src, dst);
    EXPECT_EQ(vekGetErrStatus(), 0);
    const double hsvBrown[3] = {14, 191, 100};
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 8; x++) {
            bool in = x >= 3 && x < 7 && y < 3;
            for (int c = 0; c < 3; c++)
                EXPECT_EQ(get(dst, x, y, c), in ? hsvBrown[c] : 9) << x << "," << y;
        }
    release({src, dst});
}

TEST_F(Colour, ChannelOfInterestAndMaskSelectWhatIsWritten)
{
    // 4 x 2 pixels; the destination's mask selects columns 1 and 2 of row
    // 0 and column 3 of row 1; its COI is channel 2 (S of HSV).
    VekImage* src = colourImage(U8, L, "RGB", 4, 2);
    VekImage* dst = colourImage(U8, L, "zzz", 4, 2);
    VekImage* mask = image(1, 0, U1, P, TL, 4, 4, 2);
    ASSERT_TRUE(src && dst && mask);
    const double brown[3] = {100, 50, 25};   // H 14, S 191, V 100
    fillWith(src, brown);
    const double nine[3] = {9, 9, 9};
    fillWith(dst, nine);
    put(mask, 1, 0, 0, 1);
    put(mask, 2, 0, 0, 1);
    put(mask, 3, 1, 0, 1);
    dst->maskROI = mask;
    dst->roi = vekCreateROI(2, 0, 0, 4, 2);
    vekRGB2HSV(src, dst);
    EXPECT_EQ(vekGetErrStatus(), 0);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 4; x++) {
            bool selected = (y == 0 && (x == 1 || x == 2)) || (y == 1 && x == 3);
            EXPECT_EQ(get(dst, x, y, 0), 9) << x << "," << y;
            EXPECT_EQ(get(dst, x, y, 1), selected ? 191 : 9) << x << "," << y;
            EXPECT_EQ(get(dst, x, y, 2), 9) << x << "," << y;
        }
    dst->maskROI = nullptr;
    release({src, dst, mask});
}

TEST_F(Colour, TiledImagesWithPartialEdgeTilesConvertAsPlainOnes)
{
    struct Row {
        Conversion fn;
        int depth, order, tw, th;
    };
    const Row rows[] = {
        {vekRGB2YCrCb, U16, P, 8, 8},
        {vekRGB2HLS, S32, L, 16, 8},
        {vekRGB2LUV, F32, P, 8, 16},
    };
    for (const Row& r : rows) {
        VekImage* src = colourImage(r.depth, r.order, "RGB", 21, 19);
        VekImage* plain = colourImage(r.depth, r.order, "zzz", 21, 19);
        VekImage* dst = colourImage(r.depth, r.order, "zzz", 21, 19);
        ASSERT_TRUE(src && plain && dst);
        fill(src);
        if (r.depth == F32)
            for (int c = 0; c < 3; c++)
                for (int y = 0; y < 19; y++)
                    for (int x = 0; x < 21; x++) put(src, x, y, c, (x * 3 + y * 5 + c * 7) % 17 / 16.0);
        r.fn(src, plain);
        {
            TileStore srcTiles(src, r.tw, r.th), dstTiles(dst, r.th, r.tw);
            r.fn(srcTiles.tiled(), dstTiles.tiled());
            EXPECT_EQ(vekGetErrStatus(), 0);
            EXPECT_EQ(srcTiles.open(), 0);
            EXPECT_EQ(dstTiles.open(), 0);
            dstTiles.flush();
        }
        for (int c = 0; c < 3; c++)
            for (int y = 0; y < 19; y++)
                for (int x = 0; x < 21; x++)
                    ASSERT_EQ(get(dst, x, y, c), get(plain, x, y, c)) << x << "," << y << "," << c;
        release({src, plain, dst});
    }
}

// ---- Whole rows against pixel by pixel -------------------------------------------
// 8u and 16u images written in all three channels are converted a row of
// pixels at a time; a channel of interest takes the per-pixel form.  Both
// must store the same values: the whole image is compared with the three
// channels converted one at a time, over layouts.

const Conversion kRowForms[] = {vekRGB2HSV, vekRGB2HLS, vekRGB2XYZ, vekRGB2YUV, vekRGB2YCrCb};
const char* const kRowFormNames[] = {"HSV", "HLS", "XYZ", "YUV", "YCrCb"};

// Random pixels mixed with the ones the kernels decide on: greys, ties for
// the largest channel, and the depth's edge values.
void fillRowFormPixels(VekImage* img, uint32_t seed)
{
    const double M = img->depth == U8 ? 255 : 65535;
    const double edges[] = {0, 1, std::floor(M / 2), std::ceil(M / 2), M - 1, M};
    uint32_t x = seed;
    auto draw = [&x](double n) {
        x = x * 1664525u + 1013904223u;
        return (double)((x >> 8) % (uint32_t)(n + 1));
    };
    for (int py = 0; py < img->height; py++)
        for (int px = 0; px < img->width; px++) {
            double v[3] = {draw(M), draw(M), draw(M)};
            switch ((px + py) % 4) {
            case 1: v[1] = v[2] = v[0]; break;
            case 2: v[(px / 4) % 3] = v[(px / 4 + 1) % 3] = std::max(v[0], std::max(v[1], v[2])); break;
            case 3: for (double& e : v) e = edges[(int)draw(5)]; break;
            }
            for (int c = 0; c < 3; c++) put(img, px, py, c, v[c]);
        }
}

struct RowFormCase {
    int depth, order;
    ColourWholeLayout layout;
};

void PrintTo(const RowFormCase& k, std::ostream* os)
{
    *os << "depth " << k.depth << " order " << k.order << " layout " << k.layout;
}

class ColourRowForm : public Colour, public ::testing::WithParamInterface<RowFormCase> {};

TEST_P(ColourRowForm, StoresWhatThePixelFormStores)
{
    const RowFormCase& rc = GetParam();
    const int w = 37, h = 23;
    for (int f = 0; f < 5; f++) {
        SCOPED_TRACE(kRowFormNames[f]);
        VekImage* src = colourImage(rc.depth, rc.order, "BGR", w, h);
        VekImage* whole = colourImage(rc.depth, rc.order, "zzz", w, h);
        VekImage* byChannel = colourImage(rc.depth, rc.order, "zzz", w, h);
        VekImage* mask = image(1, 0, U1, P, TL, 4, w, h);
        ASSERT_TRUE(src && whole && byChannel && mask);
        fillRowFormPixels(src, 17 + f);
        fill(whole);
        fill(byChannel);
        expectWholeAsByChannel(kRowForms[f], src, whole, byChannel, mask, rc.layout);
        release({src, whole, byChannel, mask});
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ColourRowForm,
                         ::testing::Values(RowFormCase{U8, P, kWholePlain}, RowFormCase{U8, L, kWholePlain},
                                           RowFormCase{U16, P, kWholePlain}, RowFormCase{U16, L, kWholePlain},
                                           RowFormCase{U8, P, kWholeRegion}, RowFormCase{U16, L, kWholeRegion},
                                           RowFormCase{U8, P, kWholeMask}, RowFormCase{U16, P, kWholeMask},
                                           RowFormCase{U8, P, kWholeTiles}, RowFormCase{U16, L, kWholeTiles}));

// Every 8u pixel, 2^24 of them, through both forms.  It takes about a
// minute, so it is not run by default: --gtest_also_run_disabled_tests.
TEST_F(Colour, DISABLED_RowFormStoresWhatThePixelFormStoresForEvery8uPixel)
{
    const int w = 4096, h = 4096;
    VekImage* src = every8uPixel();
    VekImage* whole = colourImage(U8, P, "zzz", w, h);
    VekImage* byChannel = colourImage(U8, P, "zzz", w, h);
    ASSERT_TRUE(src && whole && byChannel);
    for (int f = 0; f < 5; f++) {
        SCOPED_TRACE(kRowFormNames[f]);
        EXPECT_EQ(wholeDiffersFromByChannel(kRowForms[f], src, whole, byChannel), 0);
    }
    release({src, whole, byChannel});
}

}  // namespace

}  // namespace vek_colour_test
