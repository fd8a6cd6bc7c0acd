// The reference product of packed real-complex spectra: which elements are
// real and which form complex numbers, for odd and even region sizes, in
// both data orders with ROIs and channels of interest, and the saturation
// of each depth.
#include <gtest/gtest.h>

#include <stdint.h>

#include <memory>
#include <vector>

#include "../../src/arith/mpyref.h"
#include "tst.h"

namespace arith_mpyref_test {

namespace {

// Lets a test own its images through ImagePtr, so they are released even when an ASSERT ends the
// test early. unique_ptr skips the deleter for a null pointer, so an image that could not be
// created needs no special case.
struct ImageDeleter {
    void operator()(VekImage* image) const { vekDeallocate(image, VEK_IMAGE_ALL); }
};
typedef std::unique_ptr<VekImage, ImageDeleter> ImagePtr;

// Bytes per element. Every depth other than 8S and 16S counts as 4, which suits 32S and 32F, the
// other two used here.
int elementBytes(int depth)
{
    return depth == VEK_DEPTH_8S ? 1 : depth == VEK_DEPTH_16S ? 2 : 4;
}

// Element (x, y) of channel c (from 1), image coordinates.
char* at(const VekImage* image, int x, int y, int c)
{
    // The ROI plays no part: x and y count from the start of imageData. In plane order the
    // channels are stacked as blocks of height rows, so with height 6, row 2 of channel 3 is row
    // 14 in memory. In pixel order the channels alternate within a row, so with 3 channels, x = 2
    // of channel 2 is element 7.
    int e = elementBytes(image->depth);
    if (image->dataOrder == VEK_DATA_ORDER_PLANE)
        return image->imageData + (intptr_t)((c - 1) * image->height + y) * image->widthStep +
               x * e;
    return image->imageData + (intptr_t)y * image->widthStep + (x * image->nChannels + c - 1) * e;
}

// A double holds every int32_t and float value exactly, so the tests can compare all depths with
// plain equality.
double get(const VekImage* image, int x, int y, int c)
{
    char* p = at(image, x, y, c);
    switch (image->depth) {
    case VEK_DEPTH_8S: return *(int8_t*)p;
    case VEK_DEPTH_16S: return *(int16_t*)p;
    case VEK_DEPTH_32S: return *(int32_t*)p;
    }
    return *(float*)p;
}

// The value must fit the depth, since the cast to an integer type does not saturate; a fraction
// would be cut off.
void set(VekImage* image, int x, int y, int c, double v)
{
    char* p = at(image, x, y, c);
    switch (image->depth) {
    case VEK_DEPTH_8S: *(int8_t*)p = (int8_t)v; break;
    case VEK_DEPTH_16S: *(int16_t*)p = (int16_t)v; break;
    case VEK_DEPTH_32S: *(int32_t*)p = (int32_t)v; break;
    default: *(float*)p = (float)v; break;
    }
}

// The image starts out as zeros, which the layout test relies on for everything it does not set.
// The result holds null when the header could not be created, so callers check it before use.
ImagePtr makeImage(int depth, int order, int nChannels, int width, int height)
{
    VekImage* image = vekCreateImageHeader(nChannels, 0, depth, "GRAY", "GRAY", order,
                                           VEK_ORIGIN_BL, 8, width, height, nullptr, nullptr,
                                           nullptr, nullptr);
    if (image) {
        if (depth == VEK_DEPTH_32F)
            vekAllocateImageFP(image, 1, 0.0f);
        else
            vekAllocateImage(image, 1, 0);
    }
    return ImagePtr(image);
}

// Calls the reference function for the depth of a; b and r must have the same depth, and one coi
// serves all three images.
void runRef(const VekImage* a, const VekImage* b, VekImage* r, int channels, int coi, int w,
            int h)
{
    int e = elementBytes(a->depth);
    // The functions take row steps in elements, not bytes: a 56-byte step of 16-bit elements is
    // passed as 28.
    int sa = a->widthStep / e, sb = b->widthStep / e, sr = r->widthStep / e;
    switch (a->depth) {
    case VEK_DEPTH_8S: mpyRCPackRef8s(a, b, r, channels, coi, coi, coi, sa, sb, sr, w, h); break;
    case VEK_DEPTH_16S: mpyRCPackRef16s(a, b, r, channels, coi, coi, coi, sa, sb, sr, w, h); break;
    case VEK_DEPTH_32S: mpyRCPackRef32s(a, b, r, channels, coi, coi, coi, sa, sb, sr, w, h); break;
    default: mpyRCPackRef32f(a, b, r, channels, coi, coi, coi, sa, sb, sr, w, h); break;
    }
}

// Rows come first: element (x, y) is grid[y][x].
typedef std::vector<std::vector<int>> Grid;

// A is numbered 1, 2, ... row by row; B is 1 at real elements and i at
// complex ones (0 in the real part, 1 in the imaginary part), so the
// product keeps real elements and turns x + iy into -y + ix.
struct LayoutCase {
    const char* name;
    Grid b;
    // Worked from even_4x4: row 0 of A is 1, (2, 3), 4, and i(2 + 3i) = -3 + 2i gives 1, -3, 2, 4.
    // In the first and last columns the pairs run downwards: 5 above 9 becomes -9 above 5. Both
    // grids of a case must have the same shape, and no expected value may be 0, because the test
    // reads its sign.
    Grid expected;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter of a
// failing test, so it has to stay in the namespace of the type.
void PrintTo(const LayoutCase& k, std::ostream* os)
{
    *os << k.name;
}

const LayoutCase layouts[] = {
    {"even_4x4",
     {{1, 0, 1, 1}, {0, 0, 1, 0}, {1, 0, 1, 1}, {1, 0, 1, 1}},
     {{1, -3, 2, 4}, {-9, -7, 6, -12}, {5, -11, 10, 8}, {13, -15, 14, 16}}},
    {"odd_3x3",
     {{1, 0, 1}, {0, 0, 1}, {1, 0, 1}},
     {{1, -3, 2}, {-7, -6, 5}, {4, -9, 8}}},
    {"even_wide_odd_high_4x3",
     {{1, 0, 1, 1}, {0, 0, 1, 0}, {1, 0, 1, 1}},
     {{1, -3, 2, 4}, {-9, -7, 6, -12}, {5, -11, 10, 8}}},
    {"two_reals_2x2", {{1, 1}, {1, 1}}, {{1, 2}, {3, 4}}},
    {"one_row_5x1", {{1, 0, 1, 0, 1}}, {{1, -3, 2, -5, 4}}},
    {"one_column_1x3", {{1}, {0}, {1}}, {{1}, {-3}, {2}}},
};

struct Variant {
    const char* name;
    int depth;
    int order;
    int nChannels;
    int coi;       // 0: every channel
};

void PrintTo(const Variant& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " order " << k.order << " nChannels "
        << k.nChannels << " coi " << k.coi;
}

// Between them the rows cover the four depths, both data orders, and runs with and without a
// channel of interest.
const Variant variants[] = {
    {"s8_plane", VEK_DEPTH_8S, VEK_DATA_ORDER_PLANE, 1, 0},
    {"s16_pixel_coi", VEK_DEPTH_16S, VEK_DATA_ORDER_PIXEL, 3, 2},
    {"s32_plane_coi", VEK_DEPTH_32S, VEK_DATA_ORDER_PLANE, 3, 3},
    {"f32_pixel_all", VEK_DEPTH_32F, VEK_DATA_ORDER_PIXEL, 3, 0},
};

class PackedLayout
    : public ::testing::TestWithParam<std::tuple<LayoutCase, Variant>> {};

// The region lies at (2, 1) of 9 x 6 images; everything outside it, and the
// channels outside the channel of interest, stay 0.
TEST_P(PackedLayout, RealElementsAndComplexPairs)
{
    const LayoutCase& l = std::get<0>(GetParam());
    const Variant& v = std::get<1>(GetParam());
    int h = (int)l.b.size(), w = (int)l.b[0].size();
    // The widest layout has 5 columns and the highest 4 rows, so each region ends inside the 9 x 6
    // image and leaves a margin on all sides. A larger layout must still fit from (2, 1).
    const int x0 = 2, y0 = 1;
    ImagePtr a = makeImage(v.depth, v.order, v.nChannels, 9, 6);
    ImagePtr b = makeImage(v.depth, v.order, v.nChannels, 9, 6);
    ImagePtr r = makeImage(v.depth, v.order, v.nChannels, 9, 6);
    ASSERT_TRUE(a && b && r);
    for (VekImage* image : {a.get(), b.get(), r.get()})
        image->roi = vekCreateROI(v.coi, x0, y0, w, h);
    int first = v.coi ? v.coi : 1, last = v.coi ? v.coi : v.nChannels;
    for (int c = first; c <= last; ++c)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                set(a.get(), x0 + x, y0 + y, c, 10 * (c - 1) + y * w + x + 1);
                set(b.get(), x0 + x, y0 + y, c, l.b[y][x]);
            }
    // With a channel of interest just one channel is processed, hence the count of 1.
    runRef(a.get(), b.get(), r.get(), v.coi ? 1 : v.nChannels, v.coi, w, h);

    // Walks the whole image rather than the region, so that a write into the margin or into
    // another channel shows up as a nonzero element.
    for (int c = 1; c <= v.nChannels; ++c)
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 9; ++x) {
                bool inside = c >= first && c <= last && x >= x0 && x < x0 + w && y >= y0 &&
                              y < y0 + h;
                double expected = 0;
                if (inside) {
                    // Channel c of A is offset by 10 (c - 1); i times that
                    // offset lands on the partner element with its sign.
                    int e = l.expected[y - y0][x - x0];
                    // For channel 2 the pair (2, 3) becomes (12, 13), whose product with i is
                    // (-13, 12): the table's -3 moves to -13 and its 2 to 12.
                    int off = 10 * (c - 1);
                    expected = e > 0 ? e + off : e - off;
                }
                EXPECT_EQ(expected, get(r.get(), x, y, c))
                    << "x=" << x << " y=" << y << " c=" << c;
            }
}

INSTANTIATE_TEST_SUITE_P(
    Regions, PackedLayout,
    ::testing::Combine(::testing::ValuesIn(layouts), ::testing::ValuesIn(variants)),
    [](const ::testing::TestParamInfo<std::tuple<LayoutCase, Variant>>& info) {
        // Gives names such as even_4x4_s8_plane; GoogleTest requires them to be unique and made of
        // letters, digits and underscores.
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

struct SaturationCase {
    const char* name;
    int depth;
    double a[4], b[4];   // a 4 x 1 region: real, (re, im), real
    double expected[4];
};

void PrintTo(const SaturationCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth;
}

class Saturation : public ::testing::TestWithParam<SaturationCase> {};

// These images carry no ROI, so the region is the whole 4 x 1 image.
TEST_P(Saturation, EachElementLimitedToItsDepth)
{
    const SaturationCase& c = GetParam();
    ImagePtr a = makeImage(c.depth, VEK_DATA_ORDER_PIXEL, 1, 4, 1);
    ImagePtr b = makeImage(c.depth, VEK_DATA_ORDER_PIXEL, 1, 4, 1);
    ImagePtr r = makeImage(c.depth, VEK_DATA_ORDER_PIXEL, 1, 4, 1);
    ASSERT_TRUE(a && b && r);
    for (int x = 0; x < 4; ++x) {
        set(a.get(), x, 0, 1, c.a[x]);
        set(b.get(), x, 0, 1, c.b[x]);
    }
    runRef(a.get(), b.get(), r.get(), 1, 0, 4, 1);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(c.expected[x], get(r.get(), x, 0, 1)) << "x=" << x;
}

// In s16, 300 * 300 = 90000 is limited to 32767, and (200 - 200i)(200 + 200i) = 80000 + 0i shows
// that the two parts are limited separately. In s32, 50000 * 50000 = 2.5e9 exceeds the int range
// in either direction. Float has no such limit: (1 + 2i)(3 + 4i) = -5 + 10i is exact, and 1e40
// overflows to infinity.
INSTANTIATE_TEST_SUITE_P(
    Depths, Saturation,
    ::testing::Values(
        // (100 + 100i)^2 = 0 + 20000i; -128 * -128 = 16384.
        SaturationCase{"s8", VEK_DEPTH_8S, {-128, 100, 100, -128}, {-128, 100, 100, 127},
                       {127, 0, 127, -128}},
        SaturationCase{"s16", VEK_DEPTH_16S, {300, 200, -200, -3}, {300, 200, 200, 7},
                       {32767, 32767, 0, -21}},
        SaturationCase{"s32", VEK_DEPTH_32S, {50000, 50000, 0, -50000}, {50000, 0, 50000, 50000},
                       {2147483647, 0, 2147483647, -2147483648.0}},
        SaturationCase{"f32", VEK_DEPTH_32F, {1.5, 1, 2, 1e20}, {2.5, 3, 4, 1e20},
                       {3.75, -5, 10, (float)1e40}}),
    [](const ::testing::TestParamInfo<SaturationCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace arith_mpyref_test
