/* Image comparison with its error report, the raw data listing and the
   random numbers in a range. */
#include "cm_cmp.h"
#include "cm_misc.h"
#include "cm_tile.h"
#include "tstcore.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <limits>
#include <string>

namespace heap_cmp_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// The elements start at 0, so a test has to set just the ones that matter. With the default
// alignment of 8, rows can be longer than their pixels: three 16-bit elements take 6 bytes and get
// a step of 8. A header that could not be made is returned as null for the caller to check.
VekImage* makeImage(int depth, int channels, int width, int height,
                    int order = VEK_DATA_ORDER_PIXEL, int align = 8)
{
    VekImage* image = vekCreateImageHeader(channels, 0, depth, "RGBA", "RGBA", order,
                                           VEK_ORIGIN_TL, align, width, height, NULL, NULL,
                                           NULL, NULL);
    if (image) tvekAllocateImage(image, 1, 0.0);
    return image;
}

/* Element i of memory row r, as the comparison addresses it. */
void setByte(VekImage* image, int row, int i, unsigned char v)
{
    ((unsigned char*)image->imageData)[row * image->widthStep + i] = v;
}

// Here i counts elements, not bytes, hence the factor 4. memcpy stores the value without accessing
// the char buffer through a float pointer.
void setFloat(VekImage* image, int row, int i, float v)
{
    memcpy(image->imageData + row * image->widthStep + 4 * i, &v, 4);
}

// The value is cut to the element's width, so one signed path also serves the unsigned depths:
// 65535 as int16_t has the bits 0xFFFF, which a 16U image reads as 65535 again.
void setInt(VekImage* image, int row, int i, int bytes, int v)
{
    char* p = image->imageData + row * image->widthStep + bytes * i;
    if (bytes == 1) *(signed char*)p = (signed char)v;
    if (bytes == 2) { int16_t s = (int16_t)v; memcpy(p, &s, 2); }
    if (bytes == 4) memcpy(p, &v, 4);
}

// The leftmost pixel is the highest bit of its byte. For x = 17 the byte is 17 / 8 = 2 and the
// mask 0x80 >> 1 = 0x40; the other seven bits stay as they were.
void setBit(VekImage* image, int row, int x, int v)
{
    unsigned char* byte = (unsigned char*)image->imageData + row * image->widthStep + x / 8;
    unsigned char mask = (unsigned char)(0x80 >> (x % 8));
    *byte = v ? (*byte | mask) : (*byte & ~mask);
}

class CompareFixture : public ::testing::Test {
protected:
    VekImage* a = nullptr;
    VekImage* b = nullptr;
    tvekErrorReport report;

    void SetUp() override
    {
        tstRunFlag = TW_RUN;
        tstErrMode = 1;
        tvekInitSettings();
        // Filling the report with a non-zero pattern means that a field the comparison leaves
        // unwritten cannot pass for an expected 0 or empty text.
        memset(&report, 0x55, sizeof report);
    }
    // The null checks matter because a test may have made no images, or deleted them itself and
    // cleared the pointers. The error texts, both error states and the run flag are global, so
    // they are put back for the next test.
    void TearDown() override
    {
        if (a) tvekDeleteImage(a);
        if (b) tvekDeleteImage(b);
        tvekClearErrorText();
        tstErrStatus = 0;
        vekSetErrStatus(0);
        tstRunFlag = 0;
    }
    // The images go into members instead of being returned because ASSERT_NE can be used only in a
    // function returning void. The members also let TearDown free them when a test stops early.
    void make(int depth, int channels, int width, int height,
              int order = VEK_DATA_ORDER_PIXEL)
    {
        a = makeImage(depth, channels, width, height, order);
        b = makeImage(depth, channels, width, height, order);
        ASSERT_NE(nullptr, a);
        ASSERT_NE(nullptr, b);
    }
    // An empty point is not all zero: it still carries the depth of the compared images.
    static void expectEmpty(const tvekErrorPoint& p, int depth)
    {
        EXPECT_EQ(0.0, p.absDiff);
        EXPECT_EQ(0.0, p.relDiff);
        EXPECT_EQ(0, p.x);
        EXPECT_EQ(0, p.y);
        EXPECT_EQ(0, p.c);
        EXPECT_EQ(depth, p.depth);
        EXPECT_STREQ("", p.text);
    }
};

TEST_F(CompareFixture, EqualImagesGiveOneAndFiveEmptyPoints)
{
    make(VEK_DEPTH_8U, 3, 20, 10);
    EXPECT_EQ(1, tvekCompareImages(a, b, 1e-6, &report));
    EXPECT_EQ(1e-6, report.tolerance);
    expectEmpty(report.leftError, VEK_DEPTH_8U);
    expectEmpty(report.rightError, VEK_DEPTH_8U);
    expectEmpty(report.topError, VEK_DEPTH_8U);
    expectEmpty(report.bottomError, VEK_DEPTH_8U);
    expectEmpty(report.maxError, VEK_DEPTH_8U);
}

TEST_F(CompareFixture, OneDifferingElementIsEveryPointOfTheReport)
{
    make(VEK_DEPTH_8U, 3, 20, 10);
    // With three interleaved channels, element 7 is pixel 7 / 3 = 2 and channel 7 % 3 = 1. The
    // report counts x and y from 0 but channels from 1, hence c=2. The relative difference is 255
    // / 255 = 1.
    setByte(a, 4, 7, 255);  /* x 2, channel 2 */
    EXPECT_EQ(0, tvekCompareImages(a, b, 1e-6, &report));
    for (const tvekErrorPoint* p : {&report.leftError, &report.rightError, &report.topError,
                                    &report.bottomError, &report.maxError}) {
        EXPECT_EQ(255.0, p->absDiff);
        EXPECT_DOUBLE_EQ(1.0, p->relDiff);
        EXPECT_EQ(7, p->index);
        EXPECT_EQ(2, p->x);
        EXPECT_EQ(4, p->y);
        EXPECT_EQ(2, p->c);
        EXPECT_STREQ("[x=2,y=4,c=2]", p->text);
    }
}

TEST_F(CompareFixture, ExtremePointsComeFromTheirRows)
{
    make(VEK_DEPTH_8U, 1, 20, 10);
    // The two differences sit at opposite corners: (10,2) is both topmost and rightmost, (3,5)
    // both bottommost and leftmost. The maximum goes by size, 200 against 9, and not by position.
    setByte(a, 2, 10, 9);
    setByte(a, 5, 3, 200);
    EXPECT_EQ(0, tvekCompareImages(a, b, 1e-6, &report));
    EXPECT_STREQ("[x=3,y=5,c=1]", report.leftError.text);
    EXPECT_STREQ("[x=3,y=5,c=1]", report.bottomError.text);
    EXPECT_STREQ("[x=10,y=2,c=1]", report.topError.text);
    EXPECT_STREQ("[x=10,y=2,c=1]", report.rightError.text);
    EXPECT_STREQ("[x=3,y=5,c=1]", report.maxError.text);
    EXPECT_EQ(200.0, report.maxError.absDiff);
}

TEST_F(CompareFixture, PlaneOrderPositionsCountRowsPerPlane)
{
    make(VEK_DEPTH_8U, 3, 8, 4, VEK_DATA_ORDER_PLANE);
    // The planes follow each other in memory, four rows each, so memory row 7 is row 7 % 4 = 3 of
    // plane 7 / 4 = 1. The report gives y=3 and, counting channels from 1, c=2.
    setByte(a, 4 + 3, 5, 1);  /* plane 1, row 3 */
    EXPECT_EQ(0, tvekCompareImages(a, b, 1e-6, &report));
    EXPECT_STREQ("[x=5,y=3,c=2]", report.maxError.text);
}

/* The scale of each integer depth is one over its largest value. */
TEST_F(CompareFixture, IntegerDepthsScaleByTheirLargestValue)
{
    struct Row {
        int depth;
        int bytes;
        int value;
        double scale;
    } rows[] = {
        {VEK_DEPTH_8U, 1, 51, 255.0},
        {VEK_DEPTH_8S, 1, -127, 127.0},
        {VEK_DEPTH_16U, 2, 65535, 65535.0},
        {VEK_DEPTH_16S, 2, -300, 32767.0},
        {VEK_DEPTH_32S, 4, 2147483647, 2147483647.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.depth);
        make(r.depth, 1, 8, 2);
        // Just one element differs from the zero image, so the maximum is known: 51 in an 8U image
        // gives 51 / 255 = 0.2, and -300 in a 16S image gives 300 / 32767, the sign being dropped.
        setInt(a, 1, 2, r.bytes, r.value);
        EXPECT_EQ(0, tvekCompareImages(a, b, 1e-9, &report));
        EXPECT_EQ(fabs((double)r.value), report.maxError.absDiff);
        EXPECT_DOUBLE_EQ(fabs((double)r.value) / r.scale, report.maxError.relDiff);
        // This tolerance is the relative difference itself with nothing added, so a difference
        // equal to the tolerance is expected to pass.
        double justAbove = fabs((double)r.value) / r.scale;
        EXPECT_EQ(1, tvekCompareImages(a, b, justAbove, &report));
        // The images are freed in each round because make() overwrites the pointers. Clearing them
        // afterwards keeps TearDown from deleting the last pair a second time.
        tvekDeleteImage(a);
        tvekDeleteImage(b);
        a = b = nullptr;
    }
}

TEST_F(CompareFixture, ZeroFloatExpectedImageComparesAbsolutely)
{
    make(VEK_DEPTH_32F, 1, 8, 2);
    // The expected image b stays all zero, so there is no norm to divide by and the relative
    // difference is the absolute one. 0.5 passes at 0.6 and fails at 0.4.
    setFloat(a, 1, 3, 0.5f);
    EXPECT_EQ(1, tvekCompareImages(a, b, 0.6, &report));
    EXPECT_EQ(0, tvekCompareImages(a, b, 0.4, &report));
    EXPECT_DOUBLE_EQ(0.5, report.maxError.relDiff);
}

TEST_F(CompareFixture, FloatImagesScaleByTheExpectedNorm)
{
    make(VEK_DEPTH_32F, 1, 8, 2);
    // The norm comes from b by magnitude, here 10 from the value -10. a gets the same value so
    // that the 0.5 is the sole difference: 0.5 / 10 = 0.05 fails at 0.04 and passes at 0.06.
    setFloat(b, 0, 0, -10.0f);
    setFloat(a, 0, 0, -10.0f);
    setFloat(a, 1, 3, 0.5f);
    EXPECT_EQ(0, tvekCompareImages(a, b, 0.04, &report));
    EXPECT_DOUBLE_EQ(0.05, report.maxError.relDiff);
    EXPECT_EQ(1, tvekCompareImages(a, b, 0.06, &report));
}

TEST_F(CompareFixture, NanInTheResultIsADifferenceAtAnyTolerance)
{
    make(VEK_DEPTH_32F, 1, 8, 2);
    setFloat(b, 1, 1, 1.0f);
    // Every ordered comparison with NaN is false, so a test of the form difference > tolerance
    // would let this element through. The huge tolerance shows that NaN has to be caught
    // separately.
    setFloat(a, 1, 1, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(0, tvekCompareImages(a, b, 1e30, &report));
    EXPECT_STREQ("[x=1,y=1,c=1]", report.maxError.text);
    EXPECT_TRUE(isnan(report.maxError.absDiff));
}

TEST_F(CompareFixture, EqualInfinitiesDoNotDiffer)
{
    make(VEK_DEPTH_32F, 1, 8, 2);
    // Infinity minus infinity is NaN, which the test above counts as a difference. Equal
    // infinities therefore have to be recognised as equal before their difference is judged.
    setFloat(a, 0, 2, std::numeric_limits<float>::infinity());
    setFloat(b, 0, 2, std::numeric_limits<float>::infinity());
    setFloat(b, 1, 0, 4.0f);
    setFloat(a, 1, 0, 4.0f);
    EXPECT_EQ(1, tvekCompareImages(a, b, 1e-6, &report));
}

TEST_F(CompareFixture, BitonalDifferenceNearTheEdgeRowIsAllowed)
{
    make(VEK_DEPTH_1U, 1, 40, 40);
    // Row 9 is one away from the edge row 10, so the result is 2: images differ, but only where
    // that is allowed. The report stays empty in that case.
    setBit(a, 9, 5, 1);
    EXPECT_EQ(2, tvekCompareImagesEx(a, b, 0, -1, 10, &report));
    expectEmpty(report.maxError, VEK_DEPTH_1U);

    // Row 30 is far from the edge and turns the result to 0. The leftmost point is x=17 although
    // the allowed difference at x=5 lies further left, so that row stays out of the report.
    setBit(a, 30, 17, 1);
    EXPECT_EQ(0, tvekCompareImagesEx(a, b, 0, -1, 10, &report));
    EXPECT_STREQ("[x=17,y=30,c=1]", report.leftError.text);
    EXPECT_STREQ("[x=17,y=30,c=1]", report.maxError.text);
    EXPECT_EQ(1.0, report.maxError.absDiff);
    EXPECT_EQ(1.0, report.maxError.relDiff);

    // The plain comparison knows no edge, so the difference in row 9 counts again and becomes the
    // topmost point.
    EXPECT_EQ(0, tvekCompareImages(a, b, 0, &report));
    EXPECT_STREQ("[x=5,y=9,c=1]", report.topError.text);
}

TEST_F(CompareFixture, BitonalDifferencesNearTheEdgeColumnAreAllowed)
{
    make(VEK_DEPTH_1U, 1, 40, 40);
    // Columns 19 and 21 lie one to each side of edge column 20 and are both allowed. Column 22 is
    // two away and fails the row. Unlike the edge row case, the report then includes the allowed
    // neighbours in that row: its leftmost point is 19, not 22.
    setBit(a, 3, 19, 1);
    setBit(a, 3, 21, 1);
    EXPECT_EQ(2, tvekCompareImagesEx(a, b, 0, 20, -1, &report));
    setBit(a, 3, 22, 1);
    EXPECT_EQ(0, tvekCompareImagesEx(a, b, 0, 20, -1, &report));
    EXPECT_STREQ("[x=19,y=3,c=1]", report.leftError.text);
    EXPECT_STREQ("[x=22,y=3,c=1]", report.rightError.text);
}

TEST_F(CompareFixture, BitsBeyondTheRowWidthAreNotCompared)
{
    make(VEK_DEPTH_1U, 1, 12, 3);
    // A row of 12 pixels uses the high four bits of its second byte. 0x0F sets just the unused
    // bits 12 to 15 and must not count; 0x1F adds 0x10, which is pixel 11, the last real one.
    setByte(a, 1, 1, 0x0F);
    EXPECT_EQ(1, tvekCompareImages(a, b, 0, &report));
    setByte(a, 1, 1, 0x1F);
    EXPECT_EQ(0, tvekCompareImages(a, b, 0, &report));
    EXPECT_STREQ("[x=11,y=1,c=1]", report.maxError.text);
}

TEST_F(CompareFixture, TiledImagesAreComparedThroughPlainCopies)
{
    make(VEK_DEPTH_8U, 1, 20, 20);
    setByte(a, 17, 18, 3);
    // The copy is made after the difference is set, so it carries it. Pixel (18,17) falls in the
    // third tile both across and down, which the 20 pixels fill only in part, and must still be
    // reported in image coordinates. The fixture does not own the tiled image, so the test deletes
    // it.
    VekImage* tiled = tvekCreateTiledImage(a, NULL, 8, 8);
    ASSERT_NE(nullptr, tiled);
    EXPECT_EQ(0, tvekCompareImages(tiled, b, 0, &report));
    EXPECT_STREQ("[x=18,y=17,c=1]", report.maxError.text);
    EXPECT_EQ(1, tvekDeleteImage(tiled));
}

/* Reading both images by one header would run past the smaller one. */
TEST_F(CompareFixture, ImagesThatDifferInTheirHeadersAreReportedNotRead)
{
    a = makeImage(VEK_DEPTH_8U, 1, 20, 20);
    b = makeImage(VEK_DEPTH_8U, 1, 20, 10);
    CaptureStdout();
    EXPECT_EQ(0, tvekCompareImages(a, b, 0, &report));
    std::string out = GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("tvekCompareImages"));
    EXPECT_NE(std::string::npos, std::string(tvekGetErrorText()).find("differ"));
}

TEST(RandomRange, EqualBoundsGiveThatValueAndZeroToOneGivesBoth)
{
    tvekSeedRandom(7);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(5, tvekRandomInt(5, 5));
    int counts[2] = {0, 0};
    for (int i = 0; i < 2000; ++i) {
        int v = tvekRandomInt(0, 1);
        ASSERT_TRUE(v == 0 || v == 1) << v;
        ++counts[v];
    }
    // The counts add up to 2000, so a gap of at most 200 keeps each of them between 900 and 1100.
    EXPECT_NEAR(counts[0], counts[1], 200);
    double r = tvekRandomReal(-2.0, 3.0);
    EXPECT_GE(r, -2.0);
    EXPECT_LT(r, 4.0);
}

TEST(RandomRange, ASeedRepeatsTheSequence)
{
    tvekSeedRandom(3);
    int first[5];
    // The loop variable is a reference so that the numbers are stored; after the second seeding
    // they must come again in the same order.
    for (int& v : first) v = tvekRandomInt(0, 1000);
    tvekSeedRandom(3);
    for (int v : first) EXPECT_EQ(v, tvekRandomInt(0, 1000));
}

class ListingFixture : public ::testing::Test {
protected:
    FILE* listing = nullptr;
    FILE* saved = nullptr;

    // The listing goes to the global tstListFile, so a temporary file stands in for it during the
    // test. Listing also needs the rerun flag, which one test below clears.
    void SetUp() override
    {
        listing = tmpfile();
        saved = tstListFile;
        tstListFile = listing;
        tstRerunFlag = TW_RERUN;
    }
    void TearDown() override
    {
        // The old file is put back before the temporary one is closed, so the global does not
        // point at a closed stream.
        tstListFile = saved;
        tstRerunFlag = 0;
        fclose(listing);
    }
    std::string text()
    {
        // The stream was last written to, and C requires a flush or a repositioning before it is
        // read. Rewinding also makes the text start at the first line listed.
        fflush(listing);
        rewind(listing);
        std::string all;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, listing)) > 0) all.append(buffer, n);
        return all;
    }
};

TEST_F(ListingFixture, RowsHoldEveryElementOfTheRowStep)
{
    VekImage* image = makeImage(VEK_DEPTH_16U, 1, 3, 2);
    // Three elements fill 6 of the 8 bytes, so the listing has a fourth column made of padding.
    ASSERT_EQ(8, image->widthStep);
    ((uint16_t*)image->imageData)[1] = 513;
    tvekListImageData(image, "src");
    EXPECT_EQ("src->imageData:\n"
              "      0     513       0       0 \n"
              "      0       0       0       0 \n",
              text());
    tvekDeleteImage(image);
}

TEST_F(ListingFixture, RoiIsMarkedAndTileEdgesAreDrawn)
{
    VekImage* plain = makeImage(VEK_DEPTH_8U, 1, 16, 2);
    plain->roi = vekCreateROI(0, 8, 1, 4, 1);
    VekImage* tiled = tvekCreateTiledImage(plain, NULL, 8, 8);
    ASSERT_NE(nullptr, tiled);
    tvekListImageData(tiled, NULL);
    std::string expected = "imageData:\n";
    // An element takes four characters. The region starts at x = 8 and is 4 wide, which gives 32
    // blanks, 16 stars and 16 blanks for the rest of the 16 columns. It covers row 1 alone, so
    // just the second row starts with a star.
    expected += std::string(32, ' ') + std::string(16, '*') + std::string(16, ' ') + "\n";
    std::string row;
    // Tiles are 8 wide, so the bar follows elements 7 and 15, the last ones of each tile.
    for (int i = 0; i < 16; ++i) row += i == 7 || i == 15 ? "  0|" : "  0 ";
    expected += " " + row + "\n";
    expected += "*" + row + "\n";
    EXPECT_EQ(expected, text());
    tvekDeleteImage(tiled);
    tvekDeleteImage(plain);
}

TEST_F(ListingFixture, NothingIsListedOutsideARerun)
{
    tstRerunFlag = 0;
    VekImage* image = makeImage(VEK_DEPTH_8U, 1, 4, 1);
    tvekListImageData(image, "x");
    EXPECT_EQ("", text());
    tvekDeleteImage(image);
}

}  // namespace

/* ---- One row against another ---- */

namespace {

struct CompareRowCase {
    const char* what;
    int a[4];
    int b[4];
    double tolerance;
    // The difference is multiplied by this factor before it meets the tolerance, so 1/255 makes it
    // relative to 255. A factor of 0 means that the unscaled difference is used.
    double scale;
    int result;
    int firstIndex;  /* and absolute difference of the first difference, when */
    double firstAbs; /* one is expected */
};

// GoogleTest finds this function by overload lookup and uses it to show the parameter. Without it
// the struct would be printed as raw bytes, including the address of the text.
void PrintTo(const CompareRowCase& k, std::ostream* os)
{
    *os << k.what << " tolerance " << k.tolerance << " scale " << k.scale << " result "
        << k.result << " firstIndex " << k.firstIndex << " firstAbs " << k.firstAbs;
}

class CompareRowTable : public ::testing::TestWithParam<CompareRowCase> {};

TEST_P(CompareRowTable, ScaleZeroComparesTheDifferencesThemselves)
{
    const CompareRowCase& c = GetParam();
    tvekErrorPoint most, first, last;
    memset(&first, 0, sizeof first);
    EXPECT_EQ(c.result, tvekCompareRow(c.a, c.b, 4, VEK_DEPTH_32S, &most, &first, &last,
                                       c.tolerance, c.scale))
        << c.what;
    // Equal rows have no first difference, so the index and size are looked at just for result 0.
    if (c.result == 0) {
        EXPECT_EQ(c.firstIndex, first.index) << c.what;
        EXPECT_EQ(c.firstAbs, first.absDiff) << c.what;
    }
}

// The tolerance of 0.05 is the same throughout, so the scale decides. Off by 1 fails unscaled,
// since 1 > 0.05, but passes at 1/255 with about 0.004. Off by 13 gives 13 / 255, about 0.051,
// just beyond the tolerance.
INSTANTIATE_TEST_SUITE_P(
    Rows, CompareRowTable,
    ::testing::Values(
        CompareRowCase{"equal rows at scale 0", {0, 16, 32, 255}, {0, 16, 32, 255}, 0.05, 0, 1, 0, 0},
        CompareRowCase{"one entry off by 1 at scale 0", {0, 16, 32, 255}, {0, 17, 32, 255}, 0.05,
                       0, 0, 1, 1},
        CompareRowCase{"off by 1 at 1/255 stays relative", {0, 16, 32, 255}, {0, 17, 32, 255},
                       0.05, 1.0 / 255, 1, 0, 0},
        CompareRowCase{"off by 13 at 1/255 is beyond 0.05", {0, 16, 32, 255}, {0, 16, 45, 255},
                       0.05, 1.0 / 255, 0, 2, 13}));

}  // namespace

}  // namespace heap_cmp_test
