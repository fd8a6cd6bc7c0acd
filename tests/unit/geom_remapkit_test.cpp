// The reference remaps of the remap test at the edges that decide what
// they expect (the linear pull-back at the ROI's last column, the nearest
// bias and its absence for 1u, the cubic block at the image's edge and its
// clamping), and the tolerances of the comparison.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "vek.h"
#include "remapkit.h"

namespace geom_remapkit_test {

namespace {

// A one-channel plane-order image with its values set to 0.
VekImage* makeImage(int depth, int width, int height, int order = VEK_DATA_ORDER_PLANE)
{
    VekImage* img = vekCreateImageHeader(1, 0, depth, (char*)"G", (char*)"G", order,
                                         VEK_ORIGIN_TL, 4, width, height, NULL, NULL, NULL,
                                         NULL);
    vekAllocateImage(img, 1, 0);
    return img;
}

VekImage* makeMap(int width, int height)
{
    VekImage* img = vekCreateImageHeader(1, 0, VEK_DEPTH_32F, (char*)"G", (char*)"G",
                                         VEK_DATA_ORDER_PLANE, VEK_ORIGIN_TL, 4, width, height,
                                         NULL, NULL, NULL, NULL);
    vekAllocateImageFP(img, 1, 0);
    return img;
}

uint8_t* row8(VekImage* img, int y) { return (uint8_t*)(img->imageData + y * img->widthStep); }
float* rowF(VekImage* img, int y) { return (float*)(img->imageData + y * img->widthStep); }

enum Ref { kNearest, kLinear, kCubic, kNearestBits };

struct RefCase {
    const char* name;
    Ref ref;
    uint8_t row[6];    // every source row; for 1u, bit x of row 0
    float x;
    double expected;
};

void PrintTo(const RefCase& k, std::ostream* os)
{
    *os << k.name << " ref " << k.ref << " x " << k.x << " expected " << k.expected;
}

class RemapKitReference : public ::testing::TestWithParam<RefCase> {};

// A 6 x 6 source whose rows all equal `row` (bounds: the whole source), one
// region pixel reading (x, 2).
TEST_P(RemapKitReference, SamplesWhereTheKitSays)
{
    const RefCase& k = GetParam();
    const int depth = k.ref == kNearestBits ? VEK_DEPTH_1U : VEK_DEPTH_8U;
    VekImage* src = makeImage(depth, 6, 6);
    VekImage* dst = makeImage(depth, 1, 1);
    VekImage* xMap = makeMap(1, 1);
    VekImage* yMap = makeMap(1, 1);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 6; x++) {
            if (depth == VEK_DEPTH_1U) {
                if (k.row[x]) row8(src, y)[0] |= (uint8_t)(0x80 >> x);
            } else {
                row8(src, y)[x] = k.row[x];
            }
        }
    rowF(xMap, 0)[0] = k.x;
    rowF(yMap, 0)[0] = 2;
    switch (k.ref) {
    case kNearest: remapNearestReference8u(src, dst, xMap, yMap, 1, 1, 0, 5, 5, 0, 1); break;
    case kLinear: remapLinearReference8u(src, dst, xMap, yMap, 1, 1, 0, 5, 5, 0, 1); break;
    case kCubic: remapCubicReference8u(src, dst, xMap, yMap, 1, 1, 0, 5, 5, 0, 1); break;
    case kNearestBits: remapNearestPixelReference(src, dst, xMap, yMap, 1, 1, 0, 5, 5, 0); break;
    }
    double got = depth == VEK_DEPTH_1U ? (row8(dst, 0)[0] >> 7) : row8(dst, 0)[0];
    EXPECT_EQ(k.expected, got);
    for (VekImage* img : {src, dst, xMap, yMap}) vekDeallocate(img, VEK_IMAGE_ALL);
}

INSTANTIATE_TEST_SUITE_P(
    RemapKit, RemapKitReference,
    ::testing::Values(
        // The float 0.49999997 selects column 1 with the bias, 0 without.
        RefCase{"nearest_bias", kNearest, {10, 20, 30, 40, 50, 60}, 0.49999997f, 20},
        RefCase{"nearest_bits_no_bias", kNearestBits, {0, 1, 0, 0, 0, 0}, 0.49999997f, 0},
        RefCase{"nearest_bits", kNearestBits, {0, 1, 0, 0, 0, 0}, 0.6f, 1},
        // At xMax all the weight lies on xMax; half a column further the
        // point still passes and extrapolates from the same two columns.
        RefCase{"linear_at_last_column", kLinear, {10, 20, 30, 40, 50, 60}, 5, 60},
        RefCase{"linear_past_last_column", kLinear, {10, 20, 30, 40, 50, 60}, 5.5f, 65},
        // Between -1 and 0 the point truncates to 0 and passes.
        RefCase{"linear_just_below_zero", kLinear, {10, 20, 30, 40, 50, 60}, -0.5f, 5},
        // From width - 2 on the block is the last four columns, which a
        // ramp reproduces; over- and undershoots are clamped.
        RefCase{"cubic_last_block", kCubic, {10, 20, 30, 40, 50, 60}, 4.5f, 55},
        RefCase{"cubic_first_block", kCubic, {10, 20, 30, 40, 50, 60}, 0.5f, 15},
        RefCase{"cubic_overshoot", kCubic, {0, 0, 0, 250, 255, 0}, 3.5f, 255},
        RefCase{"cubic_undershoot", kCubic, {255, 255, 255, 5, 0, 255}, 3.5f, 0}),
    [](const ::testing::TestParamInfo<RefCase>& i) { return std::string(i.param.name); });

struct CompareCase {
    const char* name;
    int depth, order;
    int difference;
    int counted;
};

void PrintTo(const CompareCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " order " << k.order << " difference "
        << k.difference << " counted " << k.counted;
}

class RemapKitCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(RemapKitCompare, CountsOnlyDifferencesAboveTheTolerance)
{
    const CompareCase& k = GetParam();
    VekImage* a = makeImage(k.depth, 5, 3, k.order);
    VekImage* b = makeImage(k.depth, 5, 3, k.order);
    const int size = k.depth == VEK_DEPTH_16U ? 2 : 1;
    EXPECT_EQ(0, compareRemapResult(a, b));
    if (k.depth == VEK_DEPTH_1U) row8(b, 1)[0] = (uint8_t)k.difference;   // bits, MSB first
    else if (size == 1) row8(b, 1)[3] = (uint8_t)k.difference;
    else ((uint16_t*)(b->imageData + b->widthStep))[3] = (uint16_t)k.difference;
    EXPECT_EQ(k.counted, compareRemapResult(a, b));
    vekDeallocate(a, VEK_IMAGE_ALL);
    vekDeallocate(b, VEK_IMAGE_ALL);
}

INSTANTIATE_TEST_SUITE_P(
    RemapKit, RemapKitCompare,
    ::testing::Values(CompareCase{"u8_two", VEK_DEPTH_8U, VEK_DATA_ORDER_PLANE, 2, 0},
                      CompareCase{"u8_three", VEK_DEPTH_8U, VEK_DATA_ORDER_PIXEL, 3, 1},
                      CompareCase{"u16_plane_two", VEK_DEPTH_16U, VEK_DATA_ORDER_PLANE, 2, 0},
                      CompareCase{"u16_pixel_two", VEK_DEPTH_16U, VEK_DATA_ORDER_PIXEL, 2, 1},
                      CompareCase{"bits_one", VEK_DEPTH_1U, VEK_DATA_ORDER_PLANE, 0x10, 1}),
    [](const ::testing::TestParamInfo<CompareCase>& i) { return std::string(i.param.name); });

} // namespace

}  // namespace geom_remapkit_test
