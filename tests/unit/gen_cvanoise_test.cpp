/* The statistics of the noise-generator tests on hand-made images, the
   value walk, and the data sets' images. */
#include "cm_tile.h"
#include "../../src/gen/cvanoise.h"
#include "tstcore.h"
#include "tstmem.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

namespace gen_cvanoise_test {

namespace {

/* A plain one-row image of the values, or with rows x channels given. */
VekImage* imageOf(int depth, const std::vector<double>& values)
{
    int n = (int)values.size();
    // With a single row, alignment padding can only follow the last value, so the pointer below
    // steps by the element size alone.
    VekImage* image = vekCreateImageHeader(1, 0, depth, "GRAY", "GRAY", 0, 0, 4, n, 1, NULL,
                                           NULL, NULL, NULL);
    if (!image) return NULL;
    vekAllocateImage(image, 1, 0);
    char* at = image->imageData;
    for (double v : values) {
        // The step after each store must equal the element size of the depth. A depth without a
        // case stores nothing and leaves the fill of 0, so callers keep to these five. Integer
        // casts drop the fraction, and the value has to fit the type.
        switch (depth) {
        case VEK_DEPTH_8U:  *(uint8_t*)at = (uint8_t)v;  at += 1; break;
        case VEK_DEPTH_16U: *(uint16_t*)at = (uint16_t)v; at += 2; break;
        case VEK_DEPTH_16S: *(int16_t*)at = (int16_t)v;  at += 2; break;
        case VEK_DEPTH_32S: *(int32_t*)at = (int32_t)v;  at += 4; break;
        case VEK_DEPTH_32F: *(float*)at = (float)v;      at += 4; break;
        }
    }
    return image;
}

/* ---- Overlapping pairs ------------------------------------------------------ */

struct PairsCase {
    const char* name;
    int depth;
    double c, d;
    std::vector<double> values;
    // Expected number of grid cells that no pair falls into, written in the cases as CELLS less
    // the distinct cells hit.
    int empty;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. The values themselves are not printed.
void PrintTo(const PairsCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " c " << k.c << " d " << k.d << " empty "
        << k.empty;
}

class EmptyCells : public ::testing::TestWithParam<PairsCase> {};

TEST_P(EmptyCells, TopOfTheRangeStaysInsideTheGrid)
{
    const PairsCase& p = GetParam();
    VekImage* image = imageOf(p.depth, p.values);
    ASSERT_NE(nullptr, image);
    // The block is exactly 1024 * 1024 bytes, so a pair placed at row 1024 instead of 1023 would
    // write past its end.
    char* grid = (char*)guardcAlloc(1024 * 1024, 1, __FILE__, __LINE__);
    ASSERT_NE(nullptr, grid);
    // EXPECT rather than ASSERT: after a mismatch the guard check and both releases still run.
    EXPECT_EQ(p.empty, cvRandEmptyCells(image, p.c, p.d, grid));
    // Has to come before guardFree, while the block still exists.
    EXPECT_EQ(0, guardCheck(grid, __FILE__, __LINE__));
    guardFree(grid, __FILE__, __LINE__);
    vekDeallocate(image, VEK_IMAGE_ALL);
}

const int CELLS = 1024 * 1024;

// In s16_top the first value is -32768 + 65535 = 32767, the very end of the range. In
// u16_same_cell each value is below 64, about 65535 / 1024, so three pairs share one cell. The
// lambda makes test names from the name field, which must therefore be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmptyCells,
    ::testing::Values(
        /* Pairs (65535,65535), (65535,0), (0,65535): three cells. */
        PairsCase{"u16_top", VEK_DEPTH_16U, 0, 65535, {65535, 65535, 0, 65535}, CELLS - 3},
        PairsCase{"s16_top", VEK_DEPTH_16S, -32768, 65535, {32767, -32768}, CELLS - 1},
        PairsCase{"s32_top", VEK_DEPTH_32S, -2147483648.0, 4294967295.0,
                  {2147483647.0, 2147483647.0}, CELLS - 1},
        PairsCase{"f32_one", VEK_DEPTH_32F, 0, 1, {1.0, 0.0, 1.0}, CELLS - 2},
        /* A faulty image's values beyond the range land on the edge too. */
        PairsCase{"f32_beyond", VEK_DEPTH_32F, 0, 1, {-3.0, 7.5, NAN}, CELLS - 2},
        PairsCase{"u16_same_cell", VEK_DEPTH_16U, 0, 65535, {1, 2, 3, 63}, CELLS - 1},
        PairsCase{"one_value_no_pair", VEK_DEPTH_16U, 0, 65535, {65535}, CELLS}),
    [](const ::testing::TestParamInfo<PairsCase>& info) { return std::string(info.param.name); });

/* ---- The other statistics ---------------------------------------------------- */

TEST(NoiseStatistics, UniformChiSquareCountsTheTopValueInNOnly)
{
    /* One value per bin of width 5, and 255 on the top bound. */
    std::vector<double> values;
    for (int q = 0; q < 51; ++q) values.push_back(5 * q);
    // This value raises n to 52 but falls in no bin. Each of the 51 bins then adds (1 - 52/51)^2 /
    // (52/51) = 1 / (51 * 52), and together they give 1/52.
    values.push_back(255);
    VekImage* image = imageOf(VEK_DEPTH_8U, values);
    ASSERT_NE(nullptr, image);
    /* E = 52 / 51 for every bin holding 1. */
    EXPECT_NEAR(1.0 / 52, cvRandChi2Uni(image, 255, 0), 1e-12);
    vekDeallocate(image, VEK_IMAGE_ALL);
}

TEST(NoiseStatistics, GaussChiSquareIgnoresValuesBeyondFourDeviations)
{
    std::vector<double> values;
    for (int i = 0; i < 4000; ++i) {
        /* A rough bell: sums of four steps of a fixed sequence. */
        double v = 0;
        // Each step lies in -0.5 .. 0.499, so the sum stays within 2 and the scaled value within
        // 3.47, inside four deviations. The factor below is the square root of 3: four independent
        // uniform steps have variance 4/12, which it would bring to 1.
        for (int k = 0; k < 4; ++k) v += ((i * 7919 + k * 104729) % 1000) / 1000.0 - 0.5;
        values.push_back(v * 1.7320508);
    }
    VekImage* plain = imageOf(VEK_DEPTH_32F, values);
    // One value just past four deviations and one far past them on the other side; the first 4000
    // values stay the same as in the plain image.
    values.push_back(4.5);
    values.push_back(-9.0);
    VekImage* wide = imageOf(VEK_DEPTH_32F, values);
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, wide);
    double x = cvRandChi2Gauss(plain, 1.0, 0.0);
    // The comparison is also false for NaN.
    EXPECT_TRUE(x >= 0) << x;
    // Exact equality, since the two extra values may change neither a bin nor the total from which
    // expected counts are derived, unlike the top value in the uniform test.
    EXPECT_EQ(x, cvRandChi2Gauss(wide, 1.0, 0.0));
    vekDeallocate(plain, VEK_IMAGE_ALL);
    vekDeallocate(wide, VEK_IMAGE_ALL);
}

TEST(NoiseStatistics, SerialCoefficientOfEqualValuesIsZero)
{
    VekImage* image = imageOf(VEK_DEPTH_16U, std::vector<double>(100, 777));
    ASSERT_NE(nullptr, image);
    double n = 0;
    // Equal values have no spread, so the usual quotient would be 0 / 0; the expected result is a
    // plain 0.
    EXPECT_EQ(0.0, cvRandSerialCoef(image, 0, 65535, &n));
    EXPECT_EQ(100.0, n);
    vekDeallocate(image, VEK_IMAGE_ALL);
}

TEST(NoiseStatistics, SerialCoefficientPairsTheLastValueWithTheFirst)
{
    /* u = 0, 1, 0, 1: every neighbour differs, also around the end. */
    VekImage* image = imageOf(VEK_DEPTH_32F, {0, 1, 0, 1});
    ASSERT_NE(nullptr, image);
    double n = 0;
    // With n = 4, the products of neighbours sum to 0, the values to 2 and the squares to 2: (4 *
    // 0 - 4) / (4 * 2 - 4) = -1.
    EXPECT_DOUBLE_EQ(-1.0, cvRandSerialCoef(image, 0, 1, &n));
    vekDeallocate(image, VEK_IMAGE_ALL);
}

TEST(NoiseStatistics, PiFractionCountsASumOfOneAsOutside)
{
    /* Points (1,0) outside, (0.5,0.5) inside; the fifth value is left over. */
    VekImage* image = imageOf(VEK_DEPTH_32F, {1, 0, 0.5, 0.5, 0.1});
    ASSERT_NE(nullptr, image);
    EXPECT_DOUBLE_EQ(0.5, cvRandPiFraction(image, 2, 1, 0));
    // The five values make only two whole points, fewer than 8, and the expected result is 0.
    EXPECT_DOUBLE_EQ(0.0, cvRandPiFraction(image, 8, 1, 0));
    vekDeallocate(image, VEK_IMAGE_ALL);
}

TEST(NoiseStatistics, MomentsAndFirstMatch)
{
    VekImage* image = imageOf(VEK_DEPTH_32F, {0.3, 0.1, 0.3, 0.3});
    ASSERT_NE(nullptr, image);
    // The mean is 1.0 / 4 = 0.25, and the second moment about it (3 * 0.0025 + 0.0225) / 4 =
    // 0.0075. The tolerance covers 0.3 and 0.1 being rounded to float.
    EXPECT_NEAR(0.25, cvRandMoment(image, 1, 0, 0, 1), 1e-7);
    EXPECT_NEAR(0.0075, cvRandMoment(image, 2, 0.25, 0, 1), 1e-7);
    EXPECT_EQ(2, cvRandFirstMatchIndex(image));
    vekDeallocate(image, VEK_IMAGE_ALL);

    image = imageOf(VEK_DEPTH_32F, {1, 2, 3});
    ASSERT_NE(nullptr, image);
    // Index 0 can't repeat an earlier value, so it is free to mean that there is no match.
    EXPECT_EQ(0, cvRandFirstMatchIndex(image));
    vekDeallocate(image, VEK_IMAGE_ALL);
}

/* ---- The walk ----------------------------------------------------------------- */

struct WalkCase {
    const char* name;
    int channels, alpha, order;
    // Filled in the order coi, xOffset, yOffset, width, height. The channel of interest counts
    // from 1, and 0 selects none in particular: coi 2 reads the codes from 100 on.
    VekROI roi;   /* width 0: no ROI */
    std::vector<int> codes;   /* plane * 100 + row * 10 + column of each value */
};

void PrintTo(const WalkCase& k, std::ostream* os)
{
    *os << k.name << " channels " << k.channels << " alpha " << k.alpha << " order "
        << k.order << " roi " << k.roi.coi << ":" << k.roi.xOffset << ","
        << k.roi.yOffset << " " << k.roi.width << "x" << k.roi.height;
}

class NoiseWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(NoiseWalk, VisitsTheRoiInOrder)
{
    const WalkCase& w = GetParam();
    /* 4 x 3, every element holding its code. */
    VekImage* image = vekCreateImageHeader(w.channels, w.alpha, VEK_DEPTH_16U, "RGBA", "RGBA",
                                           w.order, 0, 8, 4, 3, NULL, NULL, NULL, NULL);
    ASSERT_NE(nullptr, image);
    vekAllocateImage(image, 1, 0);
    // The alpha channel gets codes too, so a walk that wrongly visits it shows up as values from
    // 200 on in the three-channel case.
    for (int c = 0; c < w.channels; ++c)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                // Pixel order interleaves the channels, plane order stacks planes of 3 rows. For 3
                // channels, code 123 (c 1, y 2, x 3) lies 20 bytes into row 2, or 6 bytes into row
                // 1 * 3 + 2 = 5.
                size_t at = w.order == 0
                                ? y * image->widthStep + (x * w.channels + c) * 2
                                : (c * 3 + y) * image->widthStep + x * 2;
                *(uint16_t*)(image->imageData + at) = (uint16_t)(c * 100 + y * 10 + x);
            }
    if (w.roi.width)
        image->roi = vekCreateROI(w.roi.coi, w.roi.xOffset, w.roi.yOffset, w.roi.width,
                                  w.roi.height);

    int inner, valueStep, middle, innerStep, outer, middleStep;
    const char* at = cvRandWalk(image, &inner, &valueStep, &middle, &innerStep, &outer,
                                &middleStep);
    std::vector<int> codes;
    // The steps add up: the inner loop has already moved the pointer past its values when
    // innerStep is added, and middleStep comes on top of that. Both are thus gaps from the end of
    // one run to the start of the next, not full strides. An ROI outside the image needs a count
    // that keeps the body from running.
    for (int o = 0; o < outer; ++o, at += middleStep)
        for (int m = 0; m < middle; ++m, at += innerStep)
            for (int i = 0; i < inner; ++i, at += valueStep)
                codes.push_back((int)cvRandValue(at, VEK_DEPTH_16U));
    EXPECT_EQ(w.codes, codes);
    vekDeallocate(image, VEK_IMAGE_ALL);
}

// ROIs reaching past the 4 x 3 image are clipped: offset 2,1 with size 9x9 leaves columns 2 and 3
// of rows 1 and 2. The order of the codes matters as well: channels alternate in pixel order,
// while plane order finishes one plane first.
INSTANTIATE_TEST_SUITE_P(
    Layouts, NoiseWalk,
    ::testing::Values(
        WalkCase{"pixel_alpha_left_out", 3, 3, 0, {0, 2, 1, 9, 9},
                 {12, 112, 13, 113, 22, 122, 23, 123}},
        WalkCase{"plane_clipped", 2, 0, 1, {0, 3, 1, 5, 5}, {13, 23, 113, 123}},
        WalkCase{"pixel_channel_of_interest", 3, 0, 0, {2, 1, 0, 2, 2}, {101, 102, 111, 112}},
        WalkCase{"plane_channel_of_interest", 3, 0, 1, {3, 0, 2, 2, 1}, {220, 221}},
        WalkCase{"plane_whole", 1, 0, 1, {0, 0, 0, 0, 0},
                 {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23}},
        WalkCase{"roi_outside", 1, 0, 0, {0, 5, 0, 2, 2}, {}}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

/* ---- The data sets' images ----------------------------------------------------- */

long walkedValues(const VekImage* image)
{
    int inner, valueStep, middle, innerStep, outer, middleStep;
    cvRandWalk(image, &inner, &valueStep, &middle, &innerStep, &outer, &middleStep);
    // Widened before the first multiplication, so the product is formed in long.
    return (long)inner * middle * outer;
}

struct SetCase {
    const char* name;
    int set, kind;
    int depthIndex, depth, width, height;
    bool roi, mask, tiled;
    long values;
};

void PrintTo(const SetCase& k, std::ostream* os)
{
    *os << k.name << " set " << k.set << " kind " << k.kind << " depthIndex "
        << k.depthIndex << " depth " << k.depth << " width " << k.width << " height "
        << k.height << " roi " << k.roi << " mask " << k.mask << " tiled " << k.tiled
        << " values " << k.values;
}

class NoiseSets : public ::testing::TestWithParam<SetCase> {};

TEST_P(NoiseSets, ImageOfTheSet)
{
    const SetCase& s = GetParam();
    // Cleared so that the check at the end sees only errors raised during this test.
    tstErrStatus = 0;
    // A marker no real index equals; the match_always_32f case expects it back, meaning the call
    // left the variable alone.
    int depthIndex = -7;
    VekImage* image = cvRandSetImage(s.set, &depthIndex, s.kind);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(s.depthIndex, depthIndex);
    EXPECT_EQ(s.depth, image->depth);
    EXPECT_EQ(s.width, image->width);
    EXPECT_EQ(s.height, image->height);
    EXPECT_EQ(s.roi, image->roi != nullptr);
    EXPECT_EQ(s.mask, image->maskROI != nullptr);
    EXPECT_EQ(s.tiled, image->tileInfo != nullptr);
    if (s.tiled) {
        EXPECT_EQ(8, image->tileInfo->width);
        EXPECT_EQ(8, image->tileInfo->height);
        EXPECT_EQ((VekCallBack)tvekCheckedCallBack, image->tileInfo->callBack);
    }
    // The tile, mask and ROI checks come first because the image is replaced here. From now on the
    // test holds, walks and deletes only the returned image.
    image = cvRandPlainImage(image);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(nullptr, image->tileInfo);
    EXPECT_EQ(s.values, walkedValues(image));
    EXPECT_EQ(1, tvekDeleteImage(image));
    // Checked after the deletion, so an error raised there counts too.
    EXPECT_EQ(0, tstErrStatus);
}

// In the kind 1 cases the set number adds up from parts: 12 for the mask, 24 for tiling and 48 for
// each depth index. Set 287 is 5 * 48 + 24 + 12 + 11, hence depth index 5 with mask and tiles.
INSTANTIATE_TEST_SUITE_P(
    Sets, NoiseSets,
    ::testing::Values(
        SetCase{"first", 0, 1, 0, VEK_DEPTH_8U, 8, 2048, false, false, false, 16384},
        SetCase{"roi_shape0", 3, 1, 0, VEK_DEPTH_8U, 8, 2048, true, false, false, 14336},
        SetCase{"roi_five_channels", 5, 1, 0, VEK_DEPTH_8U, 32, 128, true, false, false, 15872},
        SetCase{"first_mask", 12, 1, 0, VEK_DEPTH_8U, 8, 2048, false, true, false, 16384},
        SetCase{"first_tiled", 24, 1, 0, VEK_DEPTH_8U, 8, 2048, false, false, true, 16384},
        SetCase{"second_depth", 48, 1, 1, VEK_DEPTH_8S, 8, 2048, false, false, false, 16384},
        SetCase{"last_moment_set", 287, 1, 5, VEK_DEPTH_32S, 32, 128, true, true, true, 15872},
        SetCase{"pairs_roi_wider", 3, 2, 2, VEK_DEPTH_16U, 2049, 1024, true, false, false,
                2097152},
        SetCase{"pairs_alpha", 2, 2, 2, VEK_DEPTH_16U, 1024, 1024, false, false, false, 2097152},
        SetCase{"match_always_32f", 47, 4, -7, VEK_DEPTH_32F, 32, 128, true, true, true, 15872},
        SetCase{"gauss_32f", 96, 8, 4, VEK_DEPTH_32F, 8, 2048, false, false, false, 16384}),
    [](const ::testing::TestParamInfo<SetCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace gen_cvanoise_test
