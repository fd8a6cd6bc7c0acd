// Image basics: the random fill by depth, the count of differing values,
// header agreement and where a ROI lies in the data.
#include <gtest/gtest.h>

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

const int COMMONIMGBASIC_PX = VEK_DATA_ORDER_PIXEL, COMMONIMGBASIC_PL = VEK_DATA_ORDER_PLANE;

VekImage* makeImage(int depth, int order, int nChannels, int width, int height, int align = 8)
{
    VekImage* image = vekCreateImageHeader(nChannels, 0, depth, "GRAY", "GRAY", order,
                                           VEK_ORIGIN_TL, align, width, height, nullptr, nullptr,
                                           nullptr, nullptr);
    if (!image) return nullptr;
    if (depth == VEK_DEPTH_32F)
        vekAllocateImageFP(image, 1, 0.0f);
    else
        vekAllocateImage(image, 1, 0);
    return image;
}

void setRoi(VekImage* image, int coi, int x, int y, int w, int h)
{
    image->roi = vekCreateROI(coi, x, y, w, h);
}

struct ImageDeleter {
    void operator()(VekImage* image) const { vekDeallocate(image, VEK_IMAGE_ALL); }
};
typedef std::unique_ptr<VekImage, ImageDeleter> ImagePtr;

std::vector<char> dataOf(const VekImage* image)
{
    return std::vector<char>(image->imageData, image->imageData + image->imageSize);
}

// ---- ROI geometry ----

struct GeometryCase {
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
    image->dataOrder = c.order;
    if (c.roi) setRoi(image.get(), c.coi, c.x, c.y, c.w, c.h);
    int rowBytes = -7, rows = -7, channels = -7;
    EXPECT_EQ(c.offset, getRoiGeometry(image.get(), &rowBytes, &rows, &channels));
    if (c.offset >= 0) {
        EXPECT_EQ(c.rowBytes, rowBytes);
        EXPECT_EQ(c.rows, rows);
        EXPECT_EQ(c.channels, channels);
    }
}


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
    tvekSeedRandom(5);
    ASSERT_EQ(0, fillImageRandom(a.get()));
    EXPECT_EQ(0, countDifferentValues(a.get(), a.get()));
}

struct ChangeCase {
    const char* name;
    int order;
    int coi;
    int x, y, channel;  // the changed value, image coordinates, channel from 1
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
    setRoi(b.get(), c.coi, 3, 2, 5, 4);
    int bx = c.x + 1, by = c.y + 1;
    int index = c.order == COMMONIMGBASIC_PL ? (c.channel - 1) * b->height * b->widthStep + by * b->widthStep + bx
                              : by * b->widthStep + bx * 3 + (c.channel - 1);
    b->imageData[index] = 9;
    EXPECT_EQ(c.expected, countDifferentValues(a.get(), b.get()));
}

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
    EXPECT_EQ(1, countDifferentValues(a.get(), b.get()));
}

TEST(DifferentValues, BitsOnePixelAndRoiStartBits)
{
    ImagePtr a(makeImage(VEK_DEPTH_1U, COMMONIMGBASIC_PL, 1, 20, 4));
    ImagePtr b(makeImage(VEK_DEPTH_1U, COMMONIMGBASIC_PL, 1, 20, 4));
    b->imageData[b->widthStep * 2 + 1] = 0x10;  // pixel 11 of row 2
    EXPECT_EQ(1, countDifferentValues(a.get(), b.get()));

    // a's ROI starts at bit 3, b's at bit 7: b's pixel 11 meets a's pixel 7.
    setRoi(a.get(), 0, 3, 2, 6, 2);
    setRoi(b.get(), 0, 7, 2, 6, 2);
    EXPECT_EQ(1, countDifferentValues(a.get(), b.get()));
    a->imageData[a->widthStep * 2] = 0x01;  // a's pixel 7 of row 2
    EXPECT_EQ(0, countDifferentValues(a.get(), b.get()));
}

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
    ImagePtr b(makeImage(VEK_DEPTH_8U, COMMONIMGBASIC_PX, 1, 4, 4, 16));
    ImagePtr c(makeImage(VEK_DEPTH_8U, COMMONIMGBASIC_PX, 1, 4, 4));
    EXPECT_EQ(-1, countDifferentValues(a.get(), b.get()));
    EXPECT_EQ(-1, countDifferentValues(a.get(), nullptr));
    setRoi(c.get(), 2, 0, 0, 2, 2);  // channel of interest beyond the one channel
    EXPECT_EQ(-1, countDifferentValues(a.get(), c.get()));
    char* data = a->imageData;
    a->imageData = nullptr;
    EXPECT_EQ(-1, countDifferentValues(a.get(), a.get()));
    a->imageData = data;
}

// ---- Random fill ----

struct FillCase {
    const char* name;
    int depth, order;
    double lo, hi;
};

void PrintTo(const FillCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " order " << k.order << " lo " << k.lo
        << " hi " << k.hi;
}

class RandomFill : public ::testing::TestWithParam<FillCase> {};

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
    tvekSeedRandom(77);
    ASSERT_EQ(0, fillImageRandom(a.get()));
    tvekSeedRandom(77);
    ASSERT_EQ(0, fillImageRandom(b.get()));
    EXPECT_EQ(dataOf(a.get()), dataOf(b.get()));

    int elem = (c.depth & 0xFF) / 8;
    int perRow = c.order == COMMONIMGBASIC_PX ? 17 * 3 : 17;
    int rows = c.order == COMMONIMGBASIC_PX ? 9 : 27;
    double lo = 1e300, hi = -1e300;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < perRow; ++x) {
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
    memset(a->imageData, 0xFF, a->widthStep);  // row 0 all set
    tvekSeedRandom(3);
    ASSERT_EQ(0, fillImageRandom(a.get()));
    for (int i = 0; i < 8; ++i) EXPECT_EQ((char)0xFF, a->imageData[i]);
    int set = 0;
    for (int y = 1; y < 8; ++y)
        for (int i = 0; i < 8; ++i) set += __builtin_popcount((uint8_t)a->imageData[y * a->widthStep + i]);
    EXPECT_GT(set, 448 / 2 - 60);
    EXPECT_LT(set, 448 / 2 + 60);

    ImagePtr p(makeImage(VEK_DEPTH_1U, COMMONIMGBASIC_PL, 1, 64, 8));
    p->dataOrder = COMMONIMGBASIC_PX;
    std::vector<char> before = dataOf(p.get());
    EXPECT_EQ(-1, fillImageRandom(p.get()));
    EXPECT_EQ(before, dataOf(p.get()));
    EXPECT_EQ(-1, fillImageRandom(nullptr));
}

}  // namespace

}  // namespace common_imgbasic_test
