// Value-by-value comparison within a tolerance, with the position of the
// first difference, and the relative comparison of two floats.
#include "common_util.h"
#include "tolcompare.h"

#include <climits>
#include <cmath>
#include <limits>

namespace common_tolcompare_test {

using namespace cu;

namespace {

class TolCompare : public CommonTest {};

TEST_F(TolCompare, FloatsCompareByMagnitudeRelativeToTheFirst)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Here 1 means different. 100 against 108 is 8 / 100 = 0.08 and exceeds 0.07, but 0.5 against
    // 0.55 passes because the gap of 0.05 itself is judged. Even with tolerance 0 a gap of 1e-7
    // passes. NaN on either side differs, and equal infinities match although their difference is
    // NaN.
    const struct {
        float a, b, tol;
        int differ;
    } cases[] = {
        {5, -5, 0.0f, 0},           {1e-8f, 0, 0.0f, 0},      {0.5f, 0.55f, 0.07f, 0},
        {0.5f, 0.6f, 0.07f, 1},     {100, 108, 0.07f, 1},     {100, 105, 0.07f, 0},
        {2, 1.9f, 0.07f, 0},        {0, 1e-7f, 0.0f, 0},      {0, 1.1920929e-7f, 0.0f, 1},
        {inf, inf, 0.1f, 0},
        {std::nanf(""), 1, 0.5f, 1}, {1, std::nanf(""), 0.5f, 1}, {0.9f, 0.2f, 1.0f, 0},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.differ, compareFloatRelative(c.a, c.b, c.tol))
            << c.a << " vs " << c.b << " tol " << c.tol;
}

// Two one-pixel images of one depth holding va and vb.
int compareValues(int depth, double va, double vb, int intTol, double relTol, float fpTol,
                  int mode)
{
    // The result has the opposite sense to compareFloatRelative: 1 is a match and 0 a difference.
    // The position is not passed on, since a single pixel leaves nothing to locate.
    ImagePtr a = makeImage(depth, 1, 1, 1), b = makeImage(depth, 1, 1, 1);
    put(a.get(), 0, 0, 1, va);
    put(b.get(), 0, 0, 1, vb);
    diffPosition out = {0, 0, 0};
    return compareImagesTolerance(a.get(), b.get(), intTol, relTol, fpTol, mode, &out);
}

TEST_F(TolCompare, ModesJudgeIntegerValues)
{
    // Mode 0 limits the gap by intTol, mode 1 by relTol as a share of the depth's range, and modes
    // 2 and 7 accept any values here. In 8u one step is about 0.0039 of the range and passes
    // 0.004, two steps do not. The 32s extremes lie 4294967295 apart, which an int cannot hold.
    const struct {
        int depth;
        double va, vb;
        int intTol;
        double relTol;
        int mode, match;
    } cases[] = {
        {U8, 10, 11, 1, 0, 0, 1},       {U8, 10, 12, 1, 0, 0, 0},
        {S8, -1, 0, 1, 0, 0, 1},        {S8, -128, 127, 1, 0, 0, 0},
        {U8, 10, 11, 0, 0.004, 1, 1},   {U8, 10, 12, 0, 0.004, 1, 0},
        {U8, 0, 255, 0, 0, 2, 1},       {S16, -32768, 32767, 0, 0, 7, 1},
        {U16, 0, 65535, 65535, 0, 0, 1}, {S16, -32768, 32767, 0, 0.999, 1, 0},
        {S32, INT_MIN, INT_MAX, 0, 0, 0, 0}, {S32, INT_MIN, INT_MAX, 0, 1.0, 1, 1},
        {S32, INT_MIN, INT_MAX, 0, 0.99, 1, 0}, {S32, -5, 5, 10, 0, 0, 1},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.match, compareValues(c.depth, c.va, c.vb, c.intTol, c.relTol, 0, c.mode))
            << "depth " << c.depth << ": " << c.va << " vs " << c.vb << " mode " << c.mode;
}

TEST_F(TolCompare, FloatsUseTheFloatToleranceInEveryMode)
{
    for (int mode : {0, 1, 2}) {
        // The integer and relative tolerances are set wide enough to accept the pair, so a result
        // of 0 shows that the float tolerance alone decided.
        EXPECT_EQ(0, compareValues(F32, 100, 108, 1000, 1.0, 0.07f, mode)) << mode;
        EXPECT_EQ(1, compareValues(F32, 100, 105, 0, 0.0, 0.07f, mode)) << mode;
    }
}

TEST_F(TolCompare, PixelOrderPositionNamesPixelAndChannel)
{
    ImagePtr a = makeImage(U8, 3, 4, 3), b = makeImage(U8, 3, 4, 3);
    put(b.get(), 1, 0, 3, 50);
    // A second difference further on must not replace the first one in the reported position.
    put(b.get(), 3, 2, 1, 50);
    diffPosition out = {0, 0, 0};
    EXPECT_EQ(0, compareImagesTolerance(a.get(), b.get(), 0, 0, 0, 0, &out));
    // Positions count from 1, so column 1, row 0 is reported as x 2, y 1.
    EXPECT_EQ(2, out.x);
    EXPECT_EQ(1, out.y);
    EXPECT_EQ(3, out.c);
}

TEST_F(TolCompare, PlaneOrderPositionNamesValueAndPlane)
{
    ImagePtr a = makeImage(S16, 3, 6, 5, L), b = makeImage(S16, 3, 6, 5, L);
    put(b.get(), 4, 3, 2, -9);   // fifth value of the fourth row of the second plane
    // This one lies in the third plane and comes later in memory, although its column is further
    // left.
    put(b.get(), 0, 4, 3, -9);
    diffPosition out = {0, 0, 0};
    EXPECT_EQ(0, compareImagesTolerance(a.get(), b.get(), 3, 0, 0, 0, &out));
    EXPECT_EQ(5, out.x);
    EXPECT_EQ(4, out.y);
    EXPECT_EQ(2, out.c);
}

TEST_F(TolCompare, OneRoiAloneComparesBothWhole)
{
    ImagePtr a = makeImage(U16, 1, 6, 4), b = makeImage(U16, 1, 6, 4);
    setRoi(a.get(), 0, 1, 1, 2, 2);
    // The difference lies outside the ROI of a. It is found because a ROI on one image alone is
    // ignored and both are compared in full.
    put(b.get(), 5, 3, 1, 7);
    diffPosition out = {0, 0, 0};
    EXPECT_EQ(0, compareImagesTolerance(a.get(), b.get(), 0, 0, 0, 0, &out));
    EXPECT_EQ(6, out.x);
    EXPECT_EQ(4, out.y);
}

TEST_F(TolCompare, TwoRoisCompareFromEachOwnOffset)
{
    ImagePtr a = makeImage(S32, 2, 8, 6), b = makeImage(S32, 2, 8, 6);
    setRoi(a.get(), 0, 2, 1, 3, 2);
    setRoi(b.get(), 0, 0, 3, 3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int ch = 1; ch <= 2; ++ch) {
                // The value encodes row, column and channel, so reading either area from a wrong
                // offset would meet different numbers.
                put(a.get(), x + 2, y + 1, ch, 100 * y + 10 * x + ch);
                put(b.get(), x, y + 3, ch, 100 * y + 10 * x + ch);
            }
    put(b.get(), 7, 0, 1, 1);   // outside the area
    diffPosition out = {-1, -1, -1};
    EXPECT_EQ(1, compareImagesTolerance(a.get(), b.get(), 0, 0, 0, 0, &out));
    EXPECT_EQ(-1, out.x);   // untouched on a match
    // Column 1, row 4 of b is the second column and row of its area, which starts at row 3. The
    // position is therefore 2, 2, counted within the area and not the image.
    put(b.get(), 1, 4, 2, 0);
    EXPECT_EQ(0, compareImagesTolerance(a.get(), b.get(), 0, 0, 0, 0, &out));
    EXPECT_EQ(2, out.x);
    EXPECT_EQ(2, out.y);
    EXPECT_EQ(2, out.c);
}

TEST_F(TolCompare, BitsCountTheColumnFromTheImagesLeftEdge)
{
    ImagePtr a = makeImage(U1, 1, 20, 4, L), b = makeImage(U1, 1, 20, 4, L);
    setRoi(a.get(), 0, 3, 1, 10, 2);
    setRoi(b.get(), 0, 3, 1, 10, 2);
    put(b.get(), 3, 1, 1, 1);   // first bit of the area's first row
    diffPosition out = {0, 0, 0};
    // The widest tolerances and mode 2 do not excuse a differing bit; 1-bit images must match
    // exactly.
    EXPECT_EQ(0, compareImagesTolerance(a.get(), b.get(), 99, 1, 1, 2, &out));
    // The column counts from the image edge, 3 + 1 = 4, while the row counts from the top of the
    // area, so image row 1 is reported as 1.
    EXPECT_EQ(4, out.x);
    EXPECT_EQ(1, out.y);
    EXPECT_EQ(1, out.c);
    put(b.get(), 3, 1, 1, 0);
    put(b.get(), 12, 2, 1, 1);   // last bit of the second row
    EXPECT_EQ(0, compareImagesTolerance(a.get(), b.get(), 0, 0, 0, 0, &out));
    EXPECT_EQ(13, out.x);
    EXPECT_EQ(2, out.y);
    put(b.get(), 12, 2, 1, 0);
    // Column 13 shares its byte with column 12, the last of the area, so the comparison has to
    // leave out the rest of that byte.
    put(b.get(), 13, 2, 1, 1);   // beyond the area
    EXPECT_EQ(1, compareImagesTolerance(a.get(), b.get(), 0, 0, 0, 0, &out));
}

// An image b that cannot hold a's area is a difference, never a read past
// its data.
TEST_F(TolCompare, AnImageTooSmallOrUnlikeDiffers)
{
    // A smaller b gives the first place it lacks: with 3 columns that is x 4 in row 1, with 2 rows
    // x 1 in row 3. Another depth, channel count or data order gives 1, 1, 1.
    const struct {
        int depth, nChannels, width, height, order;
        int x, y, c;
    } cases[] = {
        {U8, 3, 3, 4, P, 4, 1, 1}, {U8, 3, 4, 2, P, 1, 3, 1}, {U16, 3, 4, 4, P, 1, 1, 1},
        {U8, 1, 4, 4, P, 1, 1, 1}, {U8, 3, 4, 4, L, 1, 1, 1},
    };
    ImagePtr a = makeImage(U8, 3, 4, 4);
    for (auto& c : cases) {
        ImagePtr b = makeImage(c.depth, c.nChannels, c.width, c.height, c.order);
        diffPosition out = {0, 0, 0};
        // Both images hold zeros and the tolerances accept any value, so the difference can come
        // from the shape alone.
        EXPECT_EQ(0, compareImagesTolerance(a.get(), b.get(), 255, 1, 1, 2, &out))
            << c.depth << " " << c.nChannels << "x" << c.width << "x" << c.height;
        EXPECT_EQ(c.x, out.x);
        EXPECT_EQ(c.y, out.y);
        EXPECT_EQ(c.c, out.c) << c.depth << " " << c.nChannels << "x" << c.width << "x" << c.height;
    }
}

TEST_F(TolCompare, AnUnknownDepthMatchesAtOnce)
{
    ImagePtr a = makeImage(U8, 1, 2, 2), b = makeImage(U8, 1, 2, 2);
    put(b.get(), 0, 0, 1, 1);
    // The depth is changed after the image was made. The pixels differ and the tolerance is 0, so
    // a result of 1 shows that they were not judged.
    a->depth = 24;
    diffPosition out = {0, 0, 0};
    EXPECT_EQ(1, compareImagesTolerance(a.get(), b.get(), 0, 0, 0, 0, &out));
    // The real depth goes back in place before the image is released.
    a->depth = U8;
}

}  // namespace

}  // namespace common_tolcompare_test
