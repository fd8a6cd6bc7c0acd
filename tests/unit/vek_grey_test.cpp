// Colour to grey, grey to colour and the floating-point colour twist: the
// value of one pixel by the rules of vek.h (which channel is red, depths,
// saturation at both ends, 1u), the alpha channel, the destination's mask,
// in place, and the calls each function refuses.
#include "vek_testimg.h"

#include <ostream>

namespace vek_grey_test {

namespace {

using namespace testimg;

// A fourth channel is always declared as the alpha channel, and three channels carry none (0). The
// tests count on the zero fill, because they check pixels and channels they never set.
VekImage* colour(int nChannels, int depth, const char* seq, int order = P, int w = 3, int h = 2)
{
    // vekAllocateImage fills with zeros, which are also 0.0f in 32f.
    return image(nChannels, nChannels == 4 ? 4 : 0, depth, order, TL, 4, w, h, seq);
}

// ---- Colour to grey ----------------------------------------------------------

struct ToGreyCase {
    // Printed by PrintTo as the row's description when a case is reported.
    const char* what;
    int srcDepth, dstDepth, nChannels;
    const char* seq;
    // Values by channel index, not by colour, so seq decides which weight applies. With "BGR", c0
    // = 100 is blue: 114 * 100 / 1000 = 11.4, which gives 11.
    double c0, c1, c2;
    // The weighted sum after truncation and saturation. For 1000, 2000, 3000 in RGB it is (299000
    // + 1174000 + 342000) / 1000 = 1815.
    double expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the text in place of
// the raw bytes of the struct.
void PrintTo(const ToGreyCase& c, std::ostream* os) { *os << c.what; }

// (299 R + 587 G + 114 B) / 1000, truncated.
const ToGreyCase kToGrey[] = {
    {"RGB: red in channel 0", U8, U8, 3, "RGB", 100, 0, 0, 29},
    {"BGR: red in channel 2", U8, U8, 3, "BGR", 100, 0, 0, 11},
    {"green", U8, U8, 3, "BGR", 0, 100, 0, 58},
    {"white 8u", U8, U8, 4, "RGBA", 255, 255, 255, 255},
    {"16u keeps its value", U16, U16, 3, "RGB", 1000, 2000, 3000, 1815},
    {"32s keeps its sign", S32, S32, 3, "RGB", -1000, -2000, -3000, -1815},
    {"8u into 16u", U8, U16, 3, "RGB", 200, 200, 200, 200},
    {"16u into 8u saturates high", U16, U8, 3, "RGB", 1000, 1000, 1000, 255},
    {"32s into 8u saturates low", S32, U8, 3, "RGB", -5, -5, -5, 0},
    {"32s into 16u saturates high", S32, U16, 3, "RGB", 70000, 70000, 70000, 65535},
    {"1u below half of 8u", U8, U1, 3, "RGB", 127, 128, 128, 0},
    {"1u from half of 8u", U8, U1, 3, "RGB", 128, 128, 128, 1},
    {"1u from half of 16u", U16, U1, 3, "RGB", 32768, 32768, 32768, 1},
    {"1u below 0 of 32s", S32, U1, 3, "RGB", -1, -1, -1, 0},
    {"1u from 0 of 32s", S32, U1, 3, "RGB", 0, 0, 0, 1},
};

class ToGrey : public VekTest, public ::testing::WithParamInterface<ToGreyCase> {};

TEST_P(ToGrey, WeightedSumBroughtToTheDestinationDepth)
{
    const ToGreyCase& k = GetParam();
    // The same pixel is converted from interleaved and from planar data, and the result may not
    // depend on the layout.
    for (int order : {P, L}) {
        VekImage* src = colour(k.nChannels, k.srcDepth, k.seq, order);
        VekImage* dst = image(1, k.dstDepth, 3, 2);
        // (2, 1) is the last pixel of the 3 x 2 image, so a wrong row step or a run that stops
        // early shows up here.
        put(src, 2, 1, 0, k.c0);
        put(src, 2, 1, 1, k.c1);
        put(src, 2, 1, 2, k.c2);
        if (k.nChannels == 4) put(src, 2, 1, 3, 255);   // not read
        vekColorToGray(src, dst);
        EXPECT_EQ(vekGetErrStatus(), 0);
        // The 1u rows test the threshold on the weighted sum, not on single channels: 127, 128,
        // 128 gives 127701 / 1000 = 127, below 128, so the bit stays clear.
        EXPECT_EQ(get(dst, 2, 1), k.expected) << (order == P ? "pixel" : "plane");
        // The source is zero at this pixel. Zero is the threshold of signed 32s, so a 1u
        // destination gets 1 there, while for 8u and 16u it lies below half the range and gives 0.
        EXPECT_EQ(get(dst, 0, 0), k.dstDepth == U1 && k.srcDepth == S32 ? 1 : 0);
        release({src, dst});
    }
}

// The TEST_P body runs only through this instantiation, once for each row of the table.
INSTANTIATE_TEST_SUITE_P(Cases, ToGrey, ::testing::ValuesIn(kToGrey));

// ---- Grey to colour ----------------------------------------------------------

struct ToColourCase {
    const char* what;
    int srcDepth, nChannels;
    const char* seq;
    double grey;
    // The fractions go by colour, while c0 to c2 below go by channel index. In the BGR row fb =
    // 0.1 therefore lands in channel 0 (100 * 0.1 = 10) and fr = 0.5 in channel 2 (50).
    float fr, fg, fb;
    double c0, c1, c2;
};

void PrintTo(const ToColourCase& c, std::ostream* os) { *os << c.what; }

// Products are cut, not rounded: a set 1u pixel counts as 255, and 255 * 0.5 = 127.5 is expected
// as 127. Products beyond the depth stop at its ends, as 200 * 2 = 400 does at 255.
const ToColourCase kToColour[] = {
    {"RGB: red in channel 0", U8, 3, "RGB", 100, 0.5f, 0.25f, 0.1f, 50, 25, 10},
    {"BGR: red in channel 2", U8, 3, "BGR", 100, 0.5f, 0.25f, 0.1f, 10, 25, 50},
    {"AC4", U8, 4, "RGBA", 100, 1.0f, 0.0f, 0.33f, 100, 0, 33},
    {"8u saturates high", U8, 3, "RGB", 200, 2.0f, 1.0f, 1.5f, 255, 200, 255},
    {"8u saturates low", U8, 3, "RGB", 200, -1.0f, 0.0f, 0.5f, 0, 0, 100},
    {"16u", U16, 3, "RGB", 60000, 0.5f, 2.0f, 0.0f, 30000, 65535, 0},
    {"32s keeps the sign", S32, 3, "RGB", -1000, 0.5f, 1.0f, -2.0f, -500, -1000, 2000},
    {"1u set counts as 255", U1, 3, "RGB", 1, 0.5f, 1.0f, 0.1f, 127, 255, 25},
    {"1u clear counts as 0", U1, 3, "RGB", 0, 0.5f, 1.0f, 0.1f, 0, 0, 0},
};

class ToColour : public VekTest, public ::testing::WithParamInterface<ToColourCase> {};

TEST_P(ToColour, GreyTimesEachFraction)
{
    const ToColourCase& k = GetParam();
    // A 1u source is paired with an 8u destination; the other depths are paired with themselves.
    // Other pairs, such as 1u into 16u, are in kRefusals.
    const int dstDepth = k.srcDepth == U1 ? U8 : k.srcDepth;
    for (int order : {P, L}) {
        VekImage* src = image(1, k.srcDepth, 3, 2);
        VekImage* dst = colour(k.nChannels, dstDepth, k.seq, order);
        put(src, 2, 1, 0, k.grey);
        // 77 differs from the zero fill and from the three colour results of the 4-channel row, so
        // both clearing the alpha channel and writing a colour to it would be noticed.
        if (k.nChannels == 4) put(dst, 2, 1, 3, 77);    // keeps its value
        vekGrayToColor(src, dst, k.fr, k.fg, k.fb);
        EXPECT_EQ(vekGetErrStatus(), 0);
        EXPECT_EQ(get(dst, 2, 1, 0), k.c0);
        EXPECT_EQ(get(dst, 2, 1, 1), k.c1);
        EXPECT_EQ(get(dst, 2, 1, 2), k.c2);
        if (k.nChannels == 4) {
            EXPECT_EQ(get(dst, 2, 1, 3), 77);
        }
        release({src, dst});
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ToColour, ::testing::ValuesIn(kToColour));

// The destination's mask selects, from the common extent of the ROIs.
TEST_F(VekTest, GreyPairWritesWhereTheDestinationsMaskSelects)
{
    VekImage* src = image(1, U8, 4, 3);
    VekImage* dst = colour(3, U8, "RGB", P, 4, 3);
    fill(src);
    dst->maskROI = image(1, U1, 4, 3);
    // One selected pixel out of twelve; the loop below expects zero in all the others.
    put(dst->maskROI, 1, 2, 0, 1);
    vekGrayToColor(src, dst, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(vekGetErrStatus(), 0);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 4; x++)
            for (int c = 0; c < 3; c++)
                ASSERT_EQ(get(dst, x, y, c), x == 1 && y == 2 ? get(src, x, y) : 0) << x << y;
    // The way back uses the colour image as the source with its mask still attached. That mask
    // selects only (1, 2), yet colour pixel (2, 2) has to arrive, so the source's mask must not
    // limit the write.
    VekImage* grey = image(1, U8, 4, 3);
    grey->maskROI = image(1, U1, 4, 3);
    put(grey->maskROI, 1, 1, 0, 1);
    // Channel of interest 0, offset (1, 1), size 2 x 2. The grey image has no ROI and starts at
    // its own (0, 0), so the common extent is 2 x 2.
    VekROI roi = {0, 1, 1, 2, 2};
    dst->roi = &roi;   // run position (1, 1): colour pixel (2, 2), grey pixel (1, 1)
    for (int c = 0; c < 3; c++) {
        // Equal channels give the same grey, because the weights add up to 1000: 90 * 1000 / 1000
        // = 90.
        put(dst, 2, 2, c, 90);
        put(dst, 1, 1, c, 50);   // run position (0, 0), not selected
    }
    vekColorToGray(dst, grey);
    EXPECT_EQ(vekGetErrStatus(), 0);
    // roi is a local variable of this test, so the image must not still point to it when it is
    // released.
    dst->roi = nullptr;
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 4; x++) ASSERT_EQ(get(grey, x, y), x == 1 && y == 1 ? 90 : 0);
    release({grey, src, dst});   // grey's mask goes with it
}

// ---- Floating-point twist ------------------------------------------------------

const float kIdentity16[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 9, 9, 9, 9};
// Three rows of three coefficients and a constant. The 16-float form above has a fourth row of
// nines, which must not affect the result.
const float kIdentity12[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
// For (1.5, -2, 3) the rows give 1.5 - 4 + 9 + 4 = 10.5, 6 - 6 + 6 + 1 = 7 and 0.75 - 3 + 0.25 =
// -2. These are exact in binary floating point, so the test can compare with EXPECT_EQ.
const float kWithConstants[12] = {1, 2, 3, 4, 4, 3, 2, 1, 0.5f, 0, -1, 0.25f};

struct TwistFPCase {
    const char* what;
    // Points to one of the constant arrays above; its length, 12 or 16, is not recorded here.
    const float* twist;
    int srcChannels, dstChannels;
    float expected[3];
};

void PrintTo(const TwistFPCase& c, std::ostream* os) { *os << c.what; }

// Source pixel (1.5, -2, 3).
const TwistFPCase kTwists[] = {
    {"identity of 16 floats", kIdentity16, 3, 3, {1.5f, -2, 3}},
    {"identity of 12 floats", kIdentity12, 4, 3, {1.5f, -2, 3}},
    {"rows and constants", kWithConstants, 3, 4, {1.5f + -4 + 9 + 4, 6 - 6 + 6 + 1, 0.75f - 3 + 0.25f}},
};

class TwistFP : public VekTest, public ::testing::WithParamInterface<TwistFPCase> {};

TEST_P(TwistFP, ThreeRowsOfCoefficientsAndAConstant)
{
    const TwistFPCase& k = GetParam();
    for (int order : {P, L}) {
        VekImage* src = colour(k.srcChannels, F32, "RGB", order);
        VekImage* dst = colour(k.dstChannels, F32, "RGB", order);
        const float in[3] = {1.5f, -2, 3};
        for (int c = 0; c < 3; c++) put(src, 1, 1, c, in[c]);
        if (k.dstChannels == 4) put(dst, 1, 1, 3, 77);
        vekColorTwistFP(src, dst, k.twist);
        EXPECT_EQ(vekGetErrStatus(), 0);
        for (int c = 0; c < 3; c++) EXPECT_EQ(get(dst, 1, 1, c), k.expected[c]) << c;
        if (k.dstChannels == 4) {
            EXPECT_EQ(get(dst, 1, 1, 3), 77);
        }
        // In place gives the same result.
        vekColorTwistFP(src, src, k.twist);
        // All three inputs of a pixel have to be read before any output is stored. With
        // kWithConstants, storing 10.5 in channel 0 first would turn the second row into 42 - 6 +
        // 6 + 1 = 43 in place of 7. This run overwrites src, so it comes after the separate
        // destination has been checked.
        EXPECT_EQ(vekGetErrStatus(), 0);
        for (int c = 0; c < 3; c++) EXPECT_EQ(get(src, 1, 1, c), k.expected[c]) << c;
        release({src, dst});
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TwistFP, ::testing::ValuesIn(kTwists));

// Tiled sources and destinations give what plain images give.
TEST_F(VekTest, ThroughTilesAsPlainImages)
{
    // Neither side is a multiple of 8 or 16, so the last tiles are only partly covered: 21 = 2 * 8
    // + 5 and 19 = 2 * 8 + 3.
    const int w = 21, h = 19;
    VekImage* src = colour(4, U8, "RGBA", L, w, h);
    VekImage* plainGrey = image(1, U8, w, h);
    VekImage* tiledGrey = image(1, U8, w, h);
    fill(src);
    vekColorToGray(src, plainGrey);
    {
        // The two stores use different tile sizes, so source and destination tile borders do not
        // coincide and a run can cross one without the other.
        TileStore ts(src, 8, 8), td(tiledGrey, 16, 8);
        vekColorToGray(ts.tiled(), td.tiled());
        EXPECT_EQ(vekGetErrStatus(), 0);
        EXPECT_EQ(ts.open() + td.open(), 0);
        // tiledGrey itself is compared at the end, so the tiles have to be flushed to it before
        // the stores go out of scope.
        td.flush();
    }
    VekImage* back = colour(3, U8, "BGR", P, w, h);
    VekImage* tiledBack = colour(3, U8, "BGR", P, w, h);
    // The factor 2.0 for blue, channel 0 of BGR, also takes saturation through the tiles: any grey
    // above 127 ends at 255.
    vekGrayToColor(plainGrey, back, 0.5f, 1.0f, 2.0f);
    {
        TileStore ts(plainGrey, 8, 16), td(tiledBack, 8, 8);
        vekGrayToColor(ts.tiled(), td.tiled(), 0.5f, 1.0f, 2.0f);
        EXPECT_EQ(vekGetErrStatus(), 0);
        td.flush();
    }
    VekImage* fsrc = colour(3, F32, "RGB", P, w, h);
    VekImage* fplain = colour(4, F32, "RGBA", P, w, h);
    VekImage* ftiled = colour(4, F32, "RGBA", P, w, h);
    fill(fsrc);
    vekColorTwistFP(fsrc, fplain, kWithConstants);
    {
        TileStore ts(fsrc, 8, 8), td(ftiled, 8, 16);
        vekColorTwistFP(ts.tiled(), td.tiled(), kWithConstants);
        EXPECT_EQ(vekGetErrStatus(), 0);
        td.flush();
    }
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            ASSERT_EQ(get(tiledGrey, x, y), get(plainGrey, x, y)) << x << ", " << y;
            for (int c = 0; c < 3; c++) {
                ASSERT_EQ(get(tiledBack, x, y, c), get(back, x, y, c)) << x << ", " << y;
                // Only the three colour channels are compared; the twist leaves the fourth channel
                // of its destination alone.
                ASSERT_EQ(get(ftiled, x, y, c), get(fplain, x, y, c)) << x << ", " << y;
            }
        }
    release({src, plainGrey, tiledGrey, back, tiledBack, fsrc, fplain, ftiled});
}

// ---- Refusals ----------------------------------------------------------------

struct RefusalCase {
    const char* what;
    int fn;                 // 0 colour to grey, 1 grey to colour, 2 twist
    // The alpha field is a channel number counted from 1, with 0 for none, so 4 channels with
    // alpha 3 means an alpha channel that is not the last.
    int srcChannels, srcAlpha, srcDepth, srcOrder, srcOrigin;
    int dstChannels, dstAlpha, dstDepth, dstOrder, dstOrigin;
    // Read only for the twist (fn 2); the other two functions take no coefficients.
    bool nullTwist;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.what; }

// Several rows refuse a combination, not a value: 32s is a valid grey destination for a 32s source
// in kToGrey, but 16u into 32s is refused here.
const RefusalCase kRefusals[] = {
    {"to grey: origins differ", 0, 4, 4, U16, L, TL, 1, 0, U16, L, BL, false},
    {"to grey: 2-channel destination", 0, 4, 4, U16, L, TL, 2, 0, U16, P, TL, false},
    {"to grey: 1u source", 0, 1, 0, U1, L, TL, 1, 0, U16, L, TL, false},
    {"to grey: 8s source", 0, 3, 0, S8, L, TL, 1, 0, S8, L, TL, false},
    {"to grey: 32f source", 0, 3, 0, F32, L, TL, 1, 0, F32, L, TL, false},
    {"to grey: 16u into 32s", 0, 3, 0, U16, L, TL, 1, 0, S32, L, TL, false},
    {"to grey: 4 channels, alpha 3", 0, 4, 3, U8, L, TL, 1, 0, U8, L, TL, false},
    {"to grey: 2 colour channels", 0, 2, 0, U8, L, TL, 1, 0, U8, L, TL, false},
    {"to grey: destination with alpha", 0, 3, 0, U8, L, TL, 1, 1, U8, L, TL, false},
    {"to colour: origins differ", 1, 1, 0, U16, L, TL, 4, 0, U16, L, BL, false},
    {"to colour: 2-channel source", 1, 2, 0, U16, P, TL, 4, 4, U16, L, TL, false},
    {"to colour: 32s into 16u", 1, 1, 0, S32, P, TL, 4, 4, U16, L, TL, false},
    {"to colour: 1u into 16u", 1, 1, 0, U1, P, TL, 4, 4, U16, L, TL, false},
    {"to colour: 8u into 16u", 1, 1, 0, U8, P, TL, 3, 0, U16, L, TL, false},
    {"to colour: one-channel destination", 1, 1, 0, U8, P, TL, 1, 0, U8, L, TL, false},
    {"to colour: 4 channels, alpha 0", 1, 1, 0, U8, P, TL, 4, 0, U8, L, TL, false},
    {"to colour: 8s source", 1, 1, 0, S8, P, TL, 3, 0, S8, L, TL, false},
    {"twist: NULL", 2, 4, 4, F32, L, TL, 4, 4, F32, L, TL, true},
    {"twist: one-channel source", 2, 1, 0, F32, L, TL, 4, 4, F32, L, TL, false},
    {"twist: one-channel destination", 2, 4, 4, F32, L, TL, 1, 0, F32, L, TL, false},
    {"twist: 3 channels, alpha 3", 2, 3, 3, F32, L, TL, 4, 4, F32, L, TL, false},
    {"twist: destination 3 channels, alpha 3", 2, 4, 4, F32, L, TL, 3, 3, F32, L, TL, false},
    {"twist: 4 channels, alpha 3", 2, 4, 3, F32, L, TL, 4, 4, F32, L, TL, false},
    {"twist: destination 4 channels, alpha 3", 2, 4, 4, F32, L, TL, 4, 3, F32, L, TL, false},
    {"twist: 8u source", 2, 4, 4, U8, L, TL, 4, 4, F32, L, TL, false},
    {"twist: 8u destination", 2, 4, 4, F32, L, TL, 4, 4, U8, L, TL, false},
    {"twist: data orders differ", 2, 4, 4, F32, L, TL, 4, 4, F32, P, TL, false},
    {"twist: origins differ", 2, 4, 4, F32, L, TL, 4, 4, F32, L, BL, false},
};

class GreyRefusal : public VekTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(GreyRefusal, RefusedAndNothingWritten)
{
    const RefusalCase& k = GetParam();
    VekImage* src = image(k.srcChannels, k.srcAlpha, k.srcDepth, k.srcOrder, k.srcOrigin, 4, 4,
                          3, "RGB");
    VekImage* dst = image(k.dstChannels, k.dstAlpha, k.dstDepth, k.dstOrder, k.dstOrigin, 4, 4,
                          3, "RGB");
    // Both images must exist, so that the refusal comes from the function under test and the byte
    // loop below has a destination to read.
    ASSERT_TRUE(src && dst);
    fill(src);
    switch (k.fn) {
    case 0: vekColorToGray(src, dst); break;
    case 1: vekGrayToColor(src, dst, 0.5f, 0.5f, 0.5f); break;
    // Rows without nullTwist pass valid coefficients, so the images are what gets refused.
    default: vekColorTwistFP(src, dst, k.nullTwist ? nullptr : kIdentity12); break;
    }
    // Any negative status will do; the particular code is not checked.
    EXPECT_LT(vekGetErrStatus(), 0);
    // Goes over the raw bytes, not the pixels, so a stray write to the alpha channel or to row
    // padding counts too. The baseline is the zero fill of the allocation.
    for (int i = 0; i < dst->imageSize; i++) ASSERT_EQ(dst->imageData[i], 0) << i;
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(Cases, GreyRefusal, ::testing::ValuesIn(kRefusals));

} // namespace

}  // namespace vek_grey_test
