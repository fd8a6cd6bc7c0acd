// The geometry tests' helpers: values of plain and tiled images by (x, y,
// channel), random draws and fills, printing, the value comparison,
// interpolation and the reference affine warp and remap.
#include <gtest/gtest.h>

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "cm_misc.h"
#include "cm_tile.h"
#include "geopixel.h"
#include "georef.h"
#include "tst.h"
#include "tstrand.h"

namespace common_geo_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// The two layouts the helpers must handle. In pixel order the channels of one pixel lie side by
// side in a row; in plane order one channel's rows are stored in full before the next channel's
// begin.
const int COMMONGEO_PX = VEK_DATA_ORDER_PIXEL, COMMONGEO_PL = VEK_DATA_ORDER_PLANE;

// Fixture that owns the images of a test. Both make and tiled record what they create in one list
// and TearDown deletes from that list, so a test must not delete an image itself, and an early
// return from a failed ASSERT still releases them.
class Geo : public ::testing::Test {
protected:
    // Owning pointers, without nulls: both helpers append an image after checking that it was
    // created.
    std::vector<VekImage*> images;

    void SetUp() override
    {
        // The run state is global to the process, so it is set again before each test instead of
        // being taken over from the one before.
        tstRunFlag = TW_RUN;
        tstSetPageLength(0);
        tstErrMode = 1;
        tvekInitSettings();
    }
    void TearDown() override
    {
        // Deletes plain and tiled images through the same call. The vector is left as it is
        // because gtest builds a new fixture object for the next test.
        for (VekImage* image : images) tvekDeleteImage(image);
        tstRunFlag = 0;
        // Both error states outlive a test. Several tests expect tstErrStatus to be 0 at their
        // end, so a status left behind by one would fail another.
        tstErrStatus = 0;
        vekSetErrStatus(0);
    }
    // Makes an image with a top-left origin and an alignment of 8. The alpha argument counts
    // channels from 1, with 0 for no alpha: a 4 marks the last of four channels. Returns null,
    // with nothing recorded, if the header can't be made.
    VekImage* make(int depth, int nChannels, int order, int width, int height, int alpha = 0)
    {
        VekImage* image = vekCreateImageHeader(nChannels, alpha, depth, "RGBA", "RGBA", order,
                                               VEK_ORIGIN_TL, 8, width, height, nullptr,
                                               nullptr, nullptr, nullptr);
        if (!image) return nullptr;
        // Tests rely on the data starting at 0: the warp tests take a 0 left in the destination as
        // proof that the value was not written.
        geoAllocateImage(image, 1, 0.0);
        images.push_back(image);
        return image;
    }
    // Gives a tiled image with the values plain holds at the time of the call. It has its own
    // storage, so later writes to one don't show in the other until tvekConvertTilesToData copies
    // the tiles back. Fill plain before calling this.
    VekImage* tiled(VekImage* plain, int tw, int th)
    {
        VekImage* image = tvekCreateTiledImage(plain, nullptr, tw, th);
        if (image) images.push_back(image);
        return image;
    }
    // Fills every value with x + 10 y + 100 c (kept in the depth's range
    // by the caller's sizes).
    void ramp(VekImage* image)
    {
        for (int c = 0; c < image->nChannels; ++c)
            for (int y = 0; y < image->height; ++y)
                for (int x = 0; x < image->width; ++x) geoPutPixel(image, x, y, c, x + 10 * y + 100 * c);
    }
};

// ---- Values by depth, plain and tiled ----

struct PixelCase {
    // Becomes the suffix of the test's name, so it must be unique in the list and made of letters,
    // digits or underscores.
    const char* name;
    int depth, order;
    bool tiled;
    // The value handed to geoPutPixel and the one that must be read back, which differ where the
    // depth can't hold the first.
    double put, get;
};

// gtest finds this by argument-dependent lookup and uses it in failure messages; without it a case
// would be shown as raw bytes.
void PrintTo(const PixelCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " order " << k.order << " tiled " << k.tiled
        << " put " << k.put << " get " << k.get;
}

// Geo already derives from ::testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class GeoPixel : public Geo, public ::testing::WithParamInterface<PixelCase> {};

// Writes one value between two neighbours that hold 1 and reads all three back. For tiled cases
// the neighbours are written to the plain image first and must survive the conversion as well.
TEST_P(GeoPixel, PutThenGetLeavesTheNeighboursAlone)
{
    const PixelCase& c = GetParam();
    // Bit images are made with one channel in plane order, whatever order the case names.
    int channels = c.depth == VEK_DEPTH_1U ? 1 : 3;
    int order = c.depth == VEK_DEPTH_1U ? COMMONGEO_PL : c.order;
    VekImage* plain = make(c.depth, channels, order, 20, 18);
    ASSERT_TRUE(plain);
    // Takes the last channel, so that a wrong channel offset is not hidden by being 0.
    int channel = channels - 1;
    // Neighbours set first, so a write that spills shows.
    geoPutPixel(plain, 10, 9, channel, 1);
    geoPutPixel(plain, 12, 9, channel, 1);
    // With 8 x 8 tiles the pixel (11, 9) lies in tile column 1, row 1, at (3, 1) inside that tile.
    // The image's 20 x 18 pixels don't divide evenly into tiles, so the edge tiles are partly
    // filled.
    VekImage* image = c.tiled ? tiled(plain, 8, 8) : plain;
    ASSERT_TRUE(image);
    geoPutPixel(image, 11, 9, channel, 1);   // a set bit for 1u, cleared below
    geoPutPixel(image, 11, 9, channel, c.put);
    EXPECT_EQ(c.get, geoGetPixel(image, 11, 9, channel));
    EXPECT_EQ(1.0, geoGetPixel(image, 10, 9, channel));
    EXPECT_EQ(1.0, geoGetPixel(image, 12, 9, channel));
    if (c.tiled) {
        // Reads the value a second way, through the copy back to plain data, so a matching error
        // in the tiled put and get can't cancel out.
        ASSERT_EQ(1, tvekConvertTilesToData(image, plain));
        EXPECT_EQ(c.get, geoGetPixel(plain, 11, 9, channel));
    }
    EXPECT_EQ(0, tstErrStatus);
}

// The expected values follow the conversion to the depth: 300 keeps its low eight bits, 300 - 256
// = 44; 7.9 becomes 7 and -1.7 becomes -1, toward zero; for bits, 0.9 truncates to 0 and clears
// while 5 is nonzero and sets. The 32f values are exact in binary, so they can be compared with
// EXPECT_EQ.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeoPixel,
    ::testing::Values(PixelCase{"Bit", VEK_DEPTH_1U, COMMONGEO_PL, false, 1, 1},
                      PixelCase{"BitPointNineClears", VEK_DEPTH_1U, COMMONGEO_PL, false, 0.9, 0},
                      PixelCase{"BitTiled", VEK_DEPTH_1U, COMMONGEO_PL, true, 5, 1},
                      PixelCase{"U8LowBits", VEK_DEPTH_8U, COMMONGEO_PX, false, 300, 44},
                      PixelCase{"U8Truncates", VEK_DEPTH_8U, COMMONGEO_PL, true, 7.9, 7},
                      PixelCase{"S8", VEK_DEPTH_8S, COMMONGEO_PX, true, -100, -100},
                      PixelCase{"U16", VEK_DEPTH_16U, COMMONGEO_PL, false, 65535, 65535},
                      PixelCase{"S16TowardZero", VEK_DEPTH_16S, COMMONGEO_PX, true, -1.7, -1},
                      PixelCase{"S32", VEK_DEPTH_32S, COMMONGEO_PL, true, -2000000000, -2000000000},
                      PixelCase{"F32", VEK_DEPTH_32F, COMMONGEO_PX, false, 1.25, 1.25},
                      PixelCase{"F32Tiled", VEK_DEPTH_32F, COMMONGEO_PL, true, -0.5, -0.5}),
    [](const ::testing::TestParamInfo<PixelCase>& info) { return std::string(info.param.name); });

TEST_F(Geo, PixelAddressInBothOrders)
{
    VekImage* pixel = make(VEK_DEPTH_16S, 3, COMMONGEO_PX, 5, 4);
    VekImage* plane = make(VEK_DEPTH_16S, 3, COMMONGEO_PL, 5, 4);
    ASSERT_TRUE(pixel && plane);
    // Pixel order: two rows down, then 4 pixels of 3 values plus channel 1, which is 13 values or
    // 26 bytes.
    EXPECT_EQ(pixel->imageData + 2 * pixel->widthStep + 2 * (1 + 4 * 3),
              geoPixelPtr(pixel, 4, 2, 1));
    // Plane order: the 4 columns take 8 bytes, and channel 2 starts after two planes of four rows.
    EXPECT_EQ(plane->imageData + 2 * plane->widthStep + 4 * 2 + 2 * plane->widthStep * 4,
              geoPixelPtr(plane, 4, 2, 2));
}

// ---- Random draws and fills ----

TEST_F(Geo, RandomIntFollowsItsFormulaOverWideRanges)
{
    // The range of one value must give -5 for any draw. The widest one has 65535 values but the
    // formula has a divisor of 32768, so about half of its values can come up.
    const int ranges[][2] = {{0, 255}, {-32767, 32767}, {-5, -5}, {10, 11}};
    for (const auto& range : ranges) {
        // The same seed is set twice: the first pass records the raw draws, the second replays
        // them through geoRandomInt. This holds only while geoRandomInt takes exactly one draw per
        // call, also for the range of a single value.
        tstSrand(77);
        std::vector<int> draws;
        for (int i = 0; i < 500; ++i) draws.push_back(tstRand());
        tstSrand(77);
        for (int r : draws) {
            int v = geoRandomInt(range[0], range[1]);
            ASSERT_EQ((int)(range[0] + (int64_t)r * (range[1] - range[0] + 1) / 32768), v);
            ASSERT_GE(v, range[0]);
            ASSERT_LE(v, range[1]);
        }
    }
}

TEST_F(Geo, RandomIntGivesTheTopOnlyForTheLargestDraws)
{
    // r * 256 / 32768 is 255 from r = 32640 on: the 128 largest values.
    tstSrand(5);
    int top = 0, draws = 200000;
    for (int i = 0; i < draws; ++i) top += geoRandomInt(0, 255) == 255;
    // Expects 781.25 hits, with a standard deviation of about 28. The fixed seed makes the count
    // repeat from run to run, so the margin of 60 matters only when the generator or the seed
    // changes.
    EXPECT_NEAR(draws * 128.0 / 32768, top, 60);
}

TEST_F(Geo, FillTakesRealDrawsFor32fAndIntegersOtherwise)
{
    VekImage* real = make(VEK_DEPTH_32F, 2, COMMONGEO_PL, 9, 7);
    VekImage* whole = make(VEK_DEPTH_16S, 2, COMMONGEO_PX, 9, 7);
    ASSERT_TRUE(real && whole);
    tstSrand(3);
    EXPECT_EQ(2, geoFillRandom(real, -2.5, 2.5));
    EXPECT_EQ(2, geoFillRandom(whole, -2.5, 2.5));
    int fractions = 0;
    for (int c = 0; c < 2; ++c)
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) {
                double v = geoGetPixel(real, x, y, c);
                EXPECT_GE(v, -2.5);
                EXPECT_LE(v, 2.5);
                fractions += v != trunc(v);
                double w = geoGetPixel(whole, x, y, c);
                // The limits -2.5 and 2.5 become -2 and 2 for an integer depth, so a -3 or 3 would
                // mean they were rounded outward.
                EXPECT_GE(w, -2);
                EXPECT_LE(w, 2);
            }
    // There are 2 * 7 * 9 = 126 real values, and a real draw is hardly ever whole. Integer draws
    // stored in the 32f image would leave the count at 0.
    EXPECT_GT(fractions, 100);
}

// ---- Comparison ----

TEST_F(Geo, CompareCountsValuesAboveTheTolerance)
{
    VekImage* a = make(VEK_DEPTH_32F, 1, COMMONGEO_PX, 4, 2);
    VekImage* b = make(VEK_DEPTH_32F, 1, COMMONGEO_PX, 4, 2);
    ASSERT_TRUE(a && b);
    geoPutPixel(a, 0, 0, 0, 10);
    geoPutPixel(b, 0, 0, 0, 10.5);   // exactly the tolerance: passes
    geoPutPixel(a, 1, 0, 0, 10);
    geoPutPixel(b, 1, 0, 0, 12);
    double maxError = -1;
    // With the relative flag at 0, the differences are 0.5 and 2. Only the second lies above 0.5,
    // and the largest is reported whether or not it counts as an error.
    EXPECT_EQ(1, geoCompareImages(a, b, 0, 0.5, &maxError));
    EXPECT_EQ(2.0, maxError);
    // Relative: 2 / 10; a value of a that is 0 compares the absolute one.
    geoPutPixel(b, 3, 1, 0, 0.3);
    // The relative differences are 0.5 / 10 = 0.05 and 2 / 10 = 0.2, both within 0.25. At (3, 1) a
    // holds 0, so 0.3 is taken as it is and is the one counted.
    EXPECT_EQ(1, geoCompareImages(a, b, 1, 0.25, &maxError));
    // The value went through a float, so the expected one must too: 0.3 as a double differs from
    // 0.3f.
    EXPECT_EQ((double)0.3f, maxError);
    EXPECT_EQ(0, geoCompareImages(a, a, 0, 0, &maxError));
    EXPECT_EQ(0.0, maxError);
}

TEST_F(Geo, CompareCountsANaNAndKeepsItAsTheLargest)
{
    VekImage* a = make(VEK_DEPTH_32F, 1, COMMONGEO_PX, 3, 1);
    VekImage* b = make(VEK_DEPTH_32F, 1, COMMONGEO_PX, 3, 1);
    ASSERT_TRUE(a && b);
    // The NaN comes first and the 100 after it. Comparisons with NaN are false, so a plain test
    // for a larger value would neither count it nor keep it as the maximum.
    geoPutPixel(a, 0, 0, 0, NAN);
    geoPutPixel(b, 2, 0, 0, 100);
    double maxError = 0;
    EXPECT_EQ(2, geoCompareImages(a, b, 0, 50, &maxError));
    EXPECT_TRUE(isnan(maxError));
}

TEST_F(Geo, CompareReadsTiledImagesThroughCopies)
{
    VekImage* a = make(VEK_DEPTH_8U, 3, COMMONGEO_PL, 20, 17);
    ASSERT_TRUE(a);
    ramp(a);
    // Tiles of 8 x 16 over 20 x 17 pixels put the changed pixel (19, 16) in the corner tile, of
    // which 4 columns and 1 row belong to the image.
    VekImage* b = tiled(a, 8, 16);
    ASSERT_TRUE(b);
    geoPutPixel(b, 19, 16, 2, 0);
    double maxError = 0;
    EXPECT_EQ(1, geoCompareImages(a, b, 0, 0, &maxError));
    // The ramp gives 379 there, of which 8u keeps 123; the other image holds 0.
    EXPECT_EQ(19 + 160 + 200 - 256, maxError);
}

// ---- Interpolation ----

TEST_F(Geo, LinearAlongXThenYAndRoundedForIntegers)
{
    VekImage* f = make(VEK_DEPTH_32F, 1, COMMONGEO_PX, 2, 2);
    VekImage* u = make(VEK_DEPTH_8U, 1, COMMONGEO_PX, 2, 2);
    ASSERT_TRUE(f && u);
    const double corners[4] = {10, 20, 30, 41};
    // Index i walks the corners row by row: i % 2 is the column and i / 2 the row, so 10 and 20
    // are the top pair.
    for (VekImage* image : {f, u})
        for (int i = 0; i < 4; ++i) geoPutPixel(image, i % 2, i / 2, 0, corners[i]);
    // top 10 + 10 * 0.25 = 12.5; bottom 30 + 0.25 * 11 = 32.75; 12.5 + 20.25 * 0.5.
    EXPECT_DOUBLE_EQ(22.625, geoInterpLinear(f, 0, 0, 0, 0.25, 0.5));
    // The same 22.625, rounded to the nearest integer because the depth is 8u.
    EXPECT_EQ(23.0, geoInterpLinear(u, 0, 0, 0, 0.25, 0.5));
}

TEST_F(Geo, CubicAtTheOriginGivesTheInnerValue)
{
    VekImage* image = make(VEK_DEPTH_16U, 1, COMMONGEO_PX, 6, 6);
    ASSERT_TRUE(image);
    ramp(image);
    // The position names the top left of the 4 x 4 block, here columns 1 to 4 and rows 2 to 5.
    // With both fractions 0 the result is the block's second column and row, pixel (2, 3), which
    // the ramp set to 32.
    EXPECT_EQ(2 + 10 * 3, geoInterpCubic(image, 1, 2, 0, 0, 0));
}

TEST_F(Geo, CubicOvershootIsLimitedForEightBitsOnly)
{
    VekImage* u8 = make(VEK_DEPTH_8U, 1, COMMONGEO_PX, 4, 4);
    VekImage* u16 = make(VEK_DEPTH_16U, 1, COMMONGEO_PX, 4, 4);
    ASSERT_TRUE(u8 && u16);
    const double line[4] = {0, 255, 255, 0};
    for (VekImage* image : {u8, u16})
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) geoPutPixel(image, x, y, 0, line[x]);
    // 255 + 0.5 * 127.5 - 0.25 * 127.5 = 286.875
    EXPECT_EQ(255.0, geoInterpCubic(u8, 0, 0, 0, 0.5, 0));
    // The 16u image holds the same values, so the rounded 286.875 comes through and shows that the
    // limit of 255 belongs to the 8u depth.
    EXPECT_EQ(287.0, geoInterpCubic(u16, 0, 0, 0, 0.5, 0));
}

// ---- Reference warp ----

const double identity[2][3] = {{1, 0, 0}, {0, 1, 0}};

TEST_F(Geo, IdentityWarpCopiesEveryChannelButAlpha)
{
    // The last argument makes channel 4 the alpha channel, which the loop below knows as c == 3.
    VekImage* src = make(VEK_DEPTH_8U, 4, COMMONGEO_PX, 12, 9, 4);
    VekImage* dst = make(VEK_DEPTH_8U, 4, COMMONGEO_PX, 12, 9, 4);
    ASSERT_TRUE(src && dst);
    ramp(src);
    for (int interp = GEO_INTER_NN; interp <= GEO_INTER_CUBIC; ++interp) {
        geoWarpAffineRef(src, dst, identity, interp);
        // The ramp wraps in 8u, so the source is read back instead of computed. Alpha must still
        // hold its initial 0 after each of the interpolations.
        for (int c = 0; c < 4; ++c)
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 12; ++x)
                    ASSERT_EQ(c == 3 ? 0.0 : geoGetPixel(src, x, y, c), geoGetPixel(dst, x, y, c))
                        << interp << " " << x << "," << y << "," << c;
    }
}

TEST_F(Geo, WarpWritesTheLastSourceColumnAndNothingBeyond)
{
    // x' = 2 x: destination column x reads source column x / 2; the source's
    // last column 4 is reached at x = 8 exactly, x = 9 lies beyond.
    const double stretch[2][3] = {{2, 0, 0}, {0, 1, 0}};
    VekImage* src = make(VEK_DEPTH_32F, 1, COMMONGEO_PX, 5, 3);
    VekImage* dst = make(VEK_DEPTH_32F, 1, COMMONGEO_PX, 12, 3);
    ASSERT_TRUE(src && dst);
    ramp(src);
    // A marker the ramp can't produce, so that an untouched pixel can be told from one that was
    // written.
    for (int x = 0; x < 12; ++x) geoPutPixel(dst, x, 1, 0, -1);
    geoWarpAffineRef(src, dst, stretch, GEO_INTER_LINEAR);
    EXPECT_EQ(14.0, geoGetPixel(dst, 8, 1, 0));
    // Column 3 comes from 3 / 2 = 1.5, midway between 11 and 12 in row 1.
    EXPECT_DOUBLE_EQ(11.5, geoGetPixel(dst, 3, 1, 0));
    EXPECT_EQ(-1.0, geoGetPixel(dst, 9, 1, 0));
}

TEST_F(Geo, WarpWritesOnlyTheDestinationChannelOfInterestInsideItsRoi)
{
    VekImage* src = make(VEK_DEPTH_16U, 3, COMMONGEO_PL, 10, 10);
    VekImage* dst = make(VEK_DEPTH_16U, 3, COMMONGEO_PL, 10, 10);
    ASSERT_TRUE(src && dst);
    ramp(src);
    dst->roi = vekCreateROI(2, 2, 3, 4, 20);   // runs past the bottom edge
    geoWarpAffineRef(src, dst, identity, GEO_INTER_NN);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                // The ROI's channel of interest counts from 1, so 2 is c == 1. Its 20 rows are cut
                // at the image's bottom, which is why y has no upper test. Source pixels are taken
                // at the same image coordinates, not relative to the ROI.
                bool inside = c == 1 && x >= 2 && x < 6 && y >= 3;
                ASSERT_EQ(inside ? geoGetPixel(src, x, y, c) : 0.0, geoGetPixel(dst, x, y, c))
                    << x << "," << y << "," << c;
            }
}

TEST_F(Geo, BitSourceAlwaysTakesTheNearestNeighbour)
{
    const double half[2][3] = {{1, 0, 0.5}, {0, 1, 0}};
    VekImage* src = make(VEK_DEPTH_1U, 1, COMMONGEO_PL, 16, 2);
    VekImage* linear = make(VEK_DEPTH_1U, 1, COMMONGEO_PL, 16, 2);
    VekImage* nearest = make(VEK_DEPTH_1U, 1, COMMONGEO_PL, 16, 2);
    ASSERT_TRUE(src && linear && nearest);
    for (int x = 0; x < 16; x += 3) geoPutPixel(src, x, 0, 0, 1);
    geoWarpAffineRef(src, linear, half, GEO_INTER_LINEAR);
    geoWarpAffineRef(src, nearest, half, GEO_INTER_NN);
    double maxError = -1;
    EXPECT_EQ(0, geoCompareImages(nearest, linear, 0, 0, &maxError));
    // The set source pixel 3 maps to 3.5, so either destination 3 or 4 takes it, depending on how
    // the tie is rounded. The sum accepts both and also rules out two blank images that would
    // compare equal.
    EXPECT_GT(geoGetPixel(nearest, 3, 0, 0) + geoGetPixel(nearest, 4, 0, 0), 0.0);
}

TEST_F(Geo, CubicOnANarrowSourceFallsBackToLinear)
{
    const double shift[2][3] = {{1, 0, 0.3}, {0, 1, 0.6}};
    // Three columns are fewer than the four a cubic block needs, although the height of 10 would
    // be enough.
    VekImage* src = make(VEK_DEPTH_32F, 1, COMMONGEO_PX, 3, 10);
    VekImage* cubic = make(VEK_DEPTH_32F, 1, COMMONGEO_PX, 3, 10);
    VekImage* linear = make(VEK_DEPTH_32F, 1, COMMONGEO_PX, 3, 10);
    ASSERT_TRUE(src && cubic && linear);
    tstSrand(9);
    geoFillRandom(src, 0, 100);
    geoWarpAffineRef(src, cubic, shift, GEO_INTER_CUBIC);
    geoWarpAffineRef(src, linear, shift, GEO_INTER_LINEAR);
    double maxError = -1;
    EXPECT_EQ(0, geoCompareImages(linear, cubic, 0, 0, &maxError));
    // Guards the comparison above: two destinations that were never written would be equal too.
    EXPECT_NE(0.0, geoGetPixel(linear, 1, 1, 0));
}

TEST_F(Geo, TiledDestinationGetsTheResultInItsTiles)
{
    VekImage* src = make(VEK_DEPTH_8U, 3, COMMONGEO_PX, 20, 20);
    VekImage* plain = make(VEK_DEPTH_8U, 3, COMMONGEO_PX, 20, 20);
    ASSERT_TRUE(src && plain);
    ramp(src);
    // Source and destination get different tile sizes, so the warp can't pair their tiles one to
    // one.
    VekImage* srcT = tiled(src, 8, 8);
    VekImage* dstT = tiled(plain, 16, 8);
    ASSERT_TRUE(srcT && dstT);
    geoWarpAffineRef(srcT, dstT, identity, GEO_INTER_LINEAR);
    // The result exists only in the destination's tiles until this copy; plain still holds zeros
    // before it.
    ASSERT_EQ(1, tvekConvertTilesToData(dstT, plain));
    double maxError = -1;
    EXPECT_EQ(0, geoCompareImages(src, plain, 0, 0, &maxError));
    EXPECT_EQ(0, tstErrStatus);
}

// ---- Reference remap ----

TEST_F(Geo, RemapReadsTheMapsAtTheDestinationsOwnPixels)
{
    VekImage* src = make(VEK_DEPTH_16S, 1, COMMONGEO_PX, 8, 6);
    VekImage* dst = make(VEK_DEPTH_16S, 1, COMMONGEO_PX, 8, 6);
    VekImage* xMap = make(VEK_DEPTH_32F, 1, COMMONGEO_PX, 8, 6);
    VekImage* yMap = make(VEK_DEPTH_32F, 1, COMMONGEO_PX, 8, 6);
    ASSERT_TRUE(src && dst && xMap && yMap);
    ramp(src);
    // Mirror in x; the last row points past the source and keeps its value.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            geoPutPixel(xMap, x, y, 0, 7 - x);
            geoPutPixel(yMap, x, y, 0, y == 5 ? 6.5 : y);
            // The ramp has no negative values, so a -3 found later was not written by the remap.
            geoPutPixel(dst, x, y, 0, -3);
        }
    // Tiled after the loop above, because the tiles take the map's values at this moment. The
    // other map stays plain, so one call has to read both kinds.
    VekImage* xMapT = tiled(xMap, 8, 8);
    ASSERT_TRUE(xMapT);
    EXPECT_EQ(1, geoRemapRef(src, xMapT, yMap, dst, GEO_INTER_NN));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(y == 5 ? -3.0 : (7 - x) + 10.0 * y, geoGetPixel(dst, x, y, 0)) << x << "," << y;
}

// ---- Printing ----

TEST_F(Geo, HeaderLinesOfTheAskedFields)
{
    VekImage* plain = make(VEK_DEPTH_8S, 3, COMMONGEO_PL, 24, 16);
    ASSERT_TRUE(plain);
    VekImage* image = tiled(plain, 16, 8);
    ASSERT_TRUE(image);
    // Five different numbers, so that two fields printed in each other's place would show.
    image->roi = vekCreateROI(2, 1, 3, 5, 7);
    CaptureStdout();
    geoPrintHeader(image, "img", TW_RUN | TW_CON, 0x4E00 | 0x8 | 0x30);
    std::string out = GetCapturedStdout();
    size_t eol = out.find('\n');
    EXPECT_EQ(0u, out.find("img: "));
    // The fields must start right at the end of the first line, whose text after the title is left
    // open, as is what follows roi: and tileInfo: on their lines.
    EXPECT_EQ(eol, out.find("\ndepth:         8S\n"
                            "width:         24\n"
                            "height:        16\n"
                            "roi:           "));
    EXPECT_NE(std::string::npos, out.find("\n    coi:       2\n    xOffset:   1\n"
                                          "    yOffset:   3\n    width:     5\n"
                                          "    height:    7\ntileInfo:      "));
    EXPECT_NE(std::string::npos, out.find("\n    width:     16\n    height:    8\n\n"));
    // The last blank line must be the final two characters, so nothing may be printed after it.
    EXPECT_EQ(out.size() - 2, out.rfind("\n\n"));
}

TEST_F(Geo, HeaderShowsATextIdAndAbsentParts)
{
    VekImage* image = make(VEK_DEPTH_32F, 1, COMMONGEO_PX, 2, 2);
    ASSERT_TRUE(image);
    // A writable array with static storage, since a string literal can't be assigned to a
    // non-const char pointer.
    static char name[] = "source";
    image->imageId = name;
    CaptureStdout();
    geoPrintHeader(image, "t", TW_RUN | TW_CON, 0x800 | 0x1000 | 0x2000 | 0x4000 | 0x40 | 0x80);
    std::string out = GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("dataOrder:     pixel\n"
                                          "origin:        top-left\n"
                                          "roi:           (none)\n"
                                          "maskROI:       (none)\n"
                                          "imageId:       source\n"
                                          "tileInfo:      (none)\n\n"));
    // The image only borrowed the array, so the pointer is taken back before TearDown deletes the
    // image.
    image->imageId = nullptr;
}

TEST_F(Geo, ImageValuesInTheDepthsFormat)
{
    VekImage* image = make(VEK_DEPTH_8S, 2, COMMONGEO_PX, 2, 1);
    ASSERT_TRUE(image);
    geoPutPixel(image, 0, 0, 0, 10);
    geoPutPixel(image, 1, 0, 1, -1);
    CaptureStdout();
    geoPrintImage(image, "s8", TW_RUN | TW_CON);
    geoPrintSeparator(TW_RUN | TW_CON);
    // Values are printed in hexadecimal with channels numbered from 1: 10 gives a, and -1 is
    // widened to an int first, which gives eight digits and breaks out of the two-character
    // column.
    EXPECT_EQ("--- VEK Image: s8 ---\nchannel 1\n  a  0\n\nchannel 2\n  0 ffffffff\n\n" +
                  std::string(76, '-') + "\n",
              GetCapturedStdout());
}

// ---- Showing ----

TEST_F(Geo, ShowingInABatchRunReturnsAtOnce)
{
    VekImage* plain = make(VEK_DEPTH_8U, 3, COMMONGEO_PX, 20, 12);
    ASSERT_TRUE(plain);
    VekImage* image = tiled(plain, 8, 8);
    ASSERT_TRUE(image);
    // Showing has to return without waiting while this key is set, for a null, a plain and a tiled
    // image alike.
    tstSetKey('B', "");
    geoShowImage(nullptr, "none");
    geoShowImage(plain, "plain");
    geoShowImage(image, "tiled");
    // The key is global and TearDown doesn't reset it, so it is removed here before later tests
    // run.
    tstSetKey('B', nullptr);
    EXPECT_EQ(0, tstErrStatus);
}

}  // namespace

}  // namespace common_geo_test
