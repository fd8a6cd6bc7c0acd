// Pixel access, border reading and saturation by depth for the filter
// tests.
#include "common_util.h"
#include "fltpixel.h"

#include <climits>
#include <cmath>

namespace common_fltpixel_test {

using namespace cu;

namespace {

// Checks how the filter tests' helpers find and read a pixel: its address within a ROI, the value
// that stands in for a position outside the image, the border constants, the border region code
// and the clamping of results. The border tests give each pixel a value that tells its position,
// set modes per side and read outside the image, so the value returned shows which pixel was used.
// The helpers take row before column, whereas put, get and setRoi take x before y.
class FltPixel : public CommonTest {};

// Pairs a position along one axis, possibly outside the image, with the index inside it that must
// be read instead.
struct FoldCase {
    int at;
    int reads;
};

// A 1 x 4 column whose rows hold 10, 11, 12, 13, read by row under
// reflect on both the top and the bottom side.
TEST_F(FltPixel, ReflectRepeatsTheEdgeWithPeriodTwiceTheSize)
{
    // With size 4 the period is 8: take the position modulo 8 as m, then read m if it is below 4
    // and 7 - m otherwise. So -5 gives m = 3 and reads 3, while 12 gives m = 4 and also reads 3.
    const FoldCase cases[] = {{-1, 0}, {-2, 1}, {-3, 2}, {-4, 3}, {-5, 3}, {-8, 0},
                              {-9, 0}, {4, 3},  {5, 2},  {7, 0},  {8, 0},  {11, 3},
                              {12, 3}, {0, 0},  {3, 3}};
    ImagePtr image = makeImage(U8, 1, 1, 4);
    for (int y = 0; y < 4; ++y) put(image.get(), 0, y, 1, 10 + y);
    vekSetBorderMode(image.get(), VEK_BORDER_REFLECT, VEK_SIDE_TOP | VEK_SIDE_BOTTOM, 0);
    for (const FoldCase& c : cases)
        EXPECT_EQ(10 + c.reads, fltGetPixelBorder8U(image.get(), c.at, 0, 1)) << "row " << c.at;
}

TEST_F(FltPixel, WrapRepeatsWithPeriodOfTheSize)
{
    // The index is the position modulo 4, brought into 0..3 for negative positions too: -5 reads 3
    // and 9 reads 1.
    const FoldCase cases[] = {{-1, 3}, {-5, 3}, {4, 0}, {9, 1}, {-4, 0}, {7, 3}};
    ImagePtr image = makeImage(S16, 1, 4, 1);
    for (int x = 0; x < 4; ++x) put(image.get(), x, 0, 1, -100 - x);
    vekSetBorderMode(image.get(), VEK_BORDER_WRAP, VEK_SIDE_LEFT | VEK_SIDE_RIGHT, 0);
    for (const FoldCase& c : cases)
        EXPECT_EQ(-100 - c.reads, fltGetPixelBorder16S(image.get(), 0, c.at, 1)) << "col " << c.at;
}

// The corners take the top or bottom side's mode; left and right apply
// only beside the image.
TEST_F(FltPixel, CornersFollowTheTopOrBottomSide)
{
    // At a corner the mode of the top or bottom side folds both coordinates. Reflect at (4, 3) in
    // the 3 x 3 image turns row 4 into 1 and column 3 into 2, which gives 100 + 10 + 2 = 112; wrap
    // at (3, 4) reads (0, 1), which is 101.
    struct Case {
        int topMode, bottomMode, leftMode, rightMode;
        int row, col;
        int32_t expected;
    } cases[] = {
        {VEK_BORDER_CONSTANT, 0, VEK_BORDER_REPLICATE, 0, -1, -1, 7},   // top constant
        {VEK_BORDER_REPLICATE, 0, VEK_BORDER_CONSTANT, 0, -1, -1, 100},  // reads (0, 0)
        {VEK_BORDER_REPLICATE, 0, VEK_BORDER_CONSTANT, 0, -2, 5, 102},   // (0, width - 1)
        {0, VEK_BORDER_WRAP, 0, VEK_BORDER_CONSTANT, 3, 4, 101},         // (0, 1)
        {0, VEK_BORDER_REFLECT, 0, VEK_BORDER_CONSTANT, 4, 3, 112},      // (2, 2)
        {0, VEK_BORDER_CONSTANT, VEK_BORDER_CONSTANT, 0, 3, -1, 8},      // bottom constant
        {VEK_BORDER_CONSTANT, 0, VEK_BORDER_REPLICATE, 0, 1, -3, 110},   // left: (1, 0)
        {VEK_BORDER_CONSTANT, 0, 0, VEK_BORDER_CONSTANT, 1, 3, 10},      // right constant
    };
    // 3 x 3, value 100 + 10 x row + col.
    ImagePtr image = makeImage(S32, 1, 3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) put(image.get(), x, y, 1, 100 + 10 * y + x);
    for (const Case& c : cases) {
        // One image serves all cases, so all four sides are set anew each time. Their constants 7
        // to 10 differ, so a constant that comes back names its side.
        vekSetBorderMode(image.get(), c.topMode, VEK_SIDE_TOP, 7);
        vekSetBorderMode(image.get(), c.bottomMode, VEK_SIDE_BOTTOM, 8);
        vekSetBorderMode(image.get(), c.leftMode, VEK_SIDE_LEFT, 9);
        vekSetBorderMode(image.get(), c.rightMode, VEK_SIDE_RIGHT, 10);
        EXPECT_EQ(c.expected, fltGetPixelBorder32S(image.get(), c.row, c.col, 1))
            << "at (" << c.row << ", " << c.col << ")";
    }
}

// The stored int is cut to the depth's low bits, not clamped: 200 becomes 200 - 256 = -56 as 8s,
// and 70000 becomes 70000 - 65536 = 4464 as 16u. For 1u only the lowest bit counts, so 5 gives 1
// but 200 gives 0.
TEST_F(FltPixel, BorderConstantsTakeTheDepthsBits)
{
    ImagePtr image = makeImage(U8, 1, 2, 2);
    VekImage* im = image.get();
    im->BorderConst[0] = 200;
    im->BorderConst[1] = 70000;
    im->BorderConst[2] = 5;
    im->BorderConst[3] = 40000;
    EXPECT_EQ(-56, fltBorderConst8S(im, 0));
    EXPECT_EQ(200, fltBorderConst8U(im, 0));
    EXPECT_EQ(4464, fltBorderConst16U(im, 1));
    EXPECT_EQ(5.0f, fltBorderConst32F(im, 2));
    EXPECT_EQ(-25536, fltBorderConst16S(im, 3));
    EXPECT_EQ(70000, fltBorderConst32S(im, 1));
    EXPECT_EQ(1, fltBorderConst1U(im, 2));
    EXPECT_EQ(0, fltBorderConst1U(im, 0));
    // Only the low two bits of the side count.
    EXPECT_EQ(5.0f, fltBorderConst32F(im, 6));
}

// The fraction is dropped toward zero, so -3.9 gives -3 and 254.99 gives 254; nothing is rounded.
TEST_F(FltPixel, SaturationClampsThenTruncates)
{
    EXPECT_EQ(255, fltSaturate8U(300.7));
    EXPECT_EQ(0, fltSaturate8U(-0.5));
    EXPECT_EQ(254, fltSaturate8U(254.99));
    EXPECT_EQ(-128, fltSaturate8S(-200));
    EXPECT_EQ(-3, fltSaturate8S(-3.9));
    EXPECT_EQ(127, fltSaturate8S(127.9));
    EXPECT_EQ(65535, fltSaturate16U(70000));
    EXPECT_EQ(0, fltSaturate16U(-1));
    EXPECT_EQ(-32768, fltSaturate16S(-40000));
    EXPECT_EQ(32767, fltSaturate16S(32767.5));
    EXPECT_EQ(INT_MAX, fltSaturate32S(3e9));
    EXPECT_EQ(INT_MIN, fltSaturate32S(-3e9));
    EXPECT_EQ(-7, fltSaturate32S(-7.99));
    // NaN has no place in a range, so its result is pinned by depth: 0 for 8u, INT_MIN for 32s.
    EXPECT_EQ(0, fltSaturate8U(std::nan("")));
    EXPECT_EQ(INT_MIN, fltSaturate32S(std::nan("")));
}

// Above adds 1, below 2, left 4 and right 8, for an image of 4 rows and 5 columns. Position (4, 5)
// is below and to the right, so 2 + 8 = 10; 0 means inside.
TEST_F(FltPixel, RegionBitsCombine)
{
    const struct {
        int row, col, region;
    } cases[] = {{0, 0, 0},   {-1, 0, 1}, {4, 0, 2},  {0, -1, 4}, {0, 5, 8},
                 {-1, -1, 5}, {-1, 5, 9}, {4, -1, 6}, {4, 5, 10}, {3, 4, 0}};
    for (auto& c : cases)
        EXPECT_EQ(c.region, fltBorderRegion(c.row, c.col, 4, 5)) << c.row << "," << c.col;
}

// Positions count from the ROI origin in both orders; the channel of
// interest plays no part.
TEST_F(FltPixel, AddressesCountFromTheRoiInBothOrders)
{
    for (int order : {P, L}) {
        ImagePtr image = makeImage(U16, 3, 6, 5, order);
        VekImage* im = image.get();
        // ROI position row 1, column 2 is image pixel x = 1 + 2, y = 2 + 1. Channel 2 is the
        // channel of interest, yet all three channels must be reachable.
        setRoi(im, 2, 1, 2, 3, 2);
        for (int ch = 1; ch <= 3; ++ch) {
            put(im, 3, 3, ch, 1000 * ch);
            EXPECT_EQ(im->imageData + offsetOf(im, 3, 3, ch), (char*)fltPixelAddr16U(im, 1, 2, ch));
            EXPECT_EQ(1000 * ch, fltGetPixel16U(im, 1, 2, ch));
        }
    }
    ImagePtr f = makeImage(F32, 1, 3, 2);
    put(f.get(), 2, 1, 1, -2.5);
    EXPECT_EQ(-2.5f, fltGetPixel32F(f.get(), 1, 2, 1));
}

TEST_F(FltPixel, OneBitAddressIsABitIndexFromTheRoi)
{
    ImagePtr image = makeImage(U1, 1, 20, 4, L);
    VekImage* im = image.get();
    put(im, 10, 2, 1, 1);
    EXPECT_EQ(1, fltGetPixel1U(im, 2, 10, 1));
    EXPECT_EQ(0, fltGetPixel1U(im, 2, 9, 1));
    setRoi(im, 0, 3, 1, 10, 3);
    // Row 1, column 7 of the ROI is row 2, column 10 of the image. The channel argument 5 does not
    // move the index.
    unsigned bit = fltPixelAddr1U(im, 1, 7, 5);
    EXPECT_EQ((unsigned)(2 * im->widthStep * 8 + 10), bit);
    // The plain 1u reader counts from the image origin whatever the ROI.
    EXPECT_EQ(1, fltGetPixel1U(im, 2, 10, 1));
}

TEST_F(FltPixel, OneBitBorderReadsFoldedBits)
{
    ImagePtr image = makeImage(U1, 1, 3, 2, L);
    put(image.get(), 0, 0, 1, 1);
    vekSetBorderMode(image.get(), VEK_BORDER_WRAP, VEK_SIDE_ALL, 0);
    // In this 3 x 2 image row 2 and column 3 both wrap to 0, the only set bit; (-1, -1) wraps to
    // row 1, column 2, which is clear.
    EXPECT_EQ(1, fltGetPixelBorder1U(image.get(), 2, 3, 1));
    EXPECT_EQ(0, fltGetPixelBorder1U(image.get(), -1, -1, 1));
    vekSetBorderMode(image.get(), VEK_BORDER_CONSTANT, VEK_SIDE_TOP, 3);
    EXPECT_EQ(1, fltGetPixelBorder1U(image.get(), -1, 1, 1));
}

}  // namespace

}  // namespace common_fltpixel_test
