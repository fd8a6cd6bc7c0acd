// Typed random values and vectors, and whole-image fills between bounds.
#include "common_util.h"
#include "rndfill.h"
#include "rndvalue.h"

#include <vector>

namespace common_rnd_test {

using namespace cu;

namespace {

class Rnd : public CommonTest {};

// Seeds the generator and returns its first number. The generator is left one draw on, so a caller
// must seed again before the function under test can see that same number.
int firstDraw(unsigned seed)
{
    tstSrand(seed);
    return tstRand();
}

TEST_F(Rnd, PlainValuesComeFromOneDraw)
{
    int r = firstDraw(1);
    // One call uses up one draw, so the seed is set again before the next check. Without that,
    // rndInt would be compared with the second number of the sequence and fail.
    rndSeed(1);
    EXPECT_EQ((short)(r - 16383), rndShort());
    rndSeed(1);
    EXPECT_EQ(r, rndInt());
    rndSeed(1);
    // Scales a draw to -1..1: a draw of 0 gives -1 and a draw of 32767 gives 1.
    EXPECT_FLOAT_EQ((float)(r * 2.0 / 32767 - 1), rndFloat());
    rndSeed(1);
    EXPECT_DOUBLE_EQ(r * 2.0 / 32767 - 1, rndDouble());
    rndSeed(1);
    // The factor is the width of the range, 7 - (-3) = 10, spread over 32767 steps, so a draw of 0
    // gives -3 and one of 32767 gives 7.
    EXPECT_DOUBLE_EQ(-3 + r * (10.0 / 32767), rndRangeDouble(-3, 7));
    // The two names of one function give the same value.
    rndSeed(1);
    EXPECT_EQ((short)(r - 16383), rndShortRaw());
    rndSeed(1);
    EXPECT_EQ(r, rndIntRaw());
    rndSeed(1);
    EXPECT_DOUBLE_EQ(-3 + r * (10.0 / 32767), rndRangeDoubleAlias(-3, 7));
}

TEST_F(Rnd, RangesReachBothBounds)
{
    // Every draw of many stays within its range.
    rndSeed(5);
    // The seed is set once outside the loop, so the rounds run through the sequence instead of
    // testing one number 2000 times.
    for (int i = 0; i < 2000; ++i) {
        int v = rndRangeInt(-4, 4);
        EXPECT_GE(v, -4);
        EXPECT_LE(v, 4);
        short s = rndRangeShort(100, 103);
        EXPECT_GE(s, 100);
        EXPECT_LE(s, 103);
        float f = rndRangeFloat(-64.0f, 64.0f);
        EXPECT_GE(f, -64.0f);
        EXPECT_LE(f, 64.0f);
        float g = rndFloat();
        EXPECT_GE(g, -1.0f);
        EXPECT_LE(g, 1.0f);
    }
    int r = firstDraw(9);
    rndSeed(9);
    // The step 6.0 / 32767.0 is rounded to float before it is multiplied, so the expected value
    // goes through float arithmetic like the result it is compared with.
    EXPECT_FLOAT_EQ(2.0f + (float)r * (float)(6.0 / 32767.0), rndRangeFloat(2.0f, 8.0f));
}

TEST_F(Rnd, VectorsFillFromTheLastElement)
{
    tstSrand(3);
    int d0 = tstRand(), d1 = tstRand(), d2 = tstRand();
    // The array is one element longer than the length passed below; the last 9 must survive, which
    // shows that the fill stops at its length.
    float fv[4] = {9, 9, 9, 9};
    rndSeed(3);
    rndVectorFloat(fv, 3);
    // The first draw lands in the last element, so d0 belongs to fv[2] and d2 to fv[0]. A fill
    // running upwards would swap these two.
    EXPECT_FLOAT_EQ((float)(d0 * 2.0 / 32767 - 1), fv[2]);
    EXPECT_FLOAT_EQ((float)(d1 * 2.0 / 32767 - 1), fv[1]);
    EXPECT_FLOAT_EQ((float)(d2 * 2.0 / 32767 - 1), fv[0]);
    EXPECT_EQ(9, fv[3]);

    int iv[3] = {7, 7, 7};
    rndSeed(3);
    // A length of zero or less must neither write nor draw. The next tstRand still returning d0
    // proves the second part, and also that rndSeed and tstSrand set the same generator.
    rndVectorInt(iv, 0);
    rndVectorInt(iv, -2);
    EXPECT_EQ(7, iv[0]);
    EXPECT_EQ(d0, tstRand());   // nothing was drawn

    short sv[2];
    rndSeed(3);
    rndVectorShort(sv, 2);
    EXPECT_EQ((short)(d0 - 16383), sv[1]);
    double dv[2];
    rndSeed(3);
    rndVectorRangeDouble(dv, 2, 10, 20);
    EXPECT_DOUBLE_EQ(10 + d0 * (10.0 / 32767), dv[1]);
    int rv[2];
    rndSeed(3);
    // With bounds 0 and 32767 the scale is 1, so the value is the draw itself. rv[1] takes d0,
    // which leaves d1 for rv[0].
    rndVectorRangeInt(rv, 2, 0, 32767);
    EXPECT_EQ(d1, rv[0]);
}

TEST_F(Rnd, ImageRangesAreLimitedToTheDepth)
{
    // lo and hi are the bounds asked for, min and max those expected once the depth has cut them:
    // -10..300 becomes 0..255 in 8u, while 0..1000 fits 16u and stays as it is.
    const struct {
        int depth, lo, hi;
        double min, max;
    } cases[] = {{U8, -10, 300, 0, 255},      {S8, -500, 500, -128, 127},
                 {U16, 0, 1000, 0, 1000},     {S16, -100, 100, -100, 100},
                 {S32, -70000, 70000, -70000, 70000}};
    for (auto& c : cases) {
        ImagePtr image = makeImage(c.depth, 1, 64, 64);
        tstSrand(12);
        ASSERT_EQ(1, rfillImageRange(image.get(), c.lo, c.hi));
        // Both start values lie far outside the tested depths, so the first pixel replaces them.
        double lo = 1e18, hi = -1e18;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                double v = get(image.get(), x, y);
                lo = v < lo ? v : lo;
                hi = v > hi ? v : hi;
            }
        EXPECT_GE(lo, c.min) << c.depth;
        EXPECT_LE(hi, c.max) << c.depth;
        // 4096 draws come within 2 % of either bound.
        EXPECT_LT(lo, c.min + 0.02 * (c.max - c.min)) << c.depth;
        // For 8u the margin is 0.02 * 255 = 5.1, so the largest value must be above 249.9 and the
        // smallest below 5.1.
        EXPECT_GT(hi, c.max - 0.02 * (c.max - c.min)) << c.depth;
    }
}

TEST_F(Rnd, FillsDrawInAFixedOrder)
{
    const struct {
        int depth, nChannels, order;
    } cases[] = {{U8, 3, P}, {U8, 3, L}, {S16, 1, P}, {S32, 2, L}};
    for (auto& c : cases) {
        ImagePtr image = makeImage(c.depth, c.nChannels, 3, 2, c.order);
        tstSrand(30);
        std::vector<int> draws;
        // Eighteen draws cover the largest case, 3 columns by 2 rows by 3 channels; the smaller
        // images use the front of the list.
        for (int i = 0; i < 18; ++i) draws.push_back(tstRand());
        tstSrand(30);
        ASSERT_EQ(1, rfillImageRange(image.get(), -50, 50));
        // 8u limits the bounds to 0..50 before drawing.
        double lo = c.depth == U8 ? 0 : -50, hi = 50;
        // The cast drops the fraction towards zero, so -49.7 becomes -49 and not -50. The expected
        // value must be cut in the same way or negative results would be off by one.
        auto expected = [&](int k) { return (double)(int)(lo + draws[k] * ((hi - lo) / 32767)); };
        int k = 0;
        // Plane order takes a whole channel before the next one. With a single channel both orders
        // visit the values alike, so the pixel-order 16s case belongs here too.
        if (c.order == L || c.nChannels == 1) {
            for (int ch = 1; ch <= c.nChannels; ++ch)
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < 3; ++x)
                        EXPECT_EQ(expected(k++), get(image.get(), x, y, ch));
        } else {
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x)
                    for (int ch = 1; ch <= c.nChannels; ++ch)
                        EXPECT_EQ(expected(k++), get(image.get(), x, y, ch));
        }
    }
}

TEST_F(Rnd, FloatFillsKeepFractions)
{
    ImagePtr image = makeImage(F32, 2, 4, 2);
    tstSrand(2);
    int first = tstRand();
    tstSrand(2);
    ASSERT_EQ(1, rfillImageRange32F(image.get(), -64.0f, 64.0f));
    // The step is the range width 128 over 32767, and the result is not cut to a whole number as
    // in the integer fills.
    EXPECT_FLOAT_EQ((float)(-64 + first * (128.0 / 32767)), (float)get(image.get(), 0, 0, 1));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            for (int ch = 1; ch <= 2; ++ch) {
                EXPECT_GE(get(image.get(), x, y, ch), -64.0);
                EXPECT_LE(get(image.get(), x, y, ch), 64.0);
            }
}

TEST_F(Rnd, UnfillableImagesAreLeftAlone)
{
    ImagePtr f = makeImage(F32, 1, 4, 2), bits = makeImage(U1, 1, 16, 2, L), u8 = makeImage(U8, 1, 4, 2);
    // The return value 0 means the fill was refused: the integer fill takes neither float nor
    // 1-bit images, and the float fill takes no 8u image.
    EXPECT_EQ(0, rfillImageRange(f.get(), 0, 100));
    EXPECT_EQ(0, rfillImageRange(bits.get(), 0, 1));
    EXPECT_EQ(0, rfillImageRange32F(u8.get(), -1, 1));
    EXPECT_EQ(0, rfillData32S(u8.get(), 0, 100));   // an 8u image is no 32s image
    EXPECT_EQ(0, rfillImageRange(nullptr, 0, 1));
    for (VekImage* image : {f.get(), bits.get(), u8.get()})
        for (int i = 0; i < image->imageSize; ++i) ASSERT_EQ(0, image->imageData[i]);
    // The data pointer is taken away to imitate an image without memory. It has to be put back
    // below so that the image has its buffer again when it is released.
    char* data = u8->imageData;
    u8->imageData = nullptr;
    EXPECT_EQ(0, rfillImageRange(u8.get(), 0, 1));
    EXPECT_EQ(0, rfillData8U(u8.get(), 0, 1));
    u8->imageData = data;
}

TEST_F(Rnd, ClampsAndPlanarity)
{
    EXPECT_EQ(0, rfillClamp8U(-10));
    EXPECT_EQ(255, rfillClamp8U(300));
    EXPECT_EQ(-128, rfillClamp8S(-500));
    EXPECT_EQ(127, rfillClamp8S(500));
    EXPECT_EQ(65535, rfillClamp16U(70000));
    EXPECT_EQ(-32768, rfillClamp16S(-40000));
    EXPECT_EQ(17, rfillClamp16S(17));
    ImagePtr one = makeImage(U8, 1, 2, 2), pixel = makeImage(U8, 3, 2, 2), plane = makeImage(U8, 3, 2, 2, L);
    // One channel counts as planar even in pixel order, since there is nothing to interleave; with
    // three channels the data order decides.
    EXPECT_EQ(1, rfillIsPlanar(one.get()));
    EXPECT_EQ(0, rfillIsPlanar(pixel.get()));
    EXPECT_EQ(1, rfillIsPlanar(plane.get()));
}

}  // namespace

}  // namespace common_rnd_test
