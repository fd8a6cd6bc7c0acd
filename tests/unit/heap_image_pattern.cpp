// The test-picture pattern generator: element values inside and outside
// the ROI, levels, parameters and the shared pieces.
#include <gtest/gtest.h>

#include <limits.h>

#include <set>
#include <string>
#include <vector>

#include "cm_pattern.h"
#include "heap_image_util.h"

namespace heap_image_pattern {

namespace {

// Builds small images, paints them from a text such as "check_7_9", and compares single elements
// with expected numbers. The table-driven cases go through tvekFillPattern, with the ROI attached
// after the image is made and before it is filled, because the picture depends on it. Later tests
// call the pieces on their own: tvekScaleLevels for levels, tvekFindPattern followed by
// tvekPatternParams for the text, and tvekApplyPixelFunction with a constant callback for the walk
// over the ROI. Those walk tests preset the image to 1 and write 0, so an element touched outside
// the rectangle shows up.
const int HEAPIMAGEPATTERN_PX = VEK_DATA_ORDER_PIXEL, HEAPIMAGEPATTERN_PL = VEK_DATA_ORDER_PLANE;

// Filled from brace lists as channel, row, column, value. The three positions are plain ints, so
// swapping them here would still compile and silently move the probes of the table below.
struct Probe {
    int c, y, x;
    double value;
};

struct PatternCase {
    const char* what;
    const char* picture;
    int depth, nChannels, order;
    bool roi;                  // ROI x 10, y 5, 20 x 10
    std::vector<Probe> probes;
};

// GoogleTest finds this overload by argument lookup when it reports a case; without it the struct
// would be printed as raw bytes. It must stay in the namespace of PatternCase.
void PrintTo(const PatternCase& k, std::ostream* os)
{
    *os << k.what << " depth " << k.depth << " nChannels " << k.nChannels << " order "
        << k.order << " roi " << k.roi;
}

class Pattern : public HeapImageTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(Pattern, ElementsHoldThePicture)
{
    const PatternCase& c = GetParam();
    const char* names = c.nChannels == 1 ? "GRAY" : "RGB";
    VekImage* image = newImage(c.nChannels, 0, c.depth, c.order, 8, 120, 60, names,
                               c.nChannels == 1 ? "G" : "BGR");
    // A fatal assertion leaves the test here, before the null image would be dereferenced for its
    // ROI.
    ASSERT_NE(image, nullptr);
    // The arguments are channel of interest, x, y, width, height. A channel of interest of 0
    // selects all channels, so the ROI covers columns 10 to 29 and rows 5 to 14.
    if (c.roi) image->roi = vekCreateROI(0, 10, 5, 20, 10);
    tvekFillPattern(image, c.picture);
    EXPECT_EQ(vekGetErrStatus(), 0);
    // Exact comparison of doubles works here because the expected values are whole numbers, and
    // even 2147483647 is exact in a double.
    for (const Probe& p : c.probes)
        EXPECT_EQ(pixelValue(image, p.c, p.y, p.x), p.value)
            << c.picture << " at c=" << p.c << " y=" << p.y << " x=" << p.x;
    tvekDeleteImage(image);
}

// The cells of check_7_9 are 7 wide and 9 high: x=7 begins a lit cell, and y=9 with x=7 falls in a
// dark one again. Where the text gives no readable parameters the side is 19, as columns 18 and 19
// of checkx_7_9 show. Mono takes one level per channel, and the last one given serves the channels
// after it. Outside the ROI the level is 255 minus it, so 120, 60, 180 become 135, 195, 75. Row
// 14, column 29 is the last element inside that ROI.
INSTANTIATE_TEST_SUITE_P(
    Pictures, Pattern,
    ::testing::Values(
        PatternCase{"check cells over the gradient", "check_7_9", VEK_DEPTH_8U, 3, HEAPIMAGEPATTERN_PX, false,
                    {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0},
                     {0, 0, 7, 127}, {1, 0, 7, 255}, {2, 0, 7, 127},
                     {1, 1, 7, 245}, {2, 1, 7, 136}, {0, 9, 7, 0}}},
        PatternCase{"check without parameters", "checkx_7_9", VEK_DEPTH_8U, 3, HEAPIMAGEPATTERN_PX, false,
                    {{0, 0, 7, 0}, {0, 0, 18, 0}, {0, 0, 19, 127}}},
        PatternCase{"check on 1u sets skipped bits", "check", VEK_DEPTH_1U, 1, HEAPIMAGEPATTERN_PX, false,
                    {{0, 0, 0, 0}, {0, 0, 19, 1}, {0, 19, 19, 0}}},
        PatternCase{"mono inside and outside the ROI", "mono_120_60_180", VEK_DEPTH_8U, 3, HEAPIMAGEPATTERN_PX,
                    true,
                    {{0, 5, 10, 120}, {1, 5, 10, 60}, {2, 5, 10, 180},
                     {0, 14, 29, 120}, {2, 14, 29, 180},
                     {0, 0, 0, 135}, {1, 0, 0, 195}, {2, 0, 0, 75},
                     {1, 15, 29, 195}, {1, 14, 30, 195}}},
        PatternCase{"mono_0 in the ROI", "mono_0", VEK_DEPTH_8U, 3, HEAPIMAGEPATTERN_PX, true,
                    {{0, 6, 11, 0}, {1, 6, 11, 0}, {2, 6, 11, 0}}},
        PatternCase{"mono 255 on 32s", "mono_255", VEK_DEPTH_32S, 3, HEAPIMAGEPATTERN_PX, false,
                    {{0, 3, 3, 2147483647.0}, {1, 3, 3, 2147483647.0}, {2, 3, 3, 2147483647.0}}},
        PatternCase{"mono levels on 16s", "mono_0_255_128", VEK_DEPTH_16S, 3, HEAPIMAGEPATTERN_PX, false,
                    {{0, 0, 0, -32768}, {1, 0, 0, 32767}, {2, 0, 0, 128}}},
        PatternCase{"mono levels on 32f", "mono_127_128", VEK_DEPTH_32F, 3, HEAPIMAGEPATTERN_PX, false,
                    {{0, 0, 0, 0}, {1, 0, 0, 1}, {2, 0, 0, 1}}},
        PatternCase{"mono in plane order", "mono_10_20_30", VEK_DEPTH_8U, 3, HEAPIMAGEPATTERN_PL, false,
                    {{0, 59, 119, 10}, {1, 0, 0, 20}, {2, 30, 60, 30}}},
        PatternCase{"band halves a 1u image at the middle row", "band", VEK_DEPTH_1U, 1, HEAPIMAGEPATTERN_PX,
                    false, {{0, 30, 5, 0}, {0, 31, 5, 1}, {0, 0, 119, 0}, {0, 59, 0, 1}}},
        PatternCase{"band_v halves a 1u image at the middle column", "band_v", VEK_DEPTH_1U, 1,
                    HEAPIMAGEPATTERN_PX, false, {{0, 5, 60, 0}, {0, 5, 61, 1}, {0, 59, 0, 0}}},
        PatternCase{"line with a capital H is horizontal", "line_H", VEK_DEPTH_8U, 3, HEAPIMAGEPATTERN_PX, false,
                    {{1, 0, 5, 0}, {1, 11, 5, 0}, {0, 12, 5, 127}, {1, 12, 5, 245},
                     {2, 12, 5, 137}}},
        PatternCase{"grid lines and cells", "grid", VEK_DEPTH_8U, 3, HEAPIMAGEPATTERN_PX, false,
                    {{0, 0, 0, 255}, {1, 0, 0, 255}, {0, 10, 3, 255}, {1, 10, 3, 0},
                     {0, 0, 10, 255}, {1, 0, 10, 0}, {0, 25, 25, 255}, {1, 25, 25, 255}}},
        PatternCase{"smooth ramps by channel", "smooth", VEK_DEPTH_8U, 3, HEAPIMAGEPATTERN_PX, false,
                    {{0, 0, 60, 127}, {1, 30, 0, 127}, {2, 0, 60, 127}, {0, 0, 0, 0},
                     {2, 0, 0, 255}}},
        PatternCase{"no pattern: 0 in the ROI, mono 64, 128, 64 outside", "xyz", VEK_DEPTH_8U, 3,
                    HEAPIMAGEPATTERN_PX, true,
                    {{0, 5, 10, 0}, {1, 9, 20, 0}, {2, 14, 29, 0},
                     {0, 0, 0, 64}, {1, 0, 0, 128}, {2, 0, 0, 64}}}),
    [](const ::testing::TestParamInfo<PatternCase>& info) {
        // Test names may hold only letters, digits and underscores, so the spaces, commas and
        // colons of the description become underscores. Two descriptions that differ only in such
        // characters would collide, and names within a suite must be unique.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!isalnum((unsigned char)ch)) ch = '_';
        return name;
    });

TEST_F(HeapImageTest, SunRaysHoldMidLevelAndZero)
{
    VekImage* image = newImage(1, 0, VEK_DEPTH_8U, HEAPIMAGEPATTERN_PX, 8, 120, 60, "GRAY", "G");
    tvekFillPattern(image, "sun");
    // Collecting the distinct values checks two things at once: both levels must occur somewhere,
    // and no third value may occur anywhere in the image.
    std::set<int> values;
    for (int y = 0; y < 60; y++)
        for (int x = 0; x < 120; x++) values.insert(pixelInt(image, 0, y, x));
    EXPECT_EQ(values, (std::set<int>{0, 127}));
    tvekDeleteImage(image);
}

TEST_F(HeapImageTest, RandomFloatsStayInTheirRange)
{
    VekImage* image = newImage(1, 0, VEK_DEPTH_32F, HEAPIMAGEPATTERN_PX, 8, 64, 32, "GRAY", "G");
    // The field reached is a floor for the largest sample. A fill of constant 0 would stay within
    // -0.5 to 0.5 but miss 0.45, so it is this bound that demands some spread over the 64 x 32 =
    // 2048 samples.
    struct {
        const char* picture;
        double low, high, reached;
    } cases[] = {{"random", -0.5, 0.5, 0.45}, {"random_0_2", 0, 2.99, 2.5}};
    for (const auto& c : cases) {
        tvekFillPattern(image, c.picture);
        // The starting values lie far outside both tested ranges, so the first element replaces
        // both of them.
        double lowest = 1e9, highest = -1e9;
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 64; x++) {
                double v = pixelValue(image, 0, y, x);
                lowest = std::min(lowest, v);
                highest = std::max(highest, v);
            }
        EXPECT_GE(lowest, c.low) << c.picture;
        EXPECT_LE(highest, c.high) << c.picture;
        EXPECT_GE(highest, c.reached) << c.picture;
    }
    tvekDeleteImage(image);
}

TEST_F(HeapImageTest, JaehneShowsEachChannelAloneInTheLeftHalf)
{
    VekImage* image = newImage(3, 0, VEK_DEPTH_8U, HEAPIMAGEPATTERN_PX, 8, 120, 60);
    tvekFillPattern(image, "jaehne");
    EXPECT_EQ(vekGetErrStatus(), 0);
    // The left half, columns 0 to 59, is split into three strips of 20 rows, and strip n may show
    // channel n alone. The counters are indexed the same way, so only the diagonal may be nonzero.
    int nonZero[3][3] = {};   // strip, channel
    for (int strip = 0; strip < 3; strip++)
        for (int y = strip * 20; y < strip * 20 + 20; y++)
            for (int x = 0; x < 60; x++)
                for (int c = 0; c < 3; c++) nonZero[strip][c] += pixelInt(image, c, y, x) != 0;
    for (int strip = 0; strip < 3; strip++)
        for (int c = 0; c < 3; c++) {
            if (c == strip)
                EXPECT_GT(nonZero[strip][c], 0) << "strip " << strip;
            else
                EXPECT_EQ(nonZero[strip][c], 0) << "strip " << strip << " channel " << c;
        }
    // The right half holds the picture in every channel.
    for (int y = 0; y < 60; y += 7)
        for (int x = 60; x < 120; x += 5) {
            // Comparing channels 1 and 2 with channel 0 is enough for all three to agree. The
            // steps of 7 rows and 5 columns take a sample of the right half, not every element.
            EXPECT_EQ(pixelInt(image, 0, y, x), pixelInt(image, 1, y, x));
            EXPECT_EQ(pixelInt(image, 0, y, x), pixelInt(image, 2, y, x));
        }
    tvekDeleteImage(image);
}

// ---- Shared pieces -----------------------------------------------------------

TEST_F(HeapImageTest, LevelsScaleToTheDepth)
{
    // A negative level takes the one before it, or 0 when it comes first: -5, 10, -1 gives 0, 10,
    // 10. For 16s and 32s the ends 0 and 255 become the limits of the type, while 300 is held at
    // 32767. The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int.
    struct {
        int depth;
        std::vector<int> in, out;
    } cases[] = {
        {VEK_DEPTH_8U, {255, -1, 128}, {255, 255, 128}},
        {VEK_DEPTH_8U, {-5, 10, -1}, {0, 10, 10}},
        {VEK_DEPTH_1U, {0, 5, -1}, {0, 1, 1}},
        {VEK_DEPTH_32F, {127, 128}, {0, 1}},
        {VEK_DEPTH_16S, {0, 255, 300}, {-32768, 32767, 32767}},
        {VEK_DEPTH_32S, {255, 0}, {2147483647, -2147483647 - 1}},
    };
    for (auto& c : cases) {
        // tvekScaleLevels overwrites the array it is given, so it works on a copy and the input
        // list stays as written.
        std::vector<int> levels = c.in;
        tvekScaleLevels(c.depth, levels.data(), (int)levels.size());
        EXPECT_EQ(levels, c.out) << "depth " << c.depth;
    }
}

TEST_F(HeapImageTest, PictureTextsNameAPatternAndItsParameters)
{
    // Here rest is what the cursor must point at after the name has been taken, and -1 stands for
    // a parameter not given. A letter counts as a first parameter in lower case, so "_H" yields
    // 'h'. Parameters need the leading underscore: "x_7" yields none. A fourth number, as in
    // "_120_60_180_5", is dropped.
    struct {
        const char* text;
        int pattern;
        const char* rest;
        int p1, p2, p3;
    } cases[] = {
        {"check_7_9", 4, "_7_9", 7, 9, -1},
        {"line_v_7_58", 6, "_v_7_58", 'v', 7, 58},
        {"line_H", 6, "_H", 'h', -1, -1},
        {"mono_0", 9, "_0", 0, -1, -1},
        {"mono_120_60_180_5", 9, "_120_60_180_5", 120, 60, 180},
        {"rnd_1", 1, "_1", 1, -1, -1},
        {"random", 0, "", -1, -1, -1},
        {"checkx_7", 4, "x_7", -1, -1, -1},
        {"jaehne", 10, "", -1, -1, -1},
        {"zz_3", TVEK_PATTERN_ZERO, "zz_3", -1, -1, -1},
    };
    for (auto& c : cases) {
        // tvekFindPattern moves this pointer past the name it recognises; for an unknown name it
        // must stay at the start of the text.
        const char* cursor = c.text;
        EXPECT_EQ(tvekFindPattern(&cursor), c.pattern) << c.text;
        EXPECT_STREQ(cursor, c.rest) << c.text;
        // An unknown name leaves no parameter text to read, so the -1 entries of that row are not
        // compared.
        if (c.pattern == TVEK_PATTERN_ZERO) continue;
        int p1, p2, p3;
        tvekPatternParams(cursor, &p1, &p2, &p3);
        EXPECT_EQ(p1, c.p1) << c.text;
        EXPECT_EQ(p2, c.p2) << c.text;
        EXPECT_EQ(p3, c.p3) << c.text;
    }
}

// Callback for tvekApplyPixelFunction that gives 0 at every position, so a 0 in an image preset to
// 1 marks an element that was written.
double zeroElement(int, int, int)
{
    return 0;
}

TEST_F(HeapImageTest, BitsOutsideTheRoiKeepTheirValues)
{
    VekImage* image = newImage(1, 0, VEK_DEPTH_1U, HEAPIMAGEPATTERN_PX, 8, 20, 2, "GRAY", "G");
    vekSet(image, 1);
    // Columns 3 to 9 of row 0 start and end in the middle of a byte. The other bits of those two
    // bytes must survive, which a write of whole bytes would break.
    image->roi = vekCreateROI(0, 3, 0, 7, 1);
    ASSERT_EQ(tvekApplyPixelFunction(image, zeroElement), 1);
    for (int x = 0; x < 20; x++) {
        EXPECT_EQ(pixelInt(image, 0, 0, x), x >= 3 && x < 10 ? 0 : 1) << "x=" << x;
        EXPECT_EQ(pixelInt(image, 0, 1, x), 1) << "x=" << x;
    }
    // An unknown data order must be refused with 0. The real order is put back so that the image
    // is deleted in the state it was made in.
    image->dataOrder = 2;
    EXPECT_EQ(tvekApplyPixelFunction(image, zeroElement), 0);
    image->dataOrder = HEAPIMAGEPATTERN_PX;
    tvekDeleteImage(image);
}

TEST_F(HeapImageTest, RoiPastTheImageIsCutAndWritesNothingOutside)
{
    VekImage* image = newImage(3, 0, VEK_DEPTH_8U, HEAPIMAGEPATTERN_PX, 8, 16, 8);
    // On a 16 x 8 image this leaves columns 12 to 15 and rows 6 to 7. Element (7, 15) is the last
    // one inside and holds 9; row 5 lies just above and holds 255 - 9 = 246.
    image->roi = vekCreateROI(0, 12, 6, 10, 10);
    tvekFillPattern(image, "mono_9_9_9");
    EXPECT_EQ(pixelInt(image, 0, 7, 15), 9);
    EXPECT_EQ(pixelInt(image, 0, 5, 15), 246);
    tvekDeleteImage(image);
}

struct HugeRoi {
    const char* name;
    int x, y, width, height;
    int firstCol, lastCol, firstRow, lastRow;  /* the zeroed rectangle; empty: last < first */
};

void PrintTo(const HugeRoi& k, std::ostream* os)
{
    *os << k.name << " roi " << k.x << "," << k.y << "," << k.width << "," << k.height;
}

class HugeRoiFill : public HeapImageTest, public ::testing::WithParamInterface<HugeRoi> {};

/* Offsets and sizes near the int range are cut to the image without
   wrapping, and the walk visits the image's elements only (the widest
   of these took 2^62 steps when the sum wrapped). */
TEST_P(HugeRoiFill, WritesTheCutRectangleAlone)
{
    const HugeRoi& k = GetParam();
    VekImage* image = newImage(1, 0, VEK_DEPTH_8U, HEAPIMAGEPATTERN_PX, 8, 20, 6, "GRAY", "G");
    ASSERT_NE(nullptr, image);
    vekSet(image, 1);
    // The ROI is made as a plain 1 x 1 rectangle and then overwritten field by field, so
    // vekCreateROI does not see the extreme numbers and only the walk has to cope with them.
    image->roi = vekCreateROI(0, 0, 0, 1, 1);
    image->roi->xOffset = k.x;
    image->roi->yOffset = k.y;
    image->roi->width = k.width;
    image->roi->height = k.height;
    ASSERT_EQ(tvekApplyPixelFunction(image, zeroElement), 1);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 20; x++) {
            // Both ends are inclusive. An empty rectangle is given as 0 to -1, which makes this
            // false for every element, so the whole image must keep its 1.
            bool inside = x >= k.firstCol && x <= k.lastCol && y >= k.firstRow && y <= k.lastRow;
            EXPECT_EQ(pixelInt(image, 0, y, x), inside ? 0 : 1) << "x=" << x << " y=" << y;
        }
    tvekDeleteImage(image);
}

// hugeWidth starts at column 10, where 10 + INT_MAX no longer fits an int, and must be cut to
// columns 10 to 19. With endsBeforeTheImage, INT_MIN + INT_MAX = -1, so the span ends before
// column 0. With startsBeforeShort, -5 + 8 = 3 and -2 + 4 = 2 leave columns 0 to 2 and rows 0 to
// 1.
INSTANTIATE_TEST_SUITE_P(
    Rois, HugeRoiFill,
    ::testing::Values(HugeRoi{"pastTheRightEdge", INT_MAX, 1, INT_MAX, INT_MAX, 0, -1, 0, -1},
                      HugeRoi{"hugeWidth", 10, 1, INT_MAX, 3, 10, 19, 1, 3},
                      HugeRoi{"hugeHeight", 2, 4, 3, INT_MAX, 2, 4, 4, 5},
                      HugeRoi{"endsBeforeTheImage", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, -1,
                              0, -1},
                      HugeRoi{"startsBeforeAndCovers", -5, -2, INT_MAX, INT_MAX, 0, 19, 0, 5},
                      HugeRoi{"startsBeforeShort", -5, -2, 8, 4, 0, 2, 0, 1}),
    [](const ::testing::TestParamInfo<HugeRoi>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace heap_image_pattern
