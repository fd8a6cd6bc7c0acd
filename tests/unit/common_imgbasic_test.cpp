// Image basics: the random fill by depth, the count of differing values,
// header agreement, where a ROI lies in the data, the cross pattern and the
// two copies.
#include <gtest/gtest.h>

#include <climits>

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <memory>
#include <vector>

#include "cm_cmp.h"
#include "imgbasic.h"
#include "tst.h"

namespace common_imgbasic_test {

namespace {

// Short names for the two layouts, used in the case tables below to keep a case on one or two
// lines.
const int COMMONIMGBASIC_PX = VEK_DATA_ORDER_PIXEL, COMMONIMGBASIC_PL = VEK_DATA_ORDER_PLANE;

// Creates an image with zeroed data that the caller owns, usually through ImagePtr. The alignment
// is a parameter because it decides the row length and is compared between headers. Returns null
// if the header can't be made.
VekImage* makeImage(int depth, int order, int nChannels, int width, int height, int align = 8)
{
    VekImage* image = vekCreateImageHeader(nChannels, 0, depth, "GRAY", "GRAY", order,
                                           VEK_ORIGIN_TL, align, width, height, nullptr, nullptr,
                                           nullptr, nullptr);
    if (!image) return nullptr;
    // Floating-point data has its own allocation call with a float fill value, so 32f must not go
    // through the integer one.
    if (depth == VEK_DEPTH_32F)
        vekAllocateImageFP(image, 1, 0.0f);
    else
        vekAllocateImage(image, 1, 0);
    return image;
}

// Stores a new ROI in the image without releasing an earlier one, so a test calls it at most once
// per image. The coi counts channels from 1, with 0 for all of them.
void setRoi(VekImage* image, int coi, int x, int y, int w, int h)
{
    image->roi = vekCreateROI(coi, x, y, w, h);
}

// Releases the image together with what hangs on it. Tests that set imageData to null or change
// the depth for a while put the old value back before the pointer goes out of scope, so that this
// sees the image as it was allocated.
struct ImageDeleter {
    void operator()(VekImage* image) const { vekDeallocate(image, VEK_IMAGE_ALL); }
};
typedef std::unique_ptr<VekImage, ImageDeleter> ImagePtr;

// Copies the whole buffer, row padding included, so comparing two copies also shows writes outside
// the pixels.
std::vector<char> dataOf(const VekImage* image)
{
    return std::vector<char>(image->imageData, image->imageData + image->imageSize);
}

// ---- ROI geometry ----

struct GeometryCase {
    // One ROI and the place it must give. An offset of -1 means the ROI is refused, and the three
    // extents are then not checked. For 1u images two fields change their meaning: rowBytes counts
    // pixels, and channels holds the number of the first bit inside its byte.
    const char* name;
    int depth, order, nChannels, width, height, align;
    bool roi;
    int coi, x, y, w, h;
    int offset, rowBytes, rows, channels;
};

void PrintTo(const GeometryCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " order " << k.order << " nChannels "
        << k.nChannels << " width " << k.width << " height " << k.height << " align "
        << k.align << " roi " << k.roi << " coi " << k.coi << " x " << k.x << " y " << k.y
        << " w " << k.w << " h " << k.h << " offset " << k.offset << " rowBytes "
        << k.rowBytes << " rows " << k.rows << " channels " << k.channels;
}

class RoiGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(RoiGeometry, OffsetAndExtent)
{
    const GeometryCase& c = GetParam();
    // A 1u image is made in plane order and then given the case's order.
    int order = c.depth == VEK_DEPTH_1U ? COMMONIMGBASIC_PL : c.order;
    ImagePtr image(makeImage(c.depth, order, c.nChannels, c.width, c.height, c.align));
    ASSERT_TRUE(image);
    // Puts the case's own order back after the allocation, which lets bits_pixel_order present a
    // 1u image in pixel order.
    image->dataOrder = c.order;
    if (c.roi) setRoi(image.get(), c.coi, c.x, c.y, c.w, c.h);
    // No case expects -7, so an output that getRoiGeometry leaves unset on success makes the test
    // fail.
    int rowBytes = -7, rows = -7, channels = -7;
    EXPECT_EQ(c.offset, getRoiGeometry(image.get(), &rowBytes, &rows, &channels));
    if (c.offset >= 0) {
        EXPECT_EQ(c.rowBytes, rowBytes);
        EXPECT_EQ(c.rows, rows);
        EXPECT_EQ(c.channels, channels);
    }
}


// A row's byte count covers the channels in between even when a channel of interest is set:
// pixel_coi has 4 * 3 = 12 bytes but 1 channel. ROIs are cut to the image: cut_at_edge keeps
// columns 8 and 9 and rows 3 and 4, and start_left_of_image keeps -3 + 5 = 2 columns and -2 + 4 =
// 2 rows from offset 0. In bits_x9 the start is byte 9 / 8 = 1 of row 1, whose length is 4, and
// bit 9 % 8 = 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoiGeometry,
    ::testing::Values(
        // Row length 32 (240 bits rounded to 64): 32 + 3 + 1.
        GeometryCase{"pixel_coi", VEK_DEPTH_8U, COMMONIMGBASIC_PX, 3, 10, 5, 8, true, 2, 1, 1, 4, 2, 36, 12, 2, 1},
        GeometryCase{"pixel_all", VEK_DEPTH_8U, COMMONIMGBASIC_PX, 3, 10, 5, 8, true, 0, 1, 1, 4, 2, 35, 12, 2, 3},
        // Plane order: plane 3 of 16-row planes of 24 bytes, row 2, column 1.
        GeometryCase{"plane_coi16", VEK_DEPTH_16S, COMMONIMGBASIC_PL, 3, 10, 16, 8, true, 3, 1, 2, 4, 5,
                     24 * 16 * 2 + 24 * 2 + 2, 8, 5, 1},
        GeometryCase{"no_roi", VEK_DEPTH_32F, COMMONIMGBASIC_PX, 3, 7, 4, 4, false, 0, 0, 0, 0, 0, 0, 84, 4, 3},
        GeometryCase{"cut_at_edge", VEK_DEPTH_8U, COMMONIMGBASIC_PL, 1, 10, 5, 4, true, 0, 8, 3, 10, 10,
                     12 * 3 + 8, 2, 2, 1},
        GeometryCase{"start_left_of_image", VEK_DEPTH_8U, COMMONIMGBASIC_PL, 1, 10, 5, 4, true, 0, -3, -2, 5, 4,
                     0, 2, 2, 1},
        GeometryCase{"ends_before_image", VEK_DEPTH_8U, COMMONIMGBASIC_PL, 1, 10, 5, 4, true, 0, -5, 0, 5, 2,
                     -1, 0, 0, 0},
        // A ROI that ends below INT_MIN ends before the image too (its end
        // was narrowed to an int and landed near INT_MAX).
        GeometryCase{"ends_below_int_min_x", VEK_DEPTH_8U, COMMONIMGBASIC_PX, 3, 10, 5, 4, true, 0,
                     INT_MIN, 0, 0, 2, -1, 0, 0, 0},
        GeometryCase{"ends_below_int_min_w", VEK_DEPTH_8U, COMMONIMGBASIC_PL, 1, 10, 5, 4, true, 0,
                     -1, 0, INT_MIN, 2, -1, 0, 0, 0},
        GeometryCase{"ends_below_int_min_y", VEK_DEPTH_16U, COMMONIMGBASIC_PL, 1, 10, 5, 4, true, 0,
                     0, INT_MIN, 2, -1, -1, 0, 0, 0},
        GeometryCase{"ends_below_int_min_bits", VEK_DEPTH_1U, COMMONIMGBASIC_PL, 1, 20, 6, 4, true, 0,
                     INT_MIN, 0, 0, 2, -1, 0, 0, 0},
        GeometryCase{"coi_beyond", VEK_DEPTH_8U, COMMONIMGBASIC_PX, 3, 10, 5, 4, true, 4, 0, 0, 2, 2,
                     -1, 0, 0, 0},
        GeometryCase{"bits_no_roi", VEK_DEPTH_1U, COMMONIMGBASIC_PL, 1, 20, 6, 4, false, 0, 0, 0, 0, 0,
                     0, 20, 6, 0},
        // The ROI's first pixel is bit 7 of the first byte of row 2.
        GeometryCase{"bits_x7", VEK_DEPTH_1U, COMMONIMGBASIC_PL, 1, 20, 6, 4, true, 0, 7, 2, 30, 2,
                     4 * 2, 13, 2, 7},
        GeometryCase{"bits_x9", VEK_DEPTH_1U, COMMONIMGBASIC_PL, 1, 20, 6, 4, true, 0, 9, 1, 5, 2,
                     4 + 1, 5, 2, 1},
        GeometryCase{"bits_pixel_order", VEK_DEPTH_1U, COMMONIMGBASIC_PX, 1, 20, 6, 4, false, 0, 0, 0, 0, 0,
                     -1, 0, 0, 0}),
    [](const ::testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

// A ROI that starts at INT_MAX lies past the image: none of its row is
// inside, however the byte count of its columns is computed.
TEST(RoiGeometryFarRoi, NoRowBytesInsideTheImage)
{
    const int orders[] = {COMMONIMGBASIC_PL, COMMONIMGBASIC_PX};
    for (int order : orders) {
        ImagePtr image(makeImage(VEK_DEPTH_16U, order, 1, 10, 5));
        ASSERT_TRUE(image);
        // Adding the width to this x, or multiplying it by the two bytes of a value, goes beyond
        // an int.
        setRoi(image.get(), 0, INT_MAX, 0, 5, 2);
        int rowBytes = -7, rows = -7, channels = -7;
        // Nothing of the image is inside: no offset far past the data.
        EXPECT_EQ(0, getRoiGeometry(image.get(), &rowBytes, &rows, &channels));
        // An empty row may be reported as 0 or as a negative count, so callers have to treat both
        // as nothing to do.
        EXPECT_LE(rowBytes, 0) << "order " << order;
        // The rows are cut on their own: y = 0 with a height of 2 stays 2 although no column is
        // left.
        EXPECT_EQ(2, rows);
    }
}

TEST(RoiGeometryAbsent, NoImage)
{
    int a, b, c;
    EXPECT_EQ(-1, getRoiGeometry(nullptr, &a, &b, &c));
}

// ---- Header agreement ----

TEST(ImageHeaders, SizeDoesNotCountLayoutDoes)
{
    ImagePtr a(makeImage(VEK_DEPTH_8U, COMMONIMGBASIC_PX, 3, 10, 5));
    ImagePtr b(makeImage(VEK_DEPTH_8U, COMMONIMGBASIC_PX, 3, 30, 7));
    // A row of 30 bytes is rounded up to 32 under both alignments, so a and c have equal row
    // lengths and it is the align field itself that must tell them apart.
    ImagePtr c(makeImage(VEK_DEPTH_8U, COMMONIMGBASIC_PX, 3, 10, 5, 16));
    ImagePtr d(makeImage(VEK_DEPTH_8U, COMMONIMGBASIC_PL, 3, 10, 5));
    ImagePtr e(makeImage(VEK_DEPTH_8S, COMMONIMGBASIC_PX, 3, 10, 5));
    EXPECT_EQ(0, checkImageHeaders(a.get(), b.get()));
    EXPECT_EQ(-1, checkImageHeaders(a.get(), c.get()));
    EXPECT_EQ(-1, checkImageHeaders(a.get(), d.get()));
    EXPECT_EQ(-1, checkImageHeaders(a.get(), e.get()));
    EXPECT_EQ(-1, checkImageHeaders(a.get(), nullptr));
}

// ---- Difference count ----

TEST(DifferentValues, ImageWithItselfIsZero)
{
    ImagePtr a(makeImage(VEK_DEPTH_16S, COMMONIMGBASIC_PL, 3, 12, 7));
    // Random contents, so the zero below comes from comparing real values and not two blank
    // buffers.
    tvekSeedRandom(5);
    ASSERT_EQ(0, fillImageRandom(a.get()));
    EXPECT_EQ(0, countDifferentValues(a.get(), a.get()));
}

struct ChangeCase {
    const char* name;
    int order;
    int coi;
    // Given in a's coordinates; the test converts them to b's, where the change is made.
    int x, y, channel;  // the changed value, image coordinates, channel from 1
    // The number of differing values the count must report: 1 if the change lies in the common
    // region and in a counted channel, otherwise 0.
    int expected;
};

void PrintTo(const ChangeCase& k, std::ostream* os)
{
    *os << k.name << " order " << k.order << " coi " << k.coi << " x " << k.x << " y "
        << k.y << " channel " << k.channel << " expected " << k.expected;
}

class DifferentValuesInRoi : public ::testing::TestWithParam<ChangeCase> {};

// Both images carry a 4 x 3 ROI at (2, 1); b's is at (3, 2) of its own
// data, so the compared element (x, y) of a meets (x + 1, y + 1) of b.
TEST_P(DifferentValuesInRoi, CountsOnlyInsideTheCommonRegion)
{
    const ChangeCase& c = GetParam();
    ImagePtr a(makeImage(VEK_DEPTH_8U, c.order, 3, 10, 6));
    ImagePtr b(makeImage(VEK_DEPTH_8U, c.order, 3, 10, 6));
    setRoi(a.get(), c.coi, 2, 1, 4, 3);
    // Larger than a's ROI on purpose. The region compared is the smaller extent, 4 x 3, which
    // covers columns 2 to 5 and rows 1 to 3 of a.
    setRoi(b.get(), c.coi, 3, 2, 5, 4);
    int bx = c.x + 1, by = c.y + 1;
    // Byte position of the changed value. In pixel order a row has 32 bytes, so pixel_inside with
    // x 3, y 2 and channel 2 becomes (4, 3) in b and 3 * 32 + 4 * 3 + 1 = 109. In plane order the
    // channel skips whole planes of height rows instead.
    int index = c.order == COMMONIMGBASIC_PL ? (c.channel - 1) * b->height * b->widthStep + by * b->widthStep + bx
                              : by * b->widthStep + bx * 3 + (c.channel - 1);
    // Both images start zeroed, so this is the single difference in the data and the count can't
    // exceed 1.
    b->imageData[index] = 9;
    EXPECT_EQ(c.expected, countDifferentValues(a.get(), b.get()));
}

// The outside cases sit directly at the edge: x = 6 is the first column right of a's ROI and y = 4
// the first row below it. The coi cases change a value inside the region, which counts only when
// its channel is the selected one.
INSTANTIATE_TEST_SUITE_P(
    Cases, DifferentValuesInRoi,
    ::testing::Values(ChangeCase{"pixel_inside", COMMONIMGBASIC_PX, 0, 3, 2, 2, 1},
                      ChangeCase{"pixel_outside", COMMONIMGBASIC_PX, 0, 6, 2, 2, 0},
                      ChangeCase{"plane_inside", COMMONIMGBASIC_PL, 0, 5, 3, 3, 1},
                      ChangeCase{"plane_below", COMMONIMGBASIC_PL, 0, 5, 4, 3, 0},
                      ChangeCase{"pixel_coi_other", COMMONIMGBASIC_PX, 1, 3, 2, 2, 0},
                      ChangeCase{"pixel_coi_same", COMMONIMGBASIC_PX, 2, 3, 2, 2, 1},
                      ChangeCase{"plane_coi_same", COMMONIMGBASIC_PL, 3, 2, 1, 3, 1},
                      ChangeCase{"plane_coi_other", COMMONIMGBASIC_PL, 3, 2, 1, 1, 0}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// Values are truncated before they are compared, so 1.25 and 1.75 agree as 1, and -0.5 agrees with
// 0. A caller can't use this count to prove that two float images are equal.
TEST(DifferentValues, FloatsCompareByIntegerParts)
{
    ImagePtr a(makeImage(VEK_DEPTH_32F, COMMONIMGBASIC_PX, 1, 4, 2));
    ImagePtr b(makeImage(VEK_DEPTH_32F, COMMONIMGBASIC_PX, 1, 4, 2));
    float* fa = (float*)a->imageData;
    float* fb = (float*)b->imageData;
    fa[1] = 1.25f;
    fb[1] = 1.75f;
    fa[2] = -0.5f;  // both truncate to 0
    EXPECT_EQ(0, countDifferentValues(a.get(), b.get()));
    fa[3] = 2.0f;
    EXPECT_EQ(1, countDifferentValues(a.get(), b.get()));
    fb[3] = NAN;
    fa[3] = NAN;
    // The pair of NaNs replaced 2 against 0 and still counts as a difference, as NaN is unequal to
    // itself. An image that holds a NaN would therefore differ from its own copy.
    EXPECT_EQ(1, countDifferentValues(a.get(), b.get()));
}

TEST(DifferentValues, BitsOnePixelAndRoiStartBits)
{
    ImagePtr a(makeImage(VEK_DEPTH_1U, COMMONIMGBASIC_PL, 1, 20, 4));
    ImagePtr b(makeImage(VEK_DEPTH_1U, COMMONIMGBASIC_PL, 1, 20, 4));
    // The leftmost pixel of a byte is its highest bit, so 0x10 is bit 3 from the left, and in byte
    // 1 that is pixel 8 + 3.
    b->imageData[b->widthStep * 2 + 1] = 0x10;  // pixel 11 of row 2
    EXPECT_EQ(1, countDifferentValues(a.get(), b.get()));

    // a's ROI starts at bit 3, b's at bit 7: b's pixel 11 meets a's pixel 7.
    setRoi(a.get(), 0, 3, 2, 6, 2);
    setRoi(b.get(), 0, 7, 2, 6, 2);
    // The rows start at different bits, so whole bytes can't be compared: pixel 11 is 4 after b's
    // start at 7, and pixel 7 is 4 after a's start at 3.
    EXPECT_EQ(1, countDifferentValues(a.get(), b.get()));
    a->imageData[a->widthStep * 2] = 0x01;  // a's pixel 7 of row 2
    // The two set bits now lie at the same place inside their ROIs and cancel out, although they
    // sit in different bytes of the data.
    EXPECT_EQ(0, countDifferentValues(a.get(), b.get()));
}

// The count changes its arguments here: a 1u image in pixel order has its header rewritten to
// plane order. Code that shares such a header sees the new order afterwards.
TEST(DifferentValues, BitsInPixelOrderAreSetToPlaneOrder)
{
    ImagePtr a(makeImage(VEK_DEPTH_1U, COMMONIMGBASIC_PL, 1, 9, 2));
    ImagePtr b(makeImage(VEK_DEPTH_1U, COMMONIMGBASIC_PL, 1, 9, 2));
    a->dataOrder = COMMONIMGBASIC_PX;
    b->dataOrder = COMMONIMGBASIC_PX;
    EXPECT_EQ(0, countDifferentValues(a.get(), b.get()));
    EXPECT_EQ(COMMONIMGBASIC_PL, a->dataOrder);
    EXPECT_EQ(COMMONIMGBASIC_PL, b->dataOrder);
}

TEST(DifferentValues, RefusedPairs)
{
    ImagePtr a(makeImage(VEK_DEPTH_8U, COMMONIMGBASIC_PX, 1, 4, 4));
    // Differs from a in alignment alone, which is enough for the headers to disagree.
    ImagePtr b(makeImage(VEK_DEPTH_8U, COMMONIMGBASIC_PX, 1, 4, 4, 16));
    ImagePtr c(makeImage(VEK_DEPTH_8U, COMMONIMGBASIC_PX, 1, 4, 4));
    EXPECT_EQ(-1, countDifferentValues(a.get(), b.get()));
    EXPECT_EQ(-1, countDifferentValues(a.get(), nullptr));
    // Here the headers agree and it is the ROI that has no place in the image, so the count gives
    // -1 instead of 0.
    setRoi(c.get(), 2, 0, 0, 2, 2);  // channel of interest beyond the one channel
    EXPECT_EQ(-1, countDifferentValues(a.get(), c.get()));
    // Kept so that it can be put back below; otherwise the deleter would not find the buffer and
    // it would leak.
    char* data = a->imageData;
    a->imageData = nullptr;
    EXPECT_EQ(-1, countDifferentValues(a.get(), a.get()));
    a->imageData = data;
}

// ---- Random fill ----

struct FillCase {
    const char* name;
    int depth, order;
    // The smallest and largest value the fill may store for the depth. The test also asks for
    // values within an eighth of the range from both ends, so loose limits would fail.
    double lo, hi;
};

void PrintTo(const FillCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " order " << k.order << " lo " << k.lo
        << " hi " << k.hi;
}

class RandomFill : public ::testing::TestWithParam<FillCase> {};

// Reads value i counted from the start of the data, with row padding included in the count. A
// depth not listed is read as 32f, so this must not be used for 1u images.
double valueAt(const VekImage* image, int i)
{
    switch (image->depth) {
    case VEK_DEPTH_8U: return ((const uint8_t*)image->imageData)[i];
    case VEK_DEPTH_8S: return ((const int8_t*)image->imageData)[i];
    case VEK_DEPTH_16U: return ((const uint16_t*)image->imageData)[i];
    case VEK_DEPTH_16S: return ((const int16_t*)image->imageData)[i];
    case VEK_DEPTH_32S: return ((const int32_t*)image->imageData)[i];
    }
    return ((const float*)image->imageData)[i];
}

TEST_P(RandomFill, ValuesOfTheDepthRepeatWithTheSeed)
{
    const FillCase& c = GetParam();
    ImagePtr a(makeImage(c.depth, c.order, 3, 17, 9));
    ImagePtr b(makeImage(c.depth, c.order, 3, 17, 9));
    setRoi(a.get(), 1, 2, 2, 3, 3);  // the ROI is not looked at
    // Seeding again before the second fill makes both draw the same sequence. The buffers can
    // match only if the ROI on the first image changes neither the values drawn nor where they go.
    tvekSeedRandom(77);
    ASSERT_EQ(0, fillImageRandom(a.get()));
    tvekSeedRandom(77);
    ASSERT_EQ(0, fillImageRandom(b.get()));
    EXPECT_EQ(dataOf(a.get()), dataOf(b.get()));

    // The low byte of the depth is the number of bits per value; the mask drops the mark that sets
    // signed depths apart. For 16s this gives 2 bytes.
    int elem = (c.depth & 0xFF) / 8;
    int perRow = c.order == COMMONIMGBASIC_PX ? 17 * 3 : 17;
    // In plane order the three planes of 9 rows follow one another without a gap and are walked as
    // 27 rows of 17 values.
    int rows = c.order == COMMONIMGBASIC_PX ? 9 : 27;
    // Start values outside the range of each depth, so the first value read replaces both.
    double lo = 1e300, hi = -1e300;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < perRow; ++x) {
            // The row's start is computed in bytes and turned into a count of values, which steps
            // over the padding at the end of each row.
            double v = valueAt(a.get(), (y * a->widthStep) / elem + x);
            lo = fmin(lo, v);
            hi = fmax(hi, v);
        }
    EXPECT_GE(lo, c.lo);
    EXPECT_LE(hi, c.hi);
    // 459 draws reach near both ends of the range.
    EXPECT_LT(lo, c.lo + (c.hi - c.lo) / 8);
    EXPECT_GT(hi, c.hi - (c.hi - c.lo) / 8);
}

// The 32f limits are rounded to float because the stored values are floats: an extreme draw, about
// 31315 in size, could otherwise miss the unrounded double limit by its last digits.
INSTANTIATE_TEST_SUITE_P(
    Depths, RandomFill,
    ::testing::Values(FillCase{"u8_pixel", VEK_DEPTH_8U, COMMONIMGBASIC_PX, 0, 255},
                      FillCase{"s8_plane", VEK_DEPTH_8S, COMMONIMGBASIC_PL, -128, 127},
                      FillCase{"u16_pixel", VEK_DEPTH_16U, COMMONIMGBASIC_PX, 0, 32000},
                      FillCase{"s16_plane", VEK_DEPTH_16S, COMMONIMGBASIC_PL, -32000, 32000},
                      FillCase{"s32_pixel", VEK_DEPTH_32S, COMMONIMGBASIC_PX, -32000, 32000},
                      FillCase{"f32_plane", VEK_DEPTH_32F, COMMONIMGBASIC_PL, (float)(-32000 / 32700.0 * 32000),
                               (float)(32000 / 32700.0 * 32000)}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

TEST(RandomFillBits, SetBitsStayAndPixelOrderIsRefused)
{
    ImagePtr a(makeImage(VEK_DEPTH_1U, COMMONIMGBASIC_PL, 1, 64, 8));
    // 64 pixels take 8 bytes and need no padding at this alignment, so these are exactly the
    // pixels of row 0.
    memset(a->imageData, 0xFF, a->widthStep);  // row 0 all set
    tvekSeedRandom(3);
    ASSERT_EQ(0, fillImageRandom(a.get()));
    // The fill can turn a bit on but doesn't clear one, so row 0 must stay full. Clear a 1u image
    // first if the old bits must not show.
    for (int i = 0; i < 8; ++i) EXPECT_EQ((char)0xFF, a->imageData[i]);
    int set = 0;
    for (int y = 1; y < 8; ++y)
        for (int i = 0; i < 8; ++i) set += __builtin_popcount((uint8_t)a->imageData[y * a->widthStep + i]);
    // Rows 1 to 7 started empty and hold 7 * 64 = 448 bits. Half of them, 224, should be set, and
    // the limits of 164 and 284 lie more than five standard deviations away.
    EXPECT_GT(set, 448 / 2 - 60);
    EXPECT_LT(set, 448 / 2 + 60);

    ImagePtr p(makeImage(VEK_DEPTH_1U, COMMONIMGBASIC_PL, 1, 64, 8));
    // Only the label changes, not the data: the refusal must come from the order alone and leave
    // the buffer as it was.
    p->dataOrder = COMMONIMGBASIC_PX;
    std::vector<char> before = dataOf(p.get());
    EXPECT_EQ(-1, fillImageRandom(p.get()));
    EXPECT_EQ(before, dataOf(p.get()));
    EXPECT_EQ(-1, fillImageRandom(nullptr));
}

// ---- Element access, written apart from the helpers ----

// Channel c (from 0) of pixel (x, y) as a double; a 1u pixel as its bit.
double elementOf(const VekImage* image, int x, int y, int c)
{
    bool plane = image->dataOrder == COMMONIMGBASIC_PL;
    // In plane order channel c starts c * height rows down. The product is formed in intptr_t,
    // which keeps it from overflowing an int where pointers are wider.
    const char* row = image->imageData +
                      (intptr_t)image->widthStep * (plane ? y + c * image->height : y);
    // Pixel 0 is the highest bit of its byte: pixel 11 is in byte 1 and is shifted down by 7 - 3 =
    // 4.
    if (image->depth == VEK_DEPTH_1U) return (row[x / 8] >> (7 - x % 8)) & 1;
    int index = plane ? x : x * image->nChannels + c;
    switch (image->depth) {
    case VEK_DEPTH_8U: return ((const uint8_t*)row)[index];
    case VEK_DEPTH_8S: return ((const int8_t*)row)[index];
    case VEK_DEPTH_16U: return ((const uint16_t*)row)[index];
    case VEK_DEPTH_16S: return ((const int16_t*)row)[index];
    case VEK_DEPTH_32S: return ((const int32_t*)row)[index];
    }
    return ((const float*)row)[index];
}

// ---- Cross pattern ----

struct PatternCase {
    const char* name;
    // The value is what the pattern is asked to store. Some layouts ignore it: 1u sets bits
    // whatever it is, and the deeper depths in pixel order store the channel's index.
    int depth, order, nChannels, width, height, value;
};

void PrintTo(const PatternCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " order " << k.order << " nChannels "
        << k.nChannels << " width " << k.width << " height " << k.height << " value "
        << k.value;
}

class Pattern : public ::testing::TestWithParam<PatternCase> {};

// What the pattern leaves at channel c of (x, y) of a zeroed image.
double patternValue(const PatternCase& k, int x, int y, int c)
{
    // Rows 7 and 8 form the horizontal bar; it is shared by the layouts that get a cross.
    bool rows = y == 7 || y == 8;
    if (k.order == COMMONIMGBASIC_PL || k.depth == VEK_DEPTH_8U) {
        if (!rows && x != 7 && x != 8) return 0;
        // The u1_plane case passes 0 as its value and still expects set bits, which shows that the
        // value plays no part there.
        return k.depth == VEK_DEPTH_1U ? 1 : k.value;
    }
    if (k.depth == VEK_DEPTH_8S) {
        // Here the vertical bar counts single values and not pixels. With 3 channels, index 7 is
        // pixel 2, channel 1, and index 8 is pixel 2, channel 2, so the bar is two values wide and
        // touches one pixel.
        int index = x * k.nChannels + c;
        return rows || index == 7 || index == 8 ? k.value : 0;
    }
    // The remaining depths in pixel order get no cross: every pixel holds its channel numbers, 0,
    // 1, 2 and so on.
    return c;
}

TEST_P(Pattern, CrossOrChannelIndexByDepthAndOrder)
{
    const PatternCase& k = GetParam();
    ImagePtr image(makeImage(k.depth, k.order, k.nChannels, k.width, k.height));
    ASSERT_TRUE(image);
    // The padding of each row stays as it was: nothing is written past the
    // image's width.
    memset(image->imageData, 0x5A, image->imageSize);
    for (int c = 0; c < k.nChannels; ++c)
        for (int y = 0; y < k.height; ++y) {
            // With planes, row y of channel c lies c * height rows further on. In pixel order the
            // channels share their rows, so the same rows are zeroed once per channel without
            // harm.
            char* row = image->imageData + image->widthStep *
                                               (k.order == COMMONIMGBASIC_PL ? y + c * k.height : y);
            // Bytes of a row that hold pixels: 12 * 1 * 3 = 36 for u8_pixel, and (20 + 7) / 8 = 3
            // for 20 bits. The last byte of a bit row is zeroed whole, so its four spare bits are
            // not watched.
            int used = k.depth == VEK_DEPTH_1U ? (k.width + 7) / 8
                                                : k.width * ((k.depth & 0xFF) / 8) *
                                                      (k.order == COMMONIMGBASIC_PL ? 1 : k.nChannels);
            memset(row, 0, used);
        }
    std::vector<char> before = dataOf(image.get());
    ASSERT_EQ(0, fillImagePattern(image.get(), k.value));
    for (int c = 0; c < k.nChannels; ++c)
        for (int y = 0; y < k.height; ++y)
            for (int x = 0; x < k.width; ++x)
                ASSERT_EQ(patternValue(k, x, y, c), elementOf(image.get(), x, y, c))
                    << "x " << x << " y " << y << " c " << c;
    // Everything outside the values (row padding) is unchanged.
    std::vector<char> after = dataOf(image.get());
    for (size_t i = 0; i < after.size(); ++i)
        if (before[i] == 0x5A) {
            ASSERT_EQ(0x5A, after[i]) << "byte " << i;
        }
}

// The values suit their depth: 200 and 40000 would turn negative in a signed type of the same
// width, and -70000 doesn't fit 16 bits. In the small 8 x 8 image one row and one column of the
// cross remain, which checks the cut at the edge.
INSTANTIATE_TEST_SUITE_P(
    Cases, Pattern,
    ::testing::Values(
        PatternCase{"u1_plane", VEK_DEPTH_1U, COMMONIMGBASIC_PL, 1, 20, 12, 0},
        PatternCase{"u8_plane", VEK_DEPTH_8U, COMMONIMGBASIC_PL, 3, 12, 10, 200},
        PatternCase{"s8_plane", VEK_DEPTH_8S, COMMONIMGBASIC_PL, 2, 12, 10, -3},
        PatternCase{"u16_plane", VEK_DEPTH_16U, COMMONIMGBASIC_PL, 2, 12, 10, 40000},
        PatternCase{"s16_plane", VEK_DEPTH_16S, COMMONIMGBASIC_PL, 2, 12, 10, -300},
        PatternCase{"s32_plane", VEK_DEPTH_32S, COMMONIMGBASIC_PL, 2, 12, 10, -70000},
        PatternCase{"f32_plane", VEK_DEPTH_32F, COMMONIMGBASIC_PL, 2, 12, 10, -5},
        // Column 8 and row 8 lie outside an 8 x 8 image.
        PatternCase{"u8_plane_small", VEK_DEPTH_8U, COMMONIMGBASIC_PL, 1, 8, 8, 9},
        PatternCase{"u8_pixel", VEK_DEPTH_8U, COMMONIMGBASIC_PX, 3, 12, 10, 200},
        PatternCase{"s8_pixel", VEK_DEPTH_8S, COMMONIMGBASIC_PX, 3, 12, 10, -3},
        PatternCase{"u16_pixel", VEK_DEPTH_16U, COMMONIMGBASIC_PX, 3, 12, 10, 40000},
        PatternCase{"s16_pixel", VEK_DEPTH_16S, COMMONIMGBASIC_PX, 4, 12, 10, -300},
        PatternCase{"s32_pixel", VEK_DEPTH_32S, COMMONIMGBASIC_PX, 3, 12, 10, -70000},
        PatternCase{"f32_pixel", VEK_DEPTH_32F, COMMONIMGBASIC_PX, 2, 12, 10, -5}),
    [](const ::testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

TEST(PatternRefused, BitsInPixelOrderUnknownDepthAndAbsentImages)
{
    ImagePtr bits(makeImage(VEK_DEPTH_1U, COMMONIMGBASIC_PL, 1, 16, 10));
    bits->dataOrder = COMMONIMGBASIC_PX;
    std::vector<char> before = dataOf(bits.get());
    EXPECT_EQ(-1, fillImagePattern(bits.get(), 1));
    EXPECT_EQ(before, dataOf(bits.get()));

    ImagePtr other(makeImage(VEK_DEPTH_8U, COMMONIMGBASIC_PL, 1, 16, 10));
    // A depth the pattern has no rule for. The real one is put back before the image is used again
    // and released.
    other->depth = 64;
    before = dataOf(other.get());
    EXPECT_EQ(-1, fillImagePattern(other.get(), 1));
    EXPECT_EQ(before, dataOf(other.get()));
    other->depth = VEK_DEPTH_8U;

    EXPECT_EQ(-1, fillImagePattern(nullptr, 1));
    // The buffer is kept aside and put back, so the deleter can release it.
    char* data = other->imageData;
    other->imageData = nullptr;
    EXPECT_EQ(-1, fillImagePattern(other.get(), 1));
    other->imageData = data;
}

// ---- Copies ----

struct CopyCase {
    // Owns its text, unlike the names in the other case types, because copyCases joins it from two
    // parts.
    std::string name;
    int depth, order, nChannels;
    bool shifted;
    // Separate from the return value: a layout the copy passes over reports 0 as well, so a caller
    // can't tell from the result that nothing was written.
    bool copies;  // false: 0 with nothing written
};

void PrintTo(const CopyCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " order " << k.order << " nChannels "
        << k.nChannels << " shifted " << k.shifted << " copies " << k.copies;
}

// Builds 20 cases, the 10 layouts once for each of the two copies. The names stay unique through
// their prefix, which gtest requires.
std::vector<CopyCase> copyCases()
{
    struct Layout {
        const char* name;
        int depth, order, nChannels;
    };
    const Layout layouts[] = {
        {"u1_plane", VEK_DEPTH_1U, COMMONIMGBASIC_PL, 1},
        {"u8_plane", VEK_DEPTH_8U, COMMONIMGBASIC_PL, 3},
        {"u8_pixel", VEK_DEPTH_8U, COMMONIMGBASIC_PX, 3},
        {"s8_pixel", VEK_DEPTH_8S, COMMONIMGBASIC_PX, 2},
        {"u16_plane", VEK_DEPTH_16U, COMMONIMGBASIC_PL, 2},
        {"s16_pixel", VEK_DEPTH_16S, COMMONIMGBASIC_PX, 4},
        {"s32_plane", VEK_DEPTH_32S, COMMONIMGBASIC_PL, 2},
        {"s32_pixel", VEK_DEPTH_32S, COMMONIMGBASIC_PX, 3},
        {"f32_plane", VEK_DEPTH_32F, COMMONIMGBASIC_PL, 2},
        {"f32_pixel", VEK_DEPTH_32F, COMMONIMGBASIC_PX, 3},
    };
    std::vector<CopyCase> cases;
    for (bool shifted : {false, true})
        for (const Layout& l : layouts)
            cases.push_back(CopyCase{std::string(shifted ? "shifted_" : "common_") + l.name,
                                     l.depth, l.order, l.nChannels, shifted,
                                     !(shifted && l.depth == VEK_DEPTH_32F)});
    return cases;
}

class Copy : public ::testing::TestWithParam<CopyCase> {};

// A 9 x 7 source into a destination one column and one row larger (the
// shifted copy) or of 11 x 5 (the copy in place: the smaller height is the
// destination's). Both are filled at random first: untouched values keep
// the destination's own, and a 1u destination's set bits stay set.
TEST_P(Copy, ValuesOfTheCommonExtent)
{
    const CopyCase& k = GetParam();
    int dw = k.shifted ? 10 : 11, dh = k.shifted ? 8 : 5;
    ImagePtr src(makeImage(k.depth, k.order, k.nChannels, 9, 7));
    ImagePtr dst(makeImage(k.depth, k.order, k.nChannels, dw, dh));
    // A twin of the destination, filled from the same seed, which keeps the state before the copy
    // for the comparison.
    ImagePtr old(makeImage(k.depth, k.order, k.nChannels, dw, dh));
    tvekSeedRandom(12);
    ASSERT_EQ(0, fillImageRandom(src.get()));
    tvekSeedRandom(34);
    ASSERT_EQ(0, fillImageRandom(dst.get()));
    tvekSeedRandom(34);
    ASSERT_EQ(0, fillImageRandom(old.get()));
    // The shifted copy puts source pixel (0, 0) at destination (1, 1), so destination coordinates
    // are moved back by s to find their source.
    int s = k.shifted ? 1 : 0;
    // The extent copied. Shifted, the whole 9 x 7 source fits into 10 x 8; in place it is the
    // smaller of each side, 9 of 9 and 11 columns and 5 of 7 and 5 rows.
    int w = 9, h = k.shifted ? 7 : 5;

    ASSERT_EQ(0, k.shifted ? copyImageShifted(src.get(), dst.get())
                           : copyImageCommon(src.get(), dst.get()));
    int changed = 0;
    for (int c = 0; c < k.nChannels; ++c)
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x) {
                // Starts from the old value, which stands for pixels outside the copied extent,
                // such as row 0 and column 0 of the shifted copy.
                double expect = elementOf(old.get(), x, y, c);
                int sx = x - s, sy = y - s;
                if (k.copies && sx >= 0 && sy >= 0 && sx < w && sy < h) {
                    double v = elementOf(src.get(), sx, sy, c);
                    // Bits are joined with what the destination had: a set source bit turns the
                    // pixel on, but a clear one doesn't turn it off.
                    if (k.depth == VEK_DEPTH_1U) v = (v != 0 || expect != 0) ? 1 : 0;
                    // Float values pass through an integer on their way, so 3.7 arrives as 3 and
                    // -3.7 as -3.
                    if (k.depth == VEK_DEPTH_32F) v = trunc(v);
                    expect = v;
                }
                double got = elementOf(dst.get(), x, y, c);
                if (got != elementOf(old.get(), x, y, c)) ++changed;
                ASSERT_EQ(expect, got) << "x " << x << " y " << y << " c " << c;
            }
    if (k.copies) {
        // Source and destination come from different seeds, so a copy that did nothing is noticed
        // even if the expected values were wrong in the same way.
        EXPECT_GT(changed, 0);
    } else {
        // Row padding is not written either.
        EXPECT_EQ(dataOf(old.get()), dataOf(dst.get()));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Copy, ::testing::ValuesIn(copyCases()),
                         [](const ::testing::TestParamInfo<CopyCase>& info) {
                             // The name is used as it is: the prefix and the layout's name contain
                             // letters, digits and underscores only.
                             return info.param.name;
                         });

struct CopyRefusal {
    const char* name;
    bool shifted;
    // The source is 6 x 4, so 7 x 5 is the smallest destination the shifted copy accepts.
    int dstWidth, dstHeight;
    int dstDepth, dstAlign;  // the source is 8u, align 8
    // What the copy must return: 0 for done, -1 for refused. The content of the destination is
    // checked only for -1.
    int result;
};

void PrintTo(const CopyRefusal& k, std::ostream* os)
{
    *os << k.name << " shifted " << k.shifted << " dstWidth " << k.dstWidth << " dstHeight "
        << k.dstHeight << " dstDepth " << k.dstDepth << " dstAlign " << k.dstAlign
        << " result " << k.result;
}

class CopyRefused : public ::testing::TestWithParam<CopyRefusal> {};

// A 6 x 4 8u source: nothing is written where the copy gives -1.
TEST_P(CopyRefused, NothingWritten)
{
    const CopyRefusal& k = GetParam();
    ImagePtr src(makeImage(VEK_DEPTH_8U, COMMONIMGBASIC_PX, 1, 6, 4));
    ImagePtr dst(makeImage(k.dstDepth, COMMONIMGBASIC_PX, 1, k.dstWidth, k.dstHeight, k.dstAlign));
    // Source and destination must differ for the check below to mean something: 7 in each source
    // byte against zeros in the destination.
    memset(src->imageData, 7, src->imageSize);
    std::vector<char> before = dataOf(dst.get());
    EXPECT_EQ(k.result, k.shifted ? copyImageShifted(src.get(), dst.get())
                                  : copyImageCommon(src.get(), dst.get()));
    if (k.result < 0) {
        EXPECT_EQ(before, dataOf(dst.get()));
    }
}

// The shifted copy needs a spare row and a spare column, and two cases lack just one of them: 6 x
// 9 has rows to spare but no column, 9 x 4 the reverse. The copy in place has no such need and
// cuts to a 3 x 3 destination. A different depth or alignment is refused whatever the size.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyRefused,
    ::testing::Values(
        CopyRefusal{"shifted_fits", true, 7, 5, VEK_DEPTH_8U, 8, 0},
        CopyRefusal{"shifted_same_size", true, 6, 4, VEK_DEPTH_8U, 8, -1},
        CopyRefusal{"shifted_no_spare_column", true, 6, 9, VEK_DEPTH_8U, 8, -1},
        CopyRefusal{"shifted_no_spare_row", true, 9, 4, VEK_DEPTH_8U, 8, -1},
        CopyRefusal{"shifted_smaller", true, 3, 3, VEK_DEPTH_8U, 8, -1},
        CopyRefusal{"common_smaller", false, 3, 3, VEK_DEPTH_8U, 8, 0},
        CopyRefusal{"common_other_depth", false, 6, 4, VEK_DEPTH_8S, 8, -1},
        CopyRefusal{"shifted_other_align", true, 7, 5, VEK_DEPTH_8U, 4, -1}),
    [](const ::testing::TestParamInfo<CopyRefusal>& info) { return std::string(info.param.name); });

TEST(CopyRefusedAbsent, ImagesAndData)
{
    ImagePtr a(makeImage(VEK_DEPTH_8U, COMMONIMGBASIC_PX, 1, 6, 4));
    // One column and one row larger than a, so the shifted copy would accept the pair and each -1
    // below comes from the absent part.
    ImagePtr b(makeImage(VEK_DEPTH_8U, COMMONIMGBASIC_PX, 1, 7, 5));
    // Both copies have the same signature, so the list can hold them as one type of function
    // pointer.
    for (auto copy : {copyImageCommon, copyImageShifted}) {
        EXPECT_EQ(-1, copy(nullptr, b.get()));
        EXPECT_EQ(-1, copy(a.get(), nullptr));
        // Put back at once, since the next check needs b whole to show that a's absent data is
        // refused on its own.
        char* data = b->imageData;
        b->imageData = nullptr;
        EXPECT_EQ(-1, copy(a.get(), b.get()));
        b->imageData = data;
        data = a->imageData;
        a->imageData = nullptr;
        EXPECT_EQ(-1, copy(a.get(), b.get()));
        a->imageData = data;
    }
}

// Bits in pixel order and depths of no rule are passed over with 0, even
// where the shifted copy's destination has no spare row or column.
TEST(CopyPassedOver, BitsInPixelOrderAndUnknownDepths)
{
    // The cast makes both entries plain ints, without which the type of the list could not be
    // deduced.
    for (int depth : {(int)VEK_DEPTH_1U, 64}) {
        ImagePtr a(makeImage(VEK_DEPTH_8U, COMMONIMGBASIC_PX, 1, 16, 4));
        ImagePtr b(makeImage(VEK_DEPTH_8U, COMMONIMGBASIC_PX, 1, 16, 4));
        memset(a->imageData, 0xFF, a->imageSize);
        // Both headers are relabelled alike, so they still agree with each other. The buffers stay
        // those of the 8u images, and the depth is put back below before they are released.
        a->depth = b->depth = depth;
        std::vector<char> before = dataOf(b.get());
        EXPECT_EQ(0, copyImageCommon(a.get(), b.get())) << depth;
        // With a real 8u depth two images of equal size are refused with -1. The 0 here shows that
        // the depth and order are looked at before the spare row and column.
        EXPECT_EQ(0, copyImageShifted(a.get(), b.get())) << depth;
        EXPECT_EQ(before, dataOf(b.get())) << depth;
        a->depth = b->depth = VEK_DEPTH_8U;
    }
}

}  // namespace

}  // namespace common_imgbasic_test
