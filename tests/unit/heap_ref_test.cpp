/* The reference arithmetic and logic and the resampling reference, on
   small hand-made images. */
#include "cm_ref.h"
#include "cm_misc.h"
#include "cm_pixel.h"
#include "cm_tile.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <math.h>

#include <initializer_list>
#include <limits>
#include <vector>

namespace heap_ref_test {

namespace {

// Runs the tvekRef arithmetic, logic and resize functions on images of a few pixels and compares
// chosen pixels with results worked out by hand. A test gets its images from image(), which fills
// them with one value and enters them in a list that TearDown deletes. mask() takes its image off
// that list again, so its result must be attached to another image as maskROI. Pixels are
// addressed as channel, row, column, while sizes are given as width, height. Destinations often
// start with a value such as 7, 9 or 77 that no result has, so an untouched pixel can be told from
// a written one.
class RefFixture : public ::testing::Test {
protected:
    std::vector<VekImage*> images;

    void TearDown() override
    {
        for (VekImage* image : images) tvekDeleteImage(image);
    }
    VekImage* image(int depth, int channels, int width, int height, double fill = 0,
                    int alpha = 0)
    {
        VekImage* im = vekCreateImageHeader(channels, alpha, depth, "RGBA", "RGBA",
                                            VEK_DATA_ORDER_PIXEL, VEK_ORIGIN_TL, 8, width,
                                            height, NULL, NULL, NULL, NULL);
        // The ASSERT macros return without a value, so a helper that returns a pointer has to use
        // EXPECT here.
        EXPECT_NE(nullptr, im);
        tvekAllocateImage(im, 0, 0.0);
        for (int c = 0; c < channels; ++c)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) tvekSetPixel(im, c, y, x, fill);
        images.push_back(im);
        return im;
    }
    /* A 1u mask with the given bits set. */
    VekImage* mask(int width, int height, std::initializer_list<std::pair<int, int>> on)
    {
        // image() has just put m at the end of the list, which is why pop_back below removes
        // exactly this entry. Left in the list, the mask would be deleted twice in TearDown. Each
        // pair in the argument is row first, then column.
        VekImage* m = image(VEK_DEPTH_1U, 1, width, height);
        for (auto p : on) tvekSetPixel(m, 0, p.first, p.second, 1);
        images.pop_back();  /* freed with the image that owns it */
        return m;
    }
    static double at(const VekImage* im, int c, int y, int x)
    {
        // If tvekGetPixel stores nothing, -999 comes back, and no test here expects that value.
        double v = -999;
        tvekGetPixel(im, c, y, x, &v);
        return v;
    }
    static void setAll(VekImage* im, double v)
    {
        for (int c = 0; c < im->nChannels; ++c)
            for (int y = 0; y < im->height; ++y)
                for (int x = 0; x < im->width; ++x) tvekSetPixel(im, c, y, x, v);
    }
};

TEST_F(RefFixture, MaskBitReadsBitsMostSignificantFirst)
{
    VekImage* m = image(VEK_DEPTH_1U, 1, 16, 2);
    tvekSetPixel(m, 0, 1, 9, 1);
    // No mask at all selects every position, whatever the coordinates.
    EXPECT_EQ(1, tvekMaskBit(NULL, 5, 5));
    EXPECT_EQ(1, tvekMaskBit(m, 1, 9));
    EXPECT_EQ(0, tvekMaskBit(m, 1, 8));
    // Column 9 lies in byte 9 / 8 = 1 of its row, at bit 9 % 8 = 1 counted from the top, and 0x80
    // >> 1 is 0x40.
    EXPECT_EQ(0x40, (unsigned char)m->imageData[m->widthStep + 1]);
    // The mask has rows 0 to 1 and columns 0 to 15, so row 2, column 16 and row -1 are just
    // outside. Outside positions read as not selected.
    EXPECT_EQ(0, tvekMaskBit(m, 2, 9));
    EXPECT_EQ(0, tvekMaskBit(m, 1, 16));
    EXPECT_EQ(0, tvekMaskBit(m, -1, 0));
    VekImage* notBits = image(VEK_DEPTH_8U, 1, 4, 4, 255);
    EXPECT_EQ(0, tvekMaskBit(notBits, 0, 0));
}

TEST_F(RefFixture, SaturateLimitsEachDepthAndLeavesFloatAlone)
{
    struct Row {
        int depth;
        double in;
        double out;
    } rows[] = {
        {VEK_DEPTH_1U, 2, 1},          {VEK_DEPTH_1U, -1, 0},
        {VEK_DEPTH_8U, 256, 255},      {VEK_DEPTH_8U, -0.5, 0},
        {VEK_DEPTH_8S, 128, 127},      {VEK_DEPTH_8S, -129, -128},
        {VEK_DEPTH_16U, 70000, 65535}, {VEK_DEPTH_16S, -40000, -32768},
        {VEK_DEPTH_16S, 32768, 32767}, {VEK_DEPTH_32S, 3e9, 2147483647.0},
        {VEK_DEPTH_32S, -3e9, -2147483648.0},
        {VEK_DEPTH_32F, 1e30, 1e30},   {VEK_DEPTH_8U, 17, 17},
    };
    for (const Row& r : rows) EXPECT_EQ(r.out, tvekSaturate(r.in, r.depth)) << r.depth;
    // NaN compares false with both limits, so its result depends on how the clamp is written. This
    // fixes it at the upper limit.
    EXPECT_EQ(255, tvekSaturate(std::numeric_limits<double>::quiet_NaN(), VEK_DEPTH_8U));
}

TEST_F(RefFixture, BitonalAddSAddsTheLowestBitAndSaturates)
{
    VekImage* src = image(VEK_DEPTH_1U, 1, 12, 3);
    VekImage* dst = image(VEK_DEPTH_1U, 1, 12, 3);
    tvekSetPixel(src, 0, 1, 4, 1);
    // Only bit 0 of the value counts for 1u: 15 adds 1, so a 0 becomes 1 and the set pixel's 1 + 1
    // = 2 is cut to 1.
    tvekRefAddS(src, dst, 15);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 12; ++x) EXPECT_EQ(1, at(dst, 0, y, x)) << y << "," << x;
    // 14 has a clear lowest bit and adds 0, which makes dst a copy of src. The ones left by the
    // first call must be overwritten with zeros.
    tvekRefAddS(src, dst, 14);
    EXPECT_EQ(0, at(dst, 0, 0, 0));
    EXPECT_EQ(1, at(dst, 0, 1, 4));
}

TEST_F(RefFixture, SubtractSFlipsAndClamps)
{
    VekImage* src = image(VEK_DEPTH_8U, 1, 4, 2, 200);
    tvekSetPixel(src, 0, 1, 3, 255);
    VekImage* dst = image(VEK_DEPTH_8U, 1, 4, 2, 9);
    // The last argument swaps the operands: 1 computes value - pixel, here 0 - 200 and 0 - 255,
    // both cut to 0.
    tvekRefSubtractS(src, dst, 0, 1);
    EXPECT_EQ(0, at(dst, 0, 0, 0));
    EXPECT_EQ(0, at(dst, 0, 1, 3));
    // Unswapped, this is pixel - (-1): 200 gives 201, and 255 gives 256, cut to 255.
    tvekRefSubtractS(src, dst, -1, 0);
    EXPECT_EQ(201, at(dst, 0, 0, 0));
    EXPECT_EQ(255, at(dst, 0, 1, 3));
}

/* One case per depth at each end of its range. */
TEST_F(RefFixture, ArithmeticSaturatesAtEachDepth)
{
    struct Row {
        int depth;
        double a, b;
        double sum, difference, product;
    } rows[] = {
        {VEK_DEPTH_1U, 1, 1, 1, 0, 1},
        {VEK_DEPTH_8U, 200, 100, 255, 100, 255},
        {VEK_DEPTH_8U, 3, 100, 103, 0, 255},
        {VEK_DEPTH_8S, 100, -100, 0, 127, -128},
        {VEK_DEPTH_8S, -100, 100, 0, -128, -128},
        {VEK_DEPTH_16U, 60000, 6000, 65535, 54000, 65535},
        {VEK_DEPTH_16S, -30000, 5000, -25000, -32768, -32768},
        {VEK_DEPTH_32S, 2147483647.0, 1, 2147483647.0, 2147483646.0, 2147483647.0},
        {VEK_DEPTH_32S, -2147483648.0, 2, -2147483646.0, -2147483648.0, -2147483648.0},
        {VEK_DEPTH_32F, 1e20f, 1e20f, 2e20f, 0, 1e40},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.depth);
        VekImage* a = image(r.depth, 1, 3, 2, r.a);
        VekImage* b = image(r.depth, 1, 3, 2, r.b);
        VekImage* dst = image(r.depth, 1, 3, 2);
        tvekRefAdd(a, b, dst);
        // The destination holds floats, so the expected sum must go through float as well; 2e20 as
        // a double differs from its nearest float.
        EXPECT_EQ(r.depth == VEK_DEPTH_32F ? (double)(float)r.sum : r.sum, at(dst, 0, 1, 2));
        tvekRefSubtract(a, b, dst);
        EXPECT_EQ(r.difference, at(dst, 0, 0, 1));
        tvekRefMultiply(a, b, dst);
        // 1e20 * 1e20 = 1e40 is beyond the float range of about 3.4e38 and is stored as infinity.
        // The product in the float row is therefore not compared.
        if (r.depth == VEK_DEPTH_32F)
            EXPECT_TRUE(isinf(at(dst, 0, 1, 1)));
        else
            EXPECT_EQ(r.product, at(dst, 0, 1, 1));
    }
}

TEST_F(RefFixture, AbsAndSquareSaturateAtTheNegativeEnd)
{
    // The negative end has no positive partner: the absolute value of -128 is 128, one more than
    // 8s can hold, so 127 is expected. Squares are cut the same way, 16 * 16 = 256 to 255 in 8u.
    struct Row {
        int depth;
        double in, abs, square;
    } rows[] = {
        {VEK_DEPTH_8S, -128, 127, 127},
        {VEK_DEPTH_16S, -32768, 32767, 32767},
        {VEK_DEPTH_32S, -2147483648.0, 2147483647.0, 2147483647.0},
        {VEK_DEPTH_8U, 16, 16, 255},
        {VEK_DEPTH_1U, 1, 1, 1},
        {VEK_DEPTH_32F, -1.5, 1.5, 2.25},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.depth);
        VekImage* src = image(r.depth, 1, 2, 2, r.in);
        VekImage* dst = image(r.depth, 1, 2, 2);
        tvekRefAbs(src, dst);
        EXPECT_EQ(r.abs, at(dst, 0, 1, 1));
        tvekRefSquare(src, dst);
        EXPECT_EQ(r.square, at(dst, 0, 1, 1));
    }
}

TEST_F(RefFixture, ShiftsByThirtyTwoAndMore)
{
    VekImage* src = image(VEK_DEPTH_16S, 1, 2, 1);
    tvekSetPixel(src, 0, 0, 0, -3);
    tvekSetPixel(src, 0, 0, 1, 12);
    VekImage* dst = image(VEK_DEPTH_16S, 1, 2, 1, 77);

    // The right shift keeps the sign and rounds down: -3 >> 1 is -2, not -1.
    tvekRefRShiftS(src, dst, 1);
    EXPECT_EQ(-2, at(dst, 0, 0, 0));
    EXPECT_EQ(6, at(dst, 0, 0, 1));
    // C++ leaves a shift by the operand's width or more undefined, so the reference has to treat
    // such counts itself. Shifting right ends at the sign, -1 or 0; shifting left ends at 0.
    for (unsigned shift : {32u, 33u, 1000u}) {
        tvekRefRShiftS(src, dst, shift);
        EXPECT_EQ(-1, at(dst, 0, 0, 0)) << shift;
        EXPECT_EQ(0, at(dst, 0, 0, 1)) << shift;
        // The right shift left a 0 in the second pixel, which is also the left shift's answer, so
        // dst is refilled before the next call.
        setAll(dst, 77);
        tvekRefLShiftS(src, dst, shift);
        EXPECT_EQ(0, at(dst, 0, 0, 0)) << shift;
        EXPECT_EQ(0, at(dst, 0, 0, 1)) << shift;
    }
    tvekRefLShiftS(src, dst, 2);
    EXPECT_EQ(-12, at(dst, 0, 0, 0));
    EXPECT_EQ(48, at(dst, 0, 0, 1));

    VekImage* u = image(VEK_DEPTH_8U, 1, 1, 1, 200);
    VekImage* ud = image(VEK_DEPTH_8U, 1, 1, 1);
    // An unsigned source has no sign to keep: 200 >> 3 is 25, and a shift by 40 leaves 0.
    tvekRefRShiftS(u, ud, 3);
    EXPECT_EQ(25, at(ud, 0, 0, 0));
    tvekRefRShiftS(u, ud, 40);
    EXPECT_EQ(0, at(ud, 0, 0, 0));
}

TEST_F(RefFixture, LogicStoresTheLowBits)
{
    VekImage* a = image(VEK_DEPTH_8U, 1, 1, 1, 0x0F);
    VekImage* b = image(VEK_DEPTH_8U, 1, 1, 1, 0x3C);
    VekImage* dst = image(VEK_DEPTH_8U, 1, 1, 1);
    tvekRefNot(a, dst);
    EXPECT_EQ(0xF0, at(dst, 0, 0, 0));
    tvekRefAndS(a, dst, 0x1FF);
    EXPECT_EQ(0x0F, at(dst, 0, 0, 0));
    // 0x0F | 0x100 is 0x10F, and its low 8 bits are 0x0F. Logic cuts off the high bits where
    // arithmetic would saturate to 255.
    tvekRefOrS(a, dst, 0x100);
    EXPECT_EQ(0x0F, at(dst, 0, 0, 0));
    tvekRefXorS(a, dst, 0xFF);
    EXPECT_EQ(0xF0, at(dst, 0, 0, 0));
    tvekRefAnd(a, b, dst);
    EXPECT_EQ(0x0C, at(dst, 0, 0, 0));
    tvekRefOr(a, b, dst);
    EXPECT_EQ(0x3F, at(dst, 0, 0, 0));
    tvekRefXor(a, b, dst);
    EXPECT_EQ(0x33, at(dst, 0, 0, 0));
}

TEST_F(RefFixture, FloatScalarReferencesActOnFloatSourcesOnly)
{
    VekImage* bytes = image(VEK_DEPTH_8U, 1, 2, 2, 5);
    VekImage* byteDst = image(VEK_DEPTH_8U, 1, 2, 2, 9);
    // On 8u data these calls must write nothing. Carried out, they would give 6, 0 and 10, none of
    // them the 9 that dst starts with.
    tvekRefAddSFP(bytes, byteDst, 1.0f);
    tvekRefSubtractSFP(bytes, byteDst, 1.0f, 1);
    tvekRefMultiplySFP(bytes, byteDst, 2.0f);
    EXPECT_EQ(9, at(byteDst, 0, 1, 1));

    VekImage* f = image(VEK_DEPTH_32F, 1, 2, 2, 0.25);
    VekImage* fd = image(VEK_DEPTH_32F, 1, 2, 2);
    // The swapped form gives 1 - 0.25 = 0.75. The float values used here are exact in binary, so
    // EXPECT_EQ needs no tolerance.
    tvekRefSubtractSFP(f, fd, 1.0f, 1);
    EXPECT_EQ(0.75, at(fd, 0, 1, 1));
    tvekRefMultiplySFP(f, fd, 4.0f);
    EXPECT_EQ(1.0, at(fd, 0, 0, 0));
    tvekRefAddSFP(f, fd, -1.0f);
    EXPECT_EQ(-0.75, at(fd, 0, 0, 1));
}

TEST_F(RefFixture, MaskThatIsNotBitonalSelectsNothing)
{
    VekImage* src = image(VEK_DEPTH_8U, 1, 4, 4, 1);
    VekImage* dst = image(VEK_DEPTH_8U, 1, 4, 4, 9);
    VekImage* wrong = image(VEK_DEPTH_8U, 1, 4, 4, 255);
    // wrong is the newest entry in the list; it now belongs to dst through maskROI and must not be
    // deleted from the list as well.
    images.pop_back();
    dst->maskROI = wrong;
    tvekRefAddS(src, dst, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(9, at(dst, 0, y, x));
}

/* Masks of both sources and of the destination select; each image is
   walked from its own origin over the smallest extent. */
TEST_F(RefFixture, EveryMaskSelectsAndEveryImageKeepsItsOrigin)
{
    VekImage* a = image(VEK_DEPTH_8U, 1, 6, 6, 10);
    VekImage* b = image(VEK_DEPTH_8U, 1, 6, 6, 1);
    VekImage* dst = image(VEK_DEPTH_8U, 1, 6, 6, 0);
    // The ROI arguments are channel, x, y, width, height. The walk starts at row 1, column 1 in a,
    // at row 0, column 2 in dst, and at row 0, column 0 in b, which has no ROI.
    a->roi = vekCreateROI(0, 1, 1, 4, 4);
    dst->roi = vekCreateROI(0, 2, 0, 4, 4);
    tvekSetPixel(a, 0, 1, 1, 20);  /* a's origin */
    /* A 2x3 mask region: the walk covers 2 rows and 3 columns. */
    VekImage* maskA = mask(8, 8, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}});
    maskA->roi = vekCreateROI(0, 0, 0, 3, 2);
    a->maskROI = maskA;
    b->maskROI = mask(8, 8, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}});
    // Masks are read at the walk position, not at the image position: bit (0,0) here governs dst's
    // row 0, column 2. The missing bit (0,2) keeps column 4 at 0.
    dst->maskROI = mask(8, 8, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}});

    tvekRefAdd(a, b, dst);
    /* Selected by all three masks: (0,0), (0,1), (1,0), (1,2). */
    EXPECT_EQ(21, at(dst, 0, 0, 2));
    EXPECT_EQ(11, at(dst, 0, 0, 3));
    EXPECT_EQ(0, at(dst, 0, 0, 4));   /* dst's mask */
    EXPECT_EQ(11, at(dst, 0, 1, 2));
    EXPECT_EQ(0, at(dst, 0, 1, 3));   /* b's mask */
    EXPECT_EQ(11, at(dst, 0, 1, 4));
    EXPECT_EQ(0, at(dst, 0, 2, 2));   /* outside the mask region */
    EXPECT_EQ(0, at(dst, 0, 0, 5));
    EXPECT_EQ(0, at(dst, 0, 0, 0));   /* outside dst's ROI */
}

TEST_F(RefFixture, AlphaChannelAndChannelOfInterestLimitTheChannels)
{
    // The last argument makes channel 4 the alpha channel. Channel numbers count from 1 there and
    // in a ROI, but from 0 in at(), so index 3 is the one left alone.
    VekImage* src = image(VEK_DEPTH_8U, 4, 2, 2, 5, 4);
    VekImage* dst = image(VEK_DEPTH_8U, 4, 2, 2, 0, 4);
    tvekRefAddS(src, dst, 1);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(6, at(dst, c, 1, 1)) << c;
    EXPECT_EQ(0, at(dst, 3, 1, 1));

    VekImage* plain = image(VEK_DEPTH_8U, 3, 2, 2, 5);
    VekImage* out = image(VEK_DEPTH_8U, 3, 2, 2, 0);
    // With one channel chosen on each side, source channel 2 goes to destination channel 3, and
    // the other two destination channels keep their 0.
    plain->roi = vekCreateROI(2, 0, 0, 2, 2);
    out->roi = vekCreateROI(3, 0, 0, 2, 2);
    tvekRefAddS(plain, out, 1);
    EXPECT_EQ(0, at(out, 0, 0, 0));
    EXPECT_EQ(0, at(out, 1, 0, 0));
    EXPECT_EQ(6, at(out, 2, 0, 0));
}

TEST_F(RefFixture, NearestEnlargingReadsZeroPastTheLastColumn)
{
    VekImage* src = image(VEK_DEPTH_8U, 1, 2, 1, 100);
    VekImage* dst = image(VEK_DEPTH_8U, 1, 4, 2, 7);
    // The factors come as destination and source for x, then for y, followed by the mode, 0 being
    // nearest. Destination column 2 reads source column 2 * 1 / 2 = 1.
    tvekRefResize(src, dst, 2, 1, 2, 1, 0);
    EXPECT_EQ(100, at(dst, 0, 0, 0));
    EXPECT_EQ(100, at(dst, 0, 0, 2));
    EXPECT_EQ(0, at(dst, 0, 0, 3));   /* x 1.5 rounds to column 2 */
    EXPECT_EQ(0, at(dst, 0, 1, 0));   /* y 0.5 rounds to row 1 */
}

TEST_F(RefFixture, LinearShrinkAveragesNeighbours)
{
    VekImage* src = image(VEK_DEPTH_8U, 1, 4, 2, 0);
    tvekSetPixel(src, 0, 0, 1, 100);
    tvekSetPixel(src, 0, 1, 1, 100);
    VekImage* dst = image(VEK_DEPTH_8U, 1, 8, 2, 7);
    // Destination column 1 falls exactly on source column 2, which is 0, so the 100 in column 1
    // has no share. The result is 4 * 1 / 2 = 2 columns wide.
    tvekRefResize(src, dst, 1, 2, 1, 1, 1);
    EXPECT_EQ(0, at(dst, 0, 0, 0));
    EXPECT_EQ(0, at(dst, 0, 1, 1));
    EXPECT_EQ(7, at(dst, 0, 0, 2));   /* beyond the shrunk width */

    VekImage* out = image(VEK_DEPTH_8U, 1, 8, 2, 7);
    // At 2/3, destination column 1 reads position 1 * 3 / 2 = 1.5, and (100 + 0) / 2 is 50.
    tvekRefResize(src, out, 2, 3, 1, 1, 1);
    EXPECT_EQ(50, at(out, 0, 0, 1));  /* halfway between columns 1 and 2 */
}

TEST_F(RefFixture, CubicOnFloatStaysWithinZeroAndOne)
{
    VekImage* src = image(VEK_DEPTH_32F, 1, 8, 8, 0);
    // A checkerboard of 0 and 1 has the steepest steps possible in that range, where cubic
    // interpolation can overshoot. Float results must still be held between 0 and 1.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) tvekSetPixel(src, 0, y, x, (x + y) % 2);
    VekImage* dst = image(VEK_DEPTH_32F, 1, 13, 13, 0);
    tvekRefResize(src, dst, 13, 8, 13, 8, 2);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) {
            double v = at(dst, 0, y, x);
            EXPECT_GE(v, 0.0);
            EXPECT_LE(v, 1.0);
        }
}

TEST_F(RefFixture, SuperSamplingAveragesTheCoveredArea)
{
    VekImage* src = image(VEK_DEPTH_16U, 1, 4, 4, 0);
    for (int x = 0; x < 4; ++x) tvekSetPixel(src, 0, 0, x, 400);
    VekImage* dst = image(VEK_DEPTH_16U, 1, 2, 2, 9);
    // In mode 3 each destination pixel covers 2 x 2 source pixels. The upper ones average (400 +
    // 400 + 0 + 0) / 4 = 200, the lower ones only zeros.
    tvekRefResize(src, dst, 1, 2, 1, 2, 3);
    EXPECT_EQ(200, at(dst, 0, 0, 0));
    EXPECT_EQ(0, at(dst, 0, 1, 1));
}

/* Sources too small for the neighbourhood of their mode do not hang. */
TEST_F(RefFixture, SmallSourcesRepeatTheirEdge)
{
    VekImage* row = image(VEK_DEPTH_8U, 1, 3, 1, 50);
    VekImage* dst = image(VEK_DEPTH_8U, 1, 6, 2, 0);
    // Row 1 of dst reads source position 0.5, between the only row and one that does not exist.
    // The edge row is repeated, so a flat 50 stays 50, whereas nearest mode reads 0 past the edge.
    tvekRefResize(row, dst, 2, 1, 2, 1, 1);
    EXPECT_EQ(50, at(dst, 0, 1, 5));
    tvekRefResize(row, dst, 2, 1, 2, 1, 2);
    EXPECT_EQ(50, at(dst, 0, 1, 3));
}

}  // namespace

}  // namespace heap_ref_test
