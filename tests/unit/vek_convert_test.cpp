// Whole-image conversion between layouts and depths, 1u to grey, the Jaehne
// picture, border modes and clones.
#include "vek_testimg.h"

#include <sys/mman.h>

#include <cmath>
#include <string>

namespace vek_convert_test {

namespace {

using namespace testimg;

// Adds nothing to VekTest; it names the plain tests here and serves as base for the parameterised
// fixtures below.
class Convert : public VekTest {};

// The picture row of memory row y, counted from the top.
int topRow(const VekImage* img, int y) { return img->origin == BL ? img->height - 1 - y : y; }

// Every element of a equals the element of b at the same picture place.
void expectSamePicture(const VekImage* a, const VekImage* b)
{
    // The bounds are a's, so b must be at least as large and have as many channels; the callers
    // pass images of equal size.
    for (int c = 0; c < a->nChannels; c++)
        for (int y = 0; y < a->height; y++)
            for (int x = 0; x < a->width; x++) {
                // For one image topRow is its own inverse: the inner call turns a's memory row
                // into a picture row, the outer one turns that into b's memory row. With height 5,
                // a top-down and b bottom-up, y 1 is picture row 1 and b's row 3; if both are
                // bottom-up, 1 goes to 3 and back to 1.
                int yb = topRow(b, topRow(a, y));
                // A failed ASSERT leaves only this function, so the first mismatch is reported
                // once and the calling test goes on to its later checks and its release.
                ASSERT_EQ(get(a, x, y, c), get(b, x, yb, c)) << "x " << x << " y " << y << " c " << c;
            }
}

// What may differ in memory between two images of the same picture, in the order in which the
// constants below initialise it.
struct Layout {
    int order, origin, align;
};

struct LayoutCase {
    int depth, nChannels;
    Layout from, to;
};

// googletest finds PrintTo through the parameter's namespace; without it a failing case would be
// shown as raw bytes.
void PrintTo(const LayoutCase& k, std::ostream* os)
{
    *os << "depth " << k.depth << " nChannels " << k.nChannels << " from order "
        << k.from.order << " origin " << k.from.origin << " align " << k.from.align
        << " to order " << k.to.order << " origin " << k.to.origin << " align "
        << k.to.align;
}

class ConvertLayouts : public Convert, public ::testing::WithParamInterface<LayoutCase> {};

// There and back gives the same bytes; the middle image holds the same
// picture in its own layout (rows mirrored when the origins differ).
TEST_P(ConvertLayouts, ThereAndBackIsIdentical)
{
    const LayoutCase& k = GetParam();
    // Neither 37 nor 3 * 37 = 111 is a multiple of 4, 8, 16 or 32, so rows of one-byte elements
    // never end on an alignment boundary, and a 1u row ends 5 bits into its fifth byte. With 5
    // rows, mirroring leaves row 2 in place and moves the other four.
    const int w = 37, h = 5;
    VekImage* a = image(k.nChannels, 0, k.depth, k.from.order, k.from.origin, k.from.align, w, h);
    VekImage* b = image(k.nChannels, 0, k.depth, k.to.order, k.to.origin, k.to.align, w, h);
    // c has a's layout exactly, which is what lets the two buffers be compared byte by byte at the
    // end.
    VekImage* c = image(k.nChannels, 0, k.depth, k.from.order, k.from.origin, k.from.align, w, h);
    fill(a);
    vekConvert(a, b);
    vekConvert(b, c);
    EXPECT_EQ(0, vekGetErrStatus());
    // The round trip alone would not notice a mistake that undoes itself on the way back, such as
    // rows left unmirrored in both directions, so the middle image is checked too.
    expectSamePicture(a, b);
    // The comparison runs over imageSize bytes, so bytes between the end of a row's pixels and the
    // next row count as well.
    EXPECT_EQ(0, std::memcmp(a->imageData, c->imageData, a->imageSize));
    release({a, b, c});
}

const Layout kPixelTop = {P, TL, 4}, kPlaneBottom = {L, BL, 8}, kPixelBottom32 = {P, BL, 32},
             kPlaneTop16 = {L, TL, 16};

// Each case changes both order and alignment. The U16 and S16 cases keep the origin, one top-down
// and one bottom-up; the other six also mirror the rows. 1u appears with one channel only, in both
// directions between the origins.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ConvertLayouts,
    ::testing::Values(LayoutCase{U8, 3, kPixelTop, kPlaneBottom},
                      LayoutCase{S8, 3, kPlaneTop16, kPixelBottom32},
                      LayoutCase{U16, 4, kPixelTop, kPlaneTop16},
                      LayoutCase{S16, 3, kPixelBottom32, kPlaneBottom},
                      LayoutCase{S32, 3, kPlaneBottom, kPixelTop},
                      LayoutCase{U8, 1, kPixelTop, kPlaneBottom},
                      LayoutCase{U1, 1, kPixelTop, kPlaneBottom},
                      LayoutCase{U1, 1, kPixelBottom32, kPlaneTop16}));

// The values are doubles, which hold every 32-bit integer exactly, so one table serves all the
// integer depths.
struct DepthCase {
    int from;
    double value;
    int to;
    double expected;
};

void PrintTo(const DepthCase& k, std::ostream* os)
{
    *os << "from " << k.from << " value " << k.value << " to " << k.to << " expected "
        << k.expected;
}

class ConvertDepths : public Convert, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(ConvertDepths, SaturatesAtTheDestinationsLimits)
{
    const DepthCase& k = GetParam();
    // The source is in order L and the destination in order P, so each depth pair is tried
    // together with a reordering of the channels.
    VekImage* src = image(3, k.from, 4, 3, L);
    VekImage* dst = image(3, k.to, 4, 3, P);
    // One element per channel is set; the others are expected to be zero from image(), which the
    // check at (0, 0) below depends on.
    for (int c = 0; c < 3; c++) put(src, 2, 1, c, k.value);
    vekConvert(src, dst);
    EXPECT_EQ(0, vekGetErrStatus());
    // An exact comparison of doubles is right here, since the expected values are all whole
    // numbers.
    for (int c = 0; c < 3; c++) EXPECT_EQ(k.expected, get(dst, 2, 1, c));
    EXPECT_EQ(0, get(dst, 0, 0, 0));
    release({src, dst});
}

// Most pairs are chosen so that dropping the high bits would give another answer than saturating:
// 1000 into U8 must give 255, where the low byte is 232; 65535 into S8 must give 127, where the
// low byte is -1; 32768 into S16 must give 32767, not -32768. The values that fit, such as 200
// into S32, must pass unchanged.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ConvertDepths,
    ::testing::Values(DepthCase{S8, -125, U8, 0}, DepthCase{S8, 125, U8, 125},
                      DepthCase{S8, -1, U16, 0}, DepthCase{U8, 128, S8, 127},
                      DepthCase{S16, 32767, S8, 127}, DepthCase{S16, -32768, S8, -128},
                      DepthCase{S16, 1000, U8, 255}, DepthCase{S16, -1000, U8, 0},
                      DepthCase{S16, -32768, U16, 0}, DepthCase{U16, 65535, S8, 127},
                      DepthCase{U16, 65535, U8, 255}, DepthCase{U16, 32768, S16, 32767},
                      DepthCase{S32, 2147483647, S8, 127}, DepthCase{S32, -2147483648.0, U8, 0},
                      DepthCase{S32, -2147483648.0, S16, -32768},
                      DepthCase{S32, 2147483647, U16, 65535}, DepthCase{U8, 200, S32, 200},
                      DepthCase{S16, -300, S32, -300}, DepthCase{U16, 65535, S32, 65535}));

// Into 1u: the channel of interest (or the only channel) above 0 gives 1.
TEST_F(Convert, IntoBitsTakesTheChannelOfInterest)
{
    VekImage* src = image(3, S8, 10, 2, P);
    VekImage* dst = image(1, U1, 10, 2);
    // put counts channels from 0 while the channel of interest counts from 1, so index 1 here is
    // channel 2.
    put(src, 0, 0, 1, 5);     // channel 2 positive
    put(src, 1, 0, 0, 5);     // channel 1 positive
    // A negative value has bits set but is not above 0; a test for nonzero would wrongly give 1
    // here.
    put(src, 2, 0, 1, -5);
    put(src, 3, 1, 1, 127);
    // The ROI selects channel 2 but covers just the pixel (4, 1), where nothing was put. The 1s
    // expected at (0, 0) and (3, 1) therefore also show that its rectangle does not limit the
    // conversion.
    src->roi = vekCreateROI(2, 4, 1, 1, 1);
    vekConvert(src, dst);
    EXPECT_EQ(0, vekGetErrStatus());
    EXPECT_EQ(1, get(dst, 0, 0));
    EXPECT_EQ(0, get(dst, 1, 0));
    EXPECT_EQ(0, get(dst, 2, 0));
    EXPECT_EQ(1, get(dst, 3, 1));
    release({src, dst});
}

// ROIs, channels of interest and masks of either image do not limit it.
TEST_F(Convert, CoversTheWholeImageWhateverTheRegions)
{
    VekImage* src = image(3, U8, 9, 6, L);
    VekImage* dst = image(3, U16, 9, 6, P);
    fill(src);
    // The two ROIs select different channels, 1 and 2, and their rectangles do not overlap:
    // columns 2 to 4 here, columns 5 and 6 in the destination. Heeding either would leave elements
    // unconverted.
    src->roi = vekCreateROI(1, 2, 2, 3, 3);
    dst->roi = vekCreateROI(2, 5, 1, 2, 2);
    // The mask is never filled, so all its bits are clear; if it were obeyed, no element would be
    // written.
    dst->maskROI = image(1, U1, 9, 6);
    vekConvert(src, dst);
    EXPECT_EQ(0, vekGetErrStatus());
    for (int c = 0; c < 3; c++)
        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 9; x++) ASSERT_EQ(get(src, x, y, c), get(dst, x, y, c));
    release({src, dst});
}

// Through tiles that do not divide the image, across origins and orders.
TEST_F(Convert, ReadsAndWritesTiledImages)
{
    // Tiles of 16 x 24 leave 14 columns and 6 rows over (78 = 4 * 16 + 14 = 3 * 24 + 6), and tiles
    // of 24 x 32 leave 6 columns and 14 rows, so both stores have partial tiles at the right and
    // at the end.
    const int w = 78, h = 78;
    VekImage* s = image(3, 0, S8, L, TL, 4, w, h);
    VekImage* q = image(3, 0, S8, P, BL, 4, w, h);
    VekImage* u = image(3, 0, S8, P, TL, 8, w, h);
    // f repeats s's layout, so the end of the chain can be compared with its start byte by byte.
    VekImage* f = image(3, 0, S8, L, TL, 4, w, h);
    fill(s);
    {
        // The inner block ends the stores' lives before the images they were made from are
        // released.
        TileStore ta(q, 16, 24), tb(u, 24, 32);
        vekConvert(s, ta.tiled());
        // Both operands are tiled here, with different tile sizes and opposite origins, so one
        // source tile feeds parts of several destination tiles.
        vekConvert(ta.tiled(), tb.tiled());
        vekConvert(tb.tiled(), f);
        // Each tile taken during the conversions must have been given back; a count above zero
        // means one is still held.
        EXPECT_EQ(0, ta.open());
        EXPECT_EQ(0, tb.open());
        // q is read directly below, so what was written through the tiles has to be flushed to it
        // first. u is not read directly: a wrong pixel in it would show in f.
        ta.flush();
        expectSamePicture(s, q);
    }
    EXPECT_EQ(0, vekGetErrStatus());
    EXPECT_EQ(0, std::memcmp(s->imageData, f->imageData, s->imageSize));
    release({s, q, u, f});
}

// One pair of images that must be refused. The source is 16 x 16 throughout, so the destination's
// sides alone decide whether the sizes match.
struct Refusal {
    const char* name;
    int srcChannels, srcDepth, dstChannels, dstDepth;
    int srcCoi;            // -1: no ROI
    int dstWidth, dstHeight;
};

void PrintTo(const Refusal& k, std::ostream* os)
{
    *os << k.name << " srcChannels " << k.srcChannels << " srcDepth " << k.srcDepth
        << " dstChannels " << k.dstChannels << " dstDepth " << k.dstDepth << " srcCoi "
        << k.srcCoi << " dstWidth " << k.dstWidth << " dstHeight " << k.dstHeight;
}

class ConvertRefusals : public Convert, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ConvertRefusals, RaiseABadArgument)
{
    const Refusal& k = GetParam();
    VekImage* src = image(k.srcChannels, k.srcDepth, 16, 16, L);
    VekImage* dst = image(k.dstChannels, k.dstDepth, k.dstWidth, k.dstHeight, L);
    // The test is >= 0, not > 0, because 0 is a case of its own: a ROI is attached but selects no
    // channel.
    if (k.srcCoi >= 0) src->roi = vekCreateROI(k.srcCoi, 0, 0, 8, 8);
    vekConvert(src, dst);
    EXPECT_EQ(-5, vekGetErrStatus()) << k.name;
    release({src, dst});
}

// In the size cases the 8 x 8 ROI would fit into the destination, yet the call is refused, because
// the whole images are what must match. A channel of interest makes up for a channel mismatch when
// the destination is 1u, not when it is 8u. The tests are named by index because the case names
// hold spaces and commas, which googletest does not allow in test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertRefusals,
    ::testing::Values(Refusal{"height", 3, U8, 3, U8, 1, 16, 8},
                      Refusal{"width", 3, U8, 3, U8, 1, 8, 16},
                      Refusal{"channels into 1u, no ROI", 3, U8, 1, U1, -1, 16, 16},
                      Refusal{"channels into 1u, coi 0", 3, U8, 1, U1, 0, 16, 16},
                      Refusal{"coi into one channel", 3, U8, 1, U8, 1, 16, 16},
                      Refusal{"1u into 8u", 1, U1, 1, U8, -1, 16, 16},
                      Refusal{"32f into 8u", 1, F32, 1, U8, -1, 16, 16},
                      Refusal{"8u into 32f", 1, U8, 1, F32, -1, 16, 16},
                      // 32f is not among the conversion's depths at all.
                      Refusal{"32f into 32f", 3, F32, 3, F32, -1, 16, 16}),
    [](const ::testing::TestParamInfo<Refusal>& i) { return "case" + std::to_string(i.index); });

TEST_F(Convert, RefusesAMissingImage)
{
    VekImage* img = image(1, U8, 4, 4);
    vekConvert(nullptr, img);
    EXPECT_EQ(-5, vekGetErrStatus());
    // Without this reset the -5 from the first call could satisfy the second check even if the
    // second call raised nothing.
    vekSetErrStatus(0);
    vekConvert(img, nullptr);
    EXPECT_EQ(-5, vekGetErrStatus());
    release({img});
}

// ---- 1u to grey ----------------------------------------------------------

TEST_F(Convert, BitonalToGrayWritesTheTwoValuesInTheRegion)
{
    VekImage* src = image(1, U1, 6, 3);
    // Four channels with the fourth as alpha, so the loop below covers the three colour channels
    // and the alpha channel is checked apart.
    VekImage* dst = image(4, 4, S16, L, TL, 8, 6, 3);
    put(src, 1, 1, 0, 1);
    put(src, 2, 1, 0, 1);
    // Both ROIs cover columns 1 to 3 of rows 1 and 2 and select no channel. Of the two bits set,
    // (1, 1) and (2, 1), both lie inside.
    dst->roi = vekCreateROI(0, 1, 1, 3, 2);
    src->roi = vekCreateROI(0, 1, 1, 3, 2);
    // The two values are the ends of the S16 range, so the limits themselves must be accepted; one
    // step beyond them is refused in the table below.
    vekBitonalToGray(src, dst, -32768, 32767);
    EXPECT_EQ(0, vekGetErrStatus());
    for (int c = 0; c < 3; c++) {
        EXPECT_EQ(32767, get(dst, 1, 1, c));
        EXPECT_EQ(32767, get(dst, 2, 1, c));
        EXPECT_EQ(-32768, get(dst, 3, 1, c));
        EXPECT_EQ(-32768, get(dst, 1, 2, c));
        // Columns 0 and 4 are the direct neighbours of the ROI, where a region one pixel too wide
        // would show.
        EXPECT_EQ(0, get(dst, 0, 1, c));   // outside the ROI
        EXPECT_EQ(0, get(dst, 4, 1, c));
    }
    EXPECT_EQ(0, get(dst, 1, 1, 3));       // the alpha channel is not written
    release({src, dst});
}

struct GreyRefusal {
    int srcDepth, dstDepth, zero, one, dstWidth;
};

void PrintTo(const GreyRefusal& k, std::ostream* os)
{
    *os << "srcDepth " << k.srcDepth << " dstDepth " << k.dstDepth << " zero " << k.zero
        << " one " << k.one << " dstWidth " << k.dstWidth;
}

class BitonalRefusals : public Convert, public ::testing::WithParamInterface<GreyRefusal> {};

TEST_P(BitonalRefusals, RaiseABadArgument)
{
    const GreyRefusal& k = GetParam();
    VekImage* src = image(1, k.srcDepth, 16, 16);
    VekImage* dst = image(3, k.dstDepth, k.dstWidth, 16);
    vekBitonalToGray(src, dst, k.zero, k.one);
    EXPECT_EQ(-5, vekGetErrStatus());
    release({src, dst});
}

// A 1u destination refuses 0 and 0, 1 and 1, and 0 and 2; the test below shows 0 and 1 in either
// order accepted. The later rows put one value outside the depth's range, often where cutting it
// to size would make it look valid: -129 becomes 127 in 8 bits, -258 becomes 254, and -32896
// becomes 32640 in 16 bits. The limits must therefore be checked on the full int.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitonalRefusals,
    ::testing::Values(GreyRefusal{U8, U8, 0, 0, 16}, GreyRefusal{U1, U1, 0, 0, 16},
                      GreyRefusal{U1, U1, 1, 1, 16}, GreyRefusal{U1, U1, 0, 2, 16},
                      GreyRefusal{U1, U8, 0, 0, 15}, GreyRefusal{U1, S8, 128, 0, 16},
                      GreyRefusal{U1, S8, 0, -129, 16}, GreyRefusal{U1, U8, 256, 0, 16},
                      GreyRefusal{U1, U8, 0, -258, 16}, GreyRefusal{U1, S16, 32768, 0, 16},
                      GreyRefusal{U1, S16, 0, -32896, 16}, GreyRefusal{U1, U16, 65536, 0, 16},
                      GreyRefusal{U1, U16, 0, -65792, 16}, GreyRefusal{U1, F32, 0, 1, 16}));

TEST_F(Convert, BitonalToGrayIntoBitsCopiesOrInverts)
{
    // Nine pixels take one whole byte and a single bit of the next, so the end of each row is a
    // partial byte.
    VekImage* src = image(1, U1, 9, 2);
    VekImage* copy = image(1, U1, 9, 2);
    VekImage* inverse = image(1, U1, 9, 2);
    fill(src);
    vekBitonalToGray(src, copy, 0, 1);
    vekBitonalToGray(src, inverse, 1, 0);
    EXPECT_EQ(0, vekGetErrStatus());
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 9; x++) {
            EXPECT_EQ(get(src, x, y), get(copy, x, y));
            EXPECT_EQ(1 - get(src, x, y), get(inverse, x, y));
        }
    release({src, copy, inverse});
}

// ---- The Jaehne picture --------------------------------------------------

class Jaehne : public Convert, public ::testing::WithParamInterface<int> {};

// Two pictures from the same arguments must agree in every byte; the extremes of one of them are
// then measured against the range of its depth.
TEST_P(Jaehne, IsDeterministicAndSpansTheDepthsRange)
{
    int depth = GetParam();
    VekImage* a = vekCreateImageJaehne(depth, 64, 48);
    VekImage* b = vekCreateImageJaehne(depth, 64, 48);
    // Both pointers are dereferenced below, so a null has to end the test here.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(0, vekGetErrStatus());
    EXPECT_EQ(1, a->nChannels);
    EXPECT_EQ(depth, a->depth);
    EXPECT_EQ(0, std::memcmp(a->imageData, b->imageData, a->imageSize));
    // The starting values lie far outside the range of each depth tested, so the first pixel
    // replaces both.
    double lo = 1e300, hi = -1e300;
    for (int y = 0; y < a->height; y++)
        for (int x = 0; x < a->width; x++) {
            lo = std::fmin(lo, get(a, x, y));
            hi = std::fmax(hi, get(a, x, y));
        }
    // S32 is what remains when no other depth matches, so a depth added to the list of parameters
    // needs a branch here and in max. For F32 the range is taken as 0 to 1.
    double min = depth == U8 || depth == U16 || depth == U1 || depth == F32 ? 0
               : depth == S8 ? -128 : depth == S16 ? -32768 : -2147483648.0;
    double max = depth == U1 || depth == F32 ? 1 : depth == U8 ? 255 : depth == S8 ? 127
               : depth == U16 ? 65535 : depth == S16 ? 32767 : 2147483647.0;
    EXPECT_GE(lo, min);
    EXPECT_LE(hi, max);
    // The rings reach both ends of the range (within 1%).
    EXPECT_LT(lo - min, (max - min) * 0.01);
    // For U8 the margin is 2.55, so the picture must reach 253 or more and 2 or less. For U1 it is
    // 0.01, so both 0 and 1 must occur.
    EXPECT_LT(max - hi, (max - min) * 0.01);
    release({a, b});
}

INSTANTIATE_TEST_SUITE_P(Depths, Jaehne, ::testing::Values(U1, U8, S8, U16, S16, S32, F32));

TEST_F(Convert, JaehneRefusesBadArguments)
{
    // Each call has a single bad argument, first the depth, then the width, then the height, with
    // the status cleared in between so that each -5 belongs to its own call.
    EXPECT_EQ(nullptr, vekCreateImageJaehne(9, 10, 10));
    EXPECT_EQ(-5, vekGetErrStatus());
    vekSetErrStatus(0);
    EXPECT_EQ(nullptr, vekCreateImageJaehne(U8, 0, 10));
    EXPECT_EQ(-5, vekGetErrStatus());
    vekSetErrStatus(0);
    EXPECT_EQ(nullptr, vekCreateImageJaehne(U8, 10, 0));
    EXPECT_EQ(-5, vekGetErrStatus());
}

// ---- Border modes --------------------------------------------------------

TEST_F(Convert, SetBorderModeStoresTheNamedSides)
{
    // The header starts zeroed, so a side that no call names must still read 0 afterwards.
    VekImage header = {};
    vekSetBorderMode(&header, VEK_BORDER_WRAP, VEK_SIDE_TOP | VEK_SIDE_RIGHT, 7);
    vekSetBorderMode(&header, VEK_BORDER_CONSTANT, VEK_SIDE_LEFT, 27);
    EXPECT_EQ(0, vekGetErrStatus());
    // The arrays are indexed top, bottom, left, right. The bottom is never named and keeps 0, and
    // the constant 7 is stored even though the mode is wrap.
    int modes[4] = {VEK_BORDER_WRAP, 0, VEK_BORDER_CONSTANT, VEK_BORDER_WRAP};
    int consts[4] = {7, 0, 27, 7};
    for (int side = 0; side < 4; side++) {
        EXPECT_EQ(modes[side], header.BorderMode[side]);
        EXPECT_EQ(consts[side], header.BorderConst[side]);
    }
    // Mode 4 is refused for all sides at once; the last check of the test shows that the top side
    // still has its earlier mode.
    vekSetBorderMode(&header, 4, VEK_SIDE_ALL, 0);
    EXPECT_EQ(-5, vekGetErrStatus());
    vekSetErrStatus(0);
    vekSetBorderMode(nullptr, VEK_BORDER_WRAP, VEK_SIDE_ALL, 0);
    EXPECT_EQ(-5, vekGetErrStatus());
    EXPECT_EQ(VEK_BORDER_WRAP, header.BorderMode[0]);
}

// ---- Clones --------------------------------------------------------------

TEST_F(Convert, CloneKeepsHeaderFieldsAndDataWithPartsOfItsOwn)
{
    // The arguments are chosen to be distinctive (bottom-up, alignment 16, its own channel
    // sequence, an alpha channel), so a clone built from defaults would differ.
    VekImage* img = image(4, 4, S16, L, BL, 16, 13, 7, "BGRA");
    fill(img);
    img->roi = vekCreateROI(2, 1, 2, 3, 4);
    img->maskROI = image(1, U1, 13, 7);
    fill(img->maskROI);
    vekSetBorderMode(img, VEK_BORDER_REFLECT, VEK_SIDE_BOTTOM, 3);
    VekImage* clone = vekCloneImage(img);
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(0, vekGetErrStatus());
    EXPECT_EQ(img->nChannels, clone->nChannels);
    EXPECT_EQ(img->alphaChannel, clone->alphaChannel);
    EXPECT_EQ(img->depth, clone->depth);
    // Four characters are compared by count, so the sequence needs no terminating zero.
    EXPECT_EQ(0, std::memcmp(img->channelSeq, clone->channelSeq, 4));
    EXPECT_EQ(img->dataOrder, clone->dataOrder);
    EXPECT_EQ(img->origin, clone->origin);
    EXPECT_EQ(img->align, clone->align);
    EXPECT_EQ(img->widthStep, clone->widthStep);
    // Index 1 is the bottom side, the one named in the call above.
    EXPECT_EQ(VEK_BORDER_REFLECT, clone->BorderMode[1]);
    EXPECT_EQ(3, clone->BorderConst[1]);
    EXPECT_NE(img->imageData, clone->imageData);
    EXPECT_EQ(0, std::memcmp(img->imageData, clone->imageData, img->imageSize));
    // The clone needs a ROI of its own, not a shared pointer; the check is an ASSERT because the
    // next line reads through it. The mask is treated the same way below.
    ASSERT_TRUE(clone->roi && clone->roi != img->roi);
    EXPECT_EQ(0, std::memcmp(img->roi, clone->roi, sizeof(VekROI)));
    ASSERT_TRUE(clone->maskROI && clone->maskROI != img->maskROI);
    EXPECT_EQ(0, std::memcmp(img->maskROI->imageData, clone->maskROI->imageData,
                             img->maskROI->imageSize));
    release({img, clone});
}

TEST_F(Convert, CloneOfATiledImageHoldsItsPixels)
{
    VekImage* plain = image(3, 0, U8, P, TL, 8, 30, 20);
    fill(plain);
    // Tiles of 16 x 8 do not divide 30 x 20: the second column of tiles has 14 pixels in use and
    // the third row of tiles has 4 lines.
    TileStore store(plain, 16, 8);
    VekImage* clone = vekCloneImage(store.tiled());
    ASSERT_NE(nullptr, clone);
    // The clone is an ordinary image with its pixels in one buffer, which is why it can be
    // compared directly with the image behind the tiles.
    EXPECT_EQ(nullptr, clone->tileInfo);
    EXPECT_EQ(0, store.open());
    EXPECT_EQ(0, std::memcmp(plain->imageData, clone->imageData, plain->imageSize));
    release({plain, clone});
}

// A tiled image's sides are bounded by no data, so its clone, laid out
// afresh, can be past what an int counts: rows of 2^20 bytes, 2^19 of them
// in 2^24 planes, multiply to 2^63.  Its tiles of 8 x 8 still fit, so only
// the clone is too large, and it is refused as an allocation too large is.
TEST_F(Convert, CloneTooLargeForAnIntIsRefused)
{
    // The product 2^63 is also one more than a signed 64-bit integer holds, so widening the
    // multiplication to 64 bits is not enough; the size has to be checked before or during it.
    VekImage* img = unboundedTiled(1 << 24, U8, L, 1 << 20, 1 << 19);
    ASSERT_NE(nullptr, img);
    EXPECT_EQ(nullptr, vekCloneImage(img));
    EXPECT_EQ(-4, vekGetErrStatus());
    // Just the header and the tile information are named, as this image has no pixel data to free.
    vekDeallocate(img, VEK_IMAGE_HEADER | VEK_IMAGE_TILE);
}

TEST_F(Convert, CloneRefusesABadHeader)
{
    VekImage* img = image(3, U8, 8, 8);
    img->width = 0;
    EXPECT_EQ(nullptr, vekCloneImage(img));
    EXPECT_EQ(-5, vekGetErrStatus());
    // The width is put back so that the image is released with the header it was created with.
    img->width = 8;
    release({img});
}

// An image converted onto itself (the same data, layout and depth) has
// nothing to do: its pixels, behind a page that may be neither read nor
// written, are not touched, and the status is left as it was, whatever its
// ROI, channel of interest or mask; a 32f image is still refused.
struct SelfCase {
    const char* name;
    int depth, nChannels, order, origin, coi;
    bool regions;   // a ROI and a mask on the image (ignored)
    int status;
};

std::ostream& operator<<(std::ostream& o, const SelfCase& c) { return o << c.name; }

class ConvertSelf : public Convert, public ::testing::WithParamInterface<SelfCase> {};

TEST_P(ConvertSelf, TouchesNoPixel)
{
    const SelfCase& c = GetParam();
    const int W = 37, H = 5;
    VekImage* img = image(c.nChannels, 0, c.depth, c.order, c.origin, 8, W, H);
    ASSERT_NE(nullptr, img);
    // A case with a channel of interest but no regions still needs a ROI to carry it, placed at
    // the corner; with regions it starts at (3, 1). Either way it covers 4 x 2 pixels, less than
    // the image.
    if (c.coi || c.regions) img->roi = vekCreateROI(c.coi, c.regions ? 3 : 0, c.regions ? 1 : 0, 4, 2);
    if (c.regions) img->maskROI = image(1, U1, W, H);
    // A touched pixel would kill the process, so the check runs in a child. The new imageData
    // pointer is set in the child's memory alone, and the parent still has the original buffer to
    // release.
    EXPECT_EXIT(runChecksInChild(10, [&] {
                    const long page = sysconf(_SC_PAGESIZE);
                    // Rounds up to whole pages: 560 bytes with pages of 4096 give (560 + 4095) /
                    // 4096 = 1 page.
                    const size_t bytes = ((size_t)img->imageSize + page - 1) / page * page;
                    void* none = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                    ASSERT_NE(MAP_FAILED, none);
                    // Only the pointer is replaced; sizes, layout and depth stay valid, so the
                    // call gets past any check of the header and is judged by whether it touches
                    // the data.
                    img->imageData = (char*)none;
                    vekConvert(img, img);
                    EXPECT_EQ(c.status, vekGetErrStatus());
                }),
                ::testing::ExitedWithCode(0), "");
    if (img->maskROI) release({img->maskROI});
    // Cleared so that the image no longer points at the released mask when it is released itself.
    img->maskROI = nullptr;
    release({img});
}

// The f32 case shows that the depth is checked even when there is nothing to convert. The names
// become test names, so they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ConvertSelf,
    ::testing::Values(SelfCase{"u8_pixel_order", U8, 3, P, TL, 0, false, 0},
                      SelfCase{"s16_plane_order_bottom_up", S16, 2, L, BL, 0, false, 0},
                      SelfCase{"s32_roi_coi_and_mask", S32, 4, P, TL, 2, true, 0},
                      SelfCase{"u1", U1, 1, P, TL, 0, false, 0},
                      SelfCase{"u1_channel_of_interest", U1, 1, P, TL, 1, false, 0},
                      SelfCase{"f32_refused", F32, 1, P, TL, 0, false, -5}),
    [](const ::testing::TestParamInfo<SelfCase>& i) { return std::string(i.param.name); });

} // namespace

}  // namespace vek_convert_test
