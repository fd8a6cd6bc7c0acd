// libvek's decimation with blur: the same as vekBlur with the mask anchored
// at its integer centre followed by vekResize with the same fraction and
// interpolation, over ROIs, channels of interest and tiles; a mask side of
// 0 taken as 1; and the calls it refuses, which leave the destination as it
// was.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "vek_testimg.h"

namespace vek_decimateblur_test {

using namespace testimg;

namespace {

// Makes each destination twice from one patterned source, once by vekBlur into an intermediate
// image followed by vekResize, once by vekDecimateBlur, and asks for equal elements over the whole
// image. Both destinations start from the same filler, so a write outside the destination ROI
// shows up as well. The later suites take a snapshot of the destination, make a call that must end
// in a negative status, and compare again. ROIs belong to the test: they are attached before the
// calls, detached afterwards and then deleted once each.
struct DecBlurCase {
    const char* what;
    int depth, order, interp;
    int srcChannels, dstChannels;
    int xMask, yMask;
    int xDst, xSrc, yDst, ySrc;
    // An empty {} in a case row zeroes all five numbers, so its width is 0 and the whole image is
    // used.
    int srcRoi[5];     // coi, x, y, width, height; width 0: no ROI
    int dstRoi[5];
    bool tiledSrc, tiledDst;
};

// googletest finds this overload by the argument's type and would otherwise dump the struct's
// bytes. The suites here pass no name generator, so their tests are merely numbered and this text
// is what tells a failing row apart.
void PrintTo(const DecBlurCase& c, std::ostream* os) { *os << c.what; }

class DecBlurAgrees : public VekTest, public ::testing::WithParamInterface<DecBlurCase> {};

// The width alone decides between an ROI and null. The caller owns the result and has to give it
// to vekDeleteROI.
VekROI* roiOf(const int r[5])
{
    return r[3] ? vekCreateROI(r[0], r[1], r[2], r[3], r[4]) : nullptr;
}

// Every element of two images of one layout.
std::vector<double> elements(const VekImage* img)
{
    std::vector<double> v;
    // The order is channel, row, column, and x stops at the width, so row padding never enters a
    // comparison.
    for (int c = 0; c < img->nChannels; c++)
        for (int y = 0; y < img->height; y++)
            for (int x = 0; x < img->width; x++) v.push_back(get(img, x, y, c));
    return v;
}

// The reference blurs into an image whose pixels outside its ROI hold
// another value than the call's own temporary (0), so an equal result also
// shows that the resize read nothing outside the blurred ROI.
TEST_P(DecBlurAgrees, WithBlurThenResize)
{
    const DecBlurCase& c = GetParam();
    // None of these four sides is a multiple of 8 or 16, the tile sides used below, so the tiling
    // never comes out even: 37 = 2 * 16 + 5 and 29 = 3 * 8 + 5.
    const int W = 37, H = 29, DW = 30, DH = 26;
    VekImage* s = image(c.srcChannels, 0, c.depth, c.order, TL, 8, W, H);
    VekImage* blurred = image(c.srcChannels, 0, c.depth, c.order, TL, 8, W, H);
    VekImage* want = image(c.dstChannels, 0, c.depth, c.order, TL, 8, DW, DH);
    VekImage* got = image(c.dstChannels, 0, c.depth, c.order, TL, 8, DW, DH);
    fill(s);
    // A 1u element can hold only 0 or 1, so 1 is the one value that differs from 0 there.
    const double other = c.depth == U1 ? 1 : 5;
    for (VekImage* img : {blurred, want, got})
        for (int ch = 0; ch < img->nChannels; ch++)
            for (int y = 0; y < img->height; y++)
                for (int x = 0; x < img->width; x++) put(img, x, y, ch, other);
    // Four separate objects, so that each can be deleted once at the end. The intermediate image
    // gets the source's rectangle and channel, which makes the resize read just where the blur
    // wrote.
    VekROI* sr = roiOf(c.srcRoi);
    VekROI* br = roiOf(c.srcRoi);
    VekROI* dr = roiOf(c.dstRoi);
    VekROI* wr = roiOf(c.dstRoi);
    s->roi = sr;
    blurred->roi = br;
    want->roi = wr;
    got->roi = dr;

    // The reference needs the 0 replaced by hand, while the call under test gets the raw mask and
    // must do this itself. The anchor is the halved side rounded down: 5 gives 2, 4 gives 2, 1
    // gives 0.
    const int mx = c.xMask ? c.xMask : 1, my = c.yMask ? c.yMask : 1;
    vekBlur(s, blurred, mx, my, mx / 2, my / 2);
    vekResize(blurred, want, c.xDst, c.xSrc, c.yDst, c.ySrc, c.interp);
    // Stops here if the reference itself failed, so that its error is not taken for one of
    // vekDecimateBlur.
    ASSERT_EQ(vekGetErrStatus(), 0);
    {
        // Both stay null in an untiled case. The inner block ends their lives before the images
        // they were built on are released.
        std::unique_ptr<TileStore> ts, td;
        const VekImage* src = s;
        VekImage* dst = got;
        if (c.tiledSrc) {
            ts.reset(new TileStore(s, 16, 8));
            // The call sees the tiled image and not s, so the ROI has to be attached to this one
            // too.
            ts->tiled()->roi = sr;
            src = ts->tiled();
        }
        if (c.tiledDst) {
            td.reset(new TileStore(got, 8, 16));
            td->tiled()->roi = dr;
            dst = td->tiled();
        }
        vekDecimateBlur(src, dst, c.xDst, c.xSrc, c.yDst, c.ySrc, c.interp, c.xMask, c.yMask);
        if (ts) ts->tiled()->roi = nullptr;
        if (td) {
            EXPECT_EQ(td->open(), 0);
            // The results went to the tiles, so the flush must come before got is read below.
            td->flush();
            td->tiled()->roi = nullptr;
        }
    }
    EXPECT_EQ(vekGetErrStatus(), 0);
    // Exact equality, for 32f too: no rounding difference from the two separate steps is
    // tolerated.
    EXPECT_EQ(elements(got), elements(want));

    // Detached first, so that no image is released while pointing to a deleted ROI.
    s->roi = blurred->roi = want->roi = got->roi = nullptr;
    for (VekROI* r : {sr, br, dr, wr})
        if (r) vekDeleteROI(r);
    release({s, blurred, want, got});
}

const int NO[5] = {0, 0, 0, 0, 0};

// The source ROI that reaches past the image starts at 25, 20 with 30 x 30, of which only 12 x 9
// pixels lie inside 37 x 29. Source and destination differ in channel count only in rows where
// both sides select a channel, counted from 1.
INSTANTIATE_TEST_SUITE_P(
    vekDecimateBlur, DecBlurAgrees,
    ::testing::Values(
        DecBlurCase{"8u three channels, 5 x 5, linear, 3/7", U8, P, 1, 3, 3, 5, 5, 3, 7, 3, 7,
                    {}, {}, false, false},
        DecBlurCase{"16u plane order, 11 x 4, cubic, 20/31 by 11/17", U16, L, 2, 3, 3, 11, 4,
                    20, 31, 11, 17, {}, {}, false, false},
        DecBlurCase{"32f grey, 14 x 14, nearest, 5/6", F32, P, 0, 1, 1, 14, 14, 5, 6, 5, 6, {},
                    {}, false, false},
        DecBlurCase{"masks wider and taller than the image, 101 x 51", U8, P, 1, 1, 1, 101, 51,
                    1, 2, 1, 2, {}, {}, false, false},
        DecBlurCase{"mask 0 x 0 is a plain resize", U8, P, 1, 3, 3, 0, 0, 2, 3, 2, 3, {}, {},
                    false, false},
        DecBlurCase{"mask 0 x 5", U16, L, 0, 1, 1, 0, 5, 4, 5, 4, 5, {}, {}, false, false},
        DecBlurCase{"ROIs on both sides, fraction 1", U8, P, 1, 3, 3, 7, 3, 1, 1, 1, 1,
                    {0, 9, 4, 20, 17}, {0, 3, 5, 24, 19}, false, false},
        DecBlurCase{"source ROI reaching past the image, cubic", F32, L, 2, 3, 3, 6, 9, 2, 3,
                    3, 4, {0, 25, 20, 30, 30}, {}, false, false},
        DecBlurCase{"COI 2 of three into COI 4 of four", U8, P, 1, 3, 4, 4, 3, 11, 20, 11, 20,
                    {2, 2, 2, 33, 25}, {4, 2, 2, 27, 22}, false, false},
        DecBlurCase{"COI 1 of one into COI 2 of two, 32f plane order", F32, L, 2, 1, 2, 4, 3,
                    11, 20, 11, 20, {1, 2, 2, 33, 25}, {2, 2, 2, 27, 22}, false, false},
        DecBlurCase{"tiled source and destination with ROIs", U16, P, 1, 3, 3, 9, 9, 2, 3, 2,
                    3, {0, 3, 1, 30, 27}, {0, 1, 2, 25, 20}, true, true},
        DecBlurCase{"tiled source, plain destination, mask 1 x 40", U8, L, 0, 1, 1, 1, 40, 7,
                    9, 7, 9, {}, {}, true, false},
        DecBlurCase{"super-sampling", U16, P, 3, 3, 3, 3, 3, 1, 3, 1, 2, {}, {}, false, false},
        DecBlurCase{"1u, 3 x 3", U1, P, 0, 1, 1, 3, 3, 1, 2, 1, 2, {}, {}, false, false}));

// ---- Refused calls ---------------------------------------------------------------

struct DecBlurRefusedCase {
    const char* what;
    int xDst, xSrc, yDst, ySrc, interp, xMask, yMask;
    // The defaults describe a destination that matches the test's source, so a row states only
    // what it spoils.
    int dstDepth = U8;
    int dstOrder = L;
    int dstAlpha = 0;
    int dstChannels = 3;
    bool nullSrc = false, nullDst = false;
};

void PrintTo(const DecBlurRefusedCase& c, std::ostream* os) { *os << c.what; }

class DecBlurRefused : public VekTest,
                       public ::testing::WithParamInterface<DecBlurRefusedCase> {};

TEST_P(DecBlurRefused, StatusSetDestinationKept)
{
    const DecBlurRefusedCase& c = GetParam();
    VekImage* s = image(3, 0, U8, L, TL, 8, 20, 16);
    VekImage* d = image(c.dstChannels, c.dstAlpha, c.dstDepth, c.dstOrder, TL, 8, 20, 16);
    fill(s);
    fill(d);
    // Taken after the fill and before the call, so even a partial write would show.
    const std::vector<double> before = elements(d);
    vekDecimateBlur(c.nullSrc ? nullptr : s, c.nullDst ? nullptr : d, c.xDst, c.xSrc, c.yDst,
                    c.ySrc, c.interp, c.xMask, c.yMask);
    EXPECT_LT(vekGetErrStatus(), 0);
    EXPECT_EQ(elements(d), before);
    release({s, d});
}

DecBlurRefusedCase refused(const char* what, int xDst, int xSrc, int yDst, int ySrc, int interp,
                           int xMask, int yMask)
{
    DecBlurRefusedCase c;
    c.what = what;
    c.xDst = xDst, c.xSrc = xSrc, c.yDst = yDst, c.ySrc = ySrc;
    c.interp = interp, c.xMask = xMask, c.yMask = yMask;
    return c;
}

// Works on a copy, so it can be wrapped around refused() inside the value list.
DecBlurRefusedCase withDst(DecBlurRefusedCase c, int depth, int order, int alpha, int channels)
{
    c.dstDepth = depth, c.dstOrder = order, c.dstAlpha = alpha, c.dstChannels = channels;
    return c;
}

DecBlurRefusedCase withNull(DecBlurRefusedCase c, bool src, bool dst)
{
    c.nullSrc = src, c.nullDst = dst;
    return c;
}

// Every row departs in one respect from the same call: 1/2 both ways, cubic, 3 x 3 mask, matching
// images. The bounds are tight: interpolation 3 and fraction 1/1 are accepted in the suite above,
// 4 and 2/1 are refused here.
INSTANTIATE_TEST_SUITE_P(
    vekDecimateBlur, DecBlurRefused,
    ::testing::Values(refused("xDst -1", -1, 2, 1, 2, 2, 3, 3),
                      refused("yDst -1", 1, 2, -1, 2, 2, 3, 3),
                      refused("xSrc -1", 1, -1, 1, 2, 2, 3, 3),
                      refused("ySrc -1", 1, 2, 1, -1, 2, 3, 3),
                      refused("xDst 0", 0, 2, 1, 2, 2, 3, 3),
                      refused("x fraction 2/1", 2, 1, 1, 2, 2, 3, 3),
                      refused("y fraction 2/1", 1, 2, 2, 1, 2, 3, 3),
                      refused("interpolate -1", 1, 2, 1, 2, -1, 3, 3),
                      refused("interpolate 4", 1, 2, 1, 2, 4, 3, 3),
                      refused("xMaskSize -1", 1, 2, 1, 2, 2, -1, 3),
                      refused("yMaskSize -1", 1, 2, 1, 2, 2, 3, -1),
                      withDst(refused("destination 8s", 1, 2, 1, 2, 2, 3, 3), S8, L, 0, 3),
                      withDst(refused("destination in pixel order", 1, 2, 1, 2, 2, 3, 3), U8, P,
                              0, 3),
                      withDst(refused("destination alpha channel 1", 1, 2, 1, 2, 2, 3, 3), U8, L,
                              1, 3),
                      withDst(refused("one channel against three", 1, 2, 1, 2, 2, 3, 3), U8, L,
                              0, 1),
                      withNull(refused("no source", 1, 2, 1, 2, 2, 3, 3), true, false)));

// A mask that the blur refuses as too large (more than INT32_MAX / 16
// elements) is refused in the blur's name, -5, and the resize does not run:
// the destination keeps every value.
struct BlurRefusedCase {
    const char* what;
    int xMask, yMask;
};

void PrintTo(const BlurRefusedCase& c, std::ostream* os) { *os << c.what; }

class DecBlurBlurRefuses : public VekTest, public ::testing::WithParamInterface<BlurRefusedCase> {};

TEST_P(DecBlurBlurRefuses, DestinationKept)
{
    const BlurRefusedCase& c = GetParam();
    // The images agree in everything and the fraction is an ordinary 1/2, which leaves the mask as
    // the only ground for refusal.
    VekImage* s = image(1, U8, 16, 16);
    VekImage* d = image(1, U8, 16, 16);
    fill(s);
    fill(d);
    const std::vector<double> before = elements(d);
    vekDecimateBlur(s, d, 1, 2, 1, 2, VEK_INTER_LINEAR, c.xMask, c.yMask);
    EXPECT_EQ(-5, vekGetErrStatus());
    EXPECT_EQ(elements(d), before);
    release({s, d});
}

// INT32_MAX / 16 is 134217727 and 2^27 is 134217728. The first two rows also catch a product taken
// in 32 bits: 65536 * 65536 would wrap to 0 and INT_MAX * INT_MAX to 1, both of which look small
// enough.
INSTANTIATE_TEST_SUITE_P(
    vekDecimateBlur, DecBlurBlurRefuses,
    ::testing::Values(BlurRefusedCase{"65536 x 65536", 65536, 65536},
                      BlurRefusedCase{"INT_MAX x INT_MAX", INT32_MAX, INT32_MAX},
                      BlurRefusedCase{"2^27 x 1, one past the largest", 1 << 27, 1},
                      BlurRefusedCase{"1 x INT_MAX", 1, INT32_MAX}));

// Both images 8s, a depth the function does not take.
TEST_F(VekTest, DecBlurRefusesSignedDepth)
{
    // With equal depths the refusal cannot come from a mismatch, as it could in the 8s destination
    // row above.
    VekImage* s = image(1, S8, 12, 12);
    VekImage* d = image(1, S8, 12, 12);
    vekDecimateBlur(s, d, 1, 2, 1, 2, 1, 3, 3);
    EXPECT_LT(vekGetErrStatus(), 0);
    release({s, d});
}

} // namespace

}  // namespace vek_decimateblur_test
