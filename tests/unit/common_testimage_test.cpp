// Test images with colour waves, colour bars and LUV waves; the noise fill,
// the raw data copy and the seed of the day.
#include "common_util.h"
#include "imgdata.h"
#include "testimage.h"

#include <climits>
#include <ctime>
#include <vector>

namespace common_testimage_test {

using namespace cu;

namespace {

class TestImage : public CommonTest {};

// Lets a unique_ptr release the raw image that createTestImage hands over, together with all its
// parts, even if an assertion ends the test early.
struct ImageDelete {
    void operator()(VekImage* image) const
    {
        if (image) vekDeallocate(image, VEK_IMAGE_ALL);
    }
};
typedef std::unique_ptr<VekImage, ImageDelete> Made;

// Bar number of each column of a width-20 image: widths 3,3,3,3,2,2,2,2.
int barOf(int x)
{
    // The division of 20 by 8 leaves 4 columns over, which widen the first four bars to 3. Column
    // 11 gives 11 / 3 = 3, column 12 starts bar 4 and column 19 gives 4 + 7 / 2 = 7.
    return x < 12 ? x / 3 : 4 + (x - 12) / 2;
}

TEST_F(TestImage, BarsAreVideoLevelColoursInChannelOrder)
{
    // red, green, blue of each bar: 1 high, 0 low.
    const int rgb[8][3] = {{1, 1, 1}, {0, 1, 1}, {1, 1, 0}, {0, 1, 0},
                           {1, 0, 1}, {0, 0, 1}, {1, 0, 0}, {0, 0, 0}};
    // The levels keep their place in the range of the depth: 4096 is 16 * 256 and 60415 is 235 *
    // 256 + 255, while the float levels are 16 / 256 and 236 / 256.
    const struct {
        int depth;
        const char* seq;
        double high, low;
    } cases[] = {{U8, "BGR", 235, 16},
                 {U8, "RGB", 235, 16},
                 {U16, "BGR", 60415, 4096},
                 {S32, "RGB", 1811939327, -1879048193},
                 {F32, "BGR", 0.921875, 0.0625}};
    for (auto& c : cases) {
        Made image(createTestImage("RGB", c.seq, 3, 0, c.depth, P, 8, 20, 3, 2));
        ASSERT_NE(nullptr, image);
        // The channel sequence decides whether red or blue comes first; green is the second
        // channel in both.
        bool redFirst = c.seq[0] == 'R';
        for (int x = 0; x < 20; ++x) {
            const int* bar = rgb[barOf(x)];
            double red = bar[0] ? c.high : c.low, green = bar[1] ? c.high : c.low,
                   blue = bar[2] ? c.high : c.low;
            // The three channels are read in different rows, so bars painted in one row alone
            // would fail. Column 4 is in bar 1 with low red, so channel 1 is high for BGR and low
            // for RGB.
            EXPECT_EQ(redFirst ? red : blue, get(image.get(), x, 2, 1)) << c.seq << " column " << x;
            EXPECT_EQ(green, get(image.get(), x, 0, 2)) << c.seq << " column " << x;
            EXPECT_EQ(redFirst ? blue : red, get(image.get(), x, 1, 3)) << c.seq << " column " << x;
        }
    }
}

TEST_F(TestImage, ImagesLeftZeroWhereNothingIsPainted)
{
    // No bars appear with fewer columns than the eight bars, in a 1-bit or in a 16s image; fill 0
    // paints nothing and fill 3 leaves an 8u image alone.
    const struct {
        int depth, nChannels, width, fill;
    } cases[] = {{U8, 3, 7, 2}, {U1, 1, 16, 2}, {U8, 3, 16, 0}, {S16, 3, 16, 2}, {U8, 3, 16, 3}};
    for (auto& c : cases) {
        Made image(createTestImage(c.nChannels == 1 ? "GRAY" : "RGB", c.nChannels == 1 ? "G" : "BGR",
                                   c.nChannels, 0, c.depth, c.depth == U1 ? L : P, 8, c.width, 2,
                                   c.fill));
        // An unpainted image is still a valid result, not a failure, so the pointer must be set.
        ASSERT_NE(nullptr, image);
        for (int i = 0; i < image->imageSize; ++i)
            ASSERT_EQ(0, image->imageData[i]) << "depth " << c.depth << " fill " << c.fill;
    }
}

TEST_F(TestImage, WavesStartAtTheirPhases)
{
    // Both rows describe the same fractions of the range: 50301 / 65535 is about 0.7676, and
    // 0.7676 * 255 cut to a whole number is 195.
    const struct {
        int depth;
        double c1, c2, c3;
    } cases[] = {{U8, 0, 195, 250}, {U16, 0, 50301, 64303}};
    for (auto& c : cases) {
        Made image(createTestImage("RGB", "BGR", 3, 0, c.depth, L, 8, 40, 2, 1));
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(c.c1, get(image.get(), 0, 1, 1));
        EXPECT_EQ(c.c2, get(image.get(), 0, 1, 2));
        EXPECT_EQ(c.c3, get(image.get(), 0, 0, 3));
        // A quarter period on, the first wave is at its top.
        EXPECT_GE(get(image.get(), 10, 0, 1), c.depth == U8 ? 254 : 65534);
    }
    Made alpha(createTestImage("RGB", "BGRA", 4, 4, S32, P, 8, 16, 1, 1));
    ASSERT_NE(nullptr, alpha);
    // The alpha channel does not take part in the waves and holds the smallest 32s value in a
    // column where a wave would be elsewhere.
    EXPECT_EQ(INT_MIN, get(alpha.get(), 5, 0, 4));
    EXPECT_LT(get(alpha.get(), 0, 0, 1), -2147480000.0);
    // Column 4 is a quarter of the width 16, as column 10 is of 40 above, so the first wave is
    // near its top here. The limit leaves room for rounding.
    EXPECT_GT(get(alpha.get(), 4, 0, 1), 2147400000.0);
}

TEST_F(TestImage, OneBitWavesAlternateByColumn)
{
    // A width of 11 ends inside the second byte, so the pattern has to carry on over a byte border
    // and stop within one.
    Made image(createTestImage("GRAY", "G", 1, 0, U1, L, 8, 11, 2, 1));
    ASSERT_NE(nullptr, image);
    for (int x = 0; x < 11; ++x) EXPECT_EQ(x % 2 == 0, get(image.get(), x, 1) != 0) << x;
}

TEST_F(TestImage, LuvWavesStayInTheModelsRanges)
{
    Made image(createTestImage("LUV", "LUV", 3, 0, F32, P, 8, 64, 1, 3));
    ASSERT_NE(nullptr, image);
    // The first channel starts at 50, the middle of its range 0..100; the small margins allow for
    // float rounding.
    EXPECT_NEAR(50.0, get(image.get(), 0, 0, 1), 0.01);
    EXPECT_NEAR(216.67, get(image.get(), 0, 0, 2), 0.01);
    EXPECT_NEAR(-109.55, get(image.get(), 0, 0, 3), 0.05);
    for (int x = 0; x < 64; ++x) {
        EXPECT_GE(get(image.get(), x, 0, 1), 0);
        EXPECT_LE(get(image.get(), x, 0, 1), 100);
        EXPECT_GE(get(image.get(), x, 0, 2), -134);
        EXPECT_LE(get(image.get(), x, 0, 2), 220);
        EXPECT_GE(get(image.get(), x, 0, 3), -140);
        EXPECT_LE(get(image.get(), x, 0, 3), 122);
    }
}

// The fills lend the image a region of their own and give its ROI back.
TEST_F(TestImage, FillsGiveTheImageItsRoiBack)
{
    ImagePtr image = makeImage(U8, 3, 16, 2);
    setRoi(image.get(), 2, 1, 1, 3, 1);
    // The pointer is saved because the fills must return the same ROI object, not an equal copy.
    VekROI* roi = image->roi;
    fillImageColorBars(image.get());
    // The second fill starts with whatever ROI the first one left, so a mistake in either shows in
    // the checks below.
    fillImageColorWaves(image.get());
    EXPECT_EQ(roi, image->roi);
    EXPECT_EQ(2, roi->coi);
    EXPECT_EQ(0, vekGetErrStatus());
}

TEST_F(TestImage, AHeaderTheLibraryRefusesIsReported)
{
    // Width 0 makes the header creation fail. The function then returns null and reports it in a
    // message, so callers have to check the pointer.
    EXPECT_EQ(nullptr, createTestImage("RGB", "BGR", 3, 0, U8, P, 8, 0, 4, 1));
    EXPECT_EQ("\nNot enough memory for image header...\n", messages());
}

TEST_F(TestImage, NoiseFillsEveryValueInMemoryOrder)
{
    // A value is draw / 32767 * scale + offset, cut towards zero. For 8s the draws 0 and 32767
    // give -128 and 127; 32s stays within ten million either way instead of using its full range.
    const struct {
        int depth;
        double scale, offset;
    } cases[] = {{U8, 255, 0},       {S8, 255, -128},       {U16, 65535, 0},
                 {S16, 65535, -32768}, {S32, 20000000, -10000000}};
    for (auto& c : cases)
        for (int order : {P, L}) {
            ImagePtr image = makeImage(c.depth, 3, 5, 2, order);
            tstSrand(21);
            std::vector<int> draws;
            for (int i = 0; i < 30; ++i) draws.push_back(tstRand());
            tstSrand(21);
            fillImageNoise(image.get());
            // The index runs on over rows and channels, so a fill that drew a number for anything
            // but an image value would shift all later ones and fail.
            int k = 0;
            if (order == P) {
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < 5; ++x)
                        for (int ch = 1; ch <= 3; ++ch)
                            EXPECT_EQ((int)(draws[k++] / 32767.0 * c.scale + c.offset),
                                      get(image.get(), x, y, ch));
            } else {
                for (int ch = 1; ch <= 3; ++ch)
                    for (int y = 0; y < 2; ++y)
                        for (int x = 0; x < 5; ++x)
                            EXPECT_EQ((int)(draws[k++] / 32767.0 * c.scale + c.offset),
                                      get(image.get(), x, y, ch));
            }
        }
    ImagePtr f = makeImage(F32, 1, 3, 1);
    tstSrand(4);
    int r = tstRand();
    tstSrand(4);
    fillImageNoise(f.get());
    // Float noise uses the 16s span, from -32768 to 32767, but keeps its fractions.
    EXPECT_FLOAT_EQ((float)(r / 32767.0 * 65535 - 32768), (float)get(f.get(), 0, 0));
}

TEST_F(TestImage, NoiseBitsAreSetFromOneHalf)
{
    ImagePtr bits = makeImage(U1, 1, 13, 3, L);
    tstSrand(6);
    std::vector<int> draws;
    for (int i = 0; i < 39; ++i) draws.push_back(tstRand());
    tstSrand(6);
    fillImageNoise(bits.get());
    int k = 0;
    // The bit is set from draw 16384 on, since 16383 / 32767 is just below one half. Thirteen
    // columns leave three spare bits in the second byte, and no draw may be spent on them.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 13; ++x) EXPECT_EQ(draws[k++] / 32767.0 >= 0.5, get(bits.get(), x, y) != 0);
}

TEST_F(TestImage, BufferCopyTakesTheSmallerSize)
{
    ImagePtr src = makeImage(U8, 1, 8, 4), dst = makeImage(U8, 1, 8, 4), small = makeImage(U8, 1, 8, 2);
    // Counting bytes up to imageSize includes any row padding and makes neighbouring bytes differ,
    // so a shifted copy would be noticed.
    for (int i = 0; i < src->imageSize; ++i) src->imageData[i] = (char)(i + 1);
    copyImageBuffer(dst.get(), src.get());
    EXPECT_EQ(0, std::memcmp(dst->imageData, src->imageData, (size_t)src->imageSize));
    // The target holds half the rows, so the copy must stop at the target's size and not at the
    // source's.
    copyImageBuffer(small.get(), src.get());
    EXPECT_EQ(0, std::memcmp(small->imageData, src->imageData, (size_t)small->imageSize));
    // A null on either side has to be accepted without a crash; there is no result to check.
    copyImageBuffer(nullptr, src.get());
    copyImageBuffer(dst.get(), nullptr);
}

TEST_F(TestImage, SeedOfTheDayIsTheDayOfTheYear)
{
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    int seed = randomSeedOfDay();
    // Days count from 0 on 1 January, so 365 occurs on the last day of a leap year.
    EXPECT_GE(seed, 0);
    EXPECT_LE(seed, 365);
    EXPECT_EQ(local.tm_yday, seed);
}

}  // namespace

}  // namespace common_testimage_test
