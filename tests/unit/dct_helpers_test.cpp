// The DCT tests' own routines that no registered test calls: the
// one-dimensional reference transforms, and writing an image from floats
// and cutting out its ROI.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "../../src/dct/dctref.h"
#include "../../src/dct/dctutil.h"
#include "vek.h"

namespace dct_helpers_test {

namespace {

std::vector<float> ramp(int n)
{
    std::vector<float> v(n);
    for (int i = 0; i < n; i++) v[i] = (float)((i * 37) % 11) - 4.5f;
    return v;
}

class DctOneRow : public ::testing::TestWithParam<int> {};

// At even lengths the scaled 1-D transforms are the 2-D ones of one row.
TEST_P(DctOneRow, EvenLengthsAgreeWithTwoDimensions)
{
    const int n = GetParam();
    std::vector<float> src = ramp(n), a(n), b(n), copy = src;
    dct_ref_frw_1d_scaled(src.data(), a.data(), n);
    dct_ref_frw_2d(src.data(), b.data(), 1, n);
    for (int i = 0; i < n; i++) EXPECT_NEAR(b[i], a[i], 1e-5f * (1 + std::fabs(b[i]))) << i;

    std::vector<float> c1 = copy, c2 = copy;
    dct_ref_inv_1d_scaled(c1.data(), a.data(), n);
    dct_ref_inv_2d(c2.data(), b.data(), 1, n);
    for (int i = 0; i < n; i++) EXPECT_NEAR(b[i], a[i], 1e-5f * (1 + std::fabs(b[i]))) << i;
    // Both scaled their source in place alike.
    for (int i = 0; i < n; i++) EXPECT_NEAR(c2[i], c1[i], 1e-6f * (1 + std::fabs(c2[i]))) << i;
}

INSTANTIATE_TEST_SUITE_P(Lengths, DctOneRow, ::testing::Values(2, 4, 8, 16));

class DctOddLength : public ::testing::TestWithParam<int> {};

// At odd lengths the 1-D scaling takes n/2 in integer division: element 0
// is divided by sqrt(n), every other element by sqrt((n - 1) / 2), not
// multiplied by sqrt(2 / n).
TEST_P(DctOddLength, ScaleElementsByTheIntegerHalf)
{
    const int n = GetParam();
    std::vector<float> src = ramp(n), sums(n), scaled(n);
    dct_ref_frw_1d(src.data(), sums.data(), n);
    dct_ref_frw_1d_scaled(src.data(), scaled.data(), n);
    EXPECT_FLOAT_EQ((float)(sums[0] / std::sqrt((double)n)), scaled[0]);
    for (int i = 1; i < n; i++)
        EXPECT_FLOAT_EQ((float)(sums[i] / std::sqrt((double)((n - 1) / 2))), scaled[i]) << i;

    std::vector<float> coef = ramp(n), byRule = coef, out(n), want(n);
    dct_ref_inv_1d_scaled(coef.data(), out.data(), n);
    byRule[0] = (float)(byRule[0] / std::sqrt((double)n));
    for (int i = 1; i < n; i++) byRule[i] = (float)(byRule[i] / std::sqrt((double)((n - 1) / 2)));
    dct_ref_inv_1d(byRule.data(), want.data(), n);
    for (int i = 0; i < n; i++) EXPECT_FLOAT_EQ(want[i], out[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Lengths, DctOddLength, ::testing::Values(3, 5, 9));

// ---- dct_write_image and dct_cut_roi ----

VekImage* header(int nChannels, int depth, int order, int w, int h, VekROI* roi = nullptr)
{
    return vekCreateImageHeader(nChannels, 0, depth, "RGB", "RGB", order, VEK_ORIGIN_TL, 4, w, h,
                                roi, nullptr, nullptr, nullptr);
}

struct WriteCase {
    const char* name;
    int depth, order;
    float in;
    int want;
};

void PrintTo(const WriteCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " order " << k.order << " in " << k.in
        << " want " << k.want;
}

class DctWriteImage : public ::testing::TestWithParam<WriteCase> {};

// Channel c's floats land at channel c of every pixel, saturated by the
// comparators' rules (16u to 0..32767), in either data order.
TEST_P(DctWriteImage, WritesEveryChannelSaturated)
{
    const WriteCase& k = GetParam();
    const int w = 5, h = 3, n = 3;
    VekImage* img = header(n, k.depth, k.order, w, h);
    std::vector<float> src((size_t)w * h * n);
    for (size_t i = 0; i < src.size(); i++) src[i] = (float)(i % 7);
    src[(size_t)(2 * h + 1) * w + 4] = k.in;   // channel 2, row 1, column 4
    EXPECT_EQ(n, dct_write_image(img, src.data()));
    ASSERT_NE(nullptr, img->imageData);
    std::vector<float> back(src.size());
    dct_read_image(back.data(), img);
    for (size_t i = 0; i < src.size(); i++) {
        float want = i == (size_t)(2 * h + 1) * w + 4 ? (float)k.want : src[i];
        ASSERT_EQ(want, back[i]) << "value " << i;
    }
    vekDeallocate(img, VEK_IMAGE_ALL);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DctWriteImage,
    ::testing::Values(WriteCase{"Plane16uAbove32767", VEK_DEPTH_16U, VEK_DATA_ORDER_PLANE, 40000.0f, 32767},
                      WriteCase{"Pixel16uNegative", VEK_DEPTH_16U, VEK_DATA_ORDER_PIXEL, -3.7f, 0},
                      WriteCase{"Pixel8sTruncated", VEK_DEPTH_8S, VEK_DATA_ORDER_PIXEL, -3.7f, -3},
                      WriteCase{"Plane8sAbove127", VEK_DEPTH_8S, VEK_DATA_ORDER_PLANE, 200.0f, 127},
                      WriteCase{"Pixel32sTruncated", VEK_DEPTH_32S, VEK_DATA_ORDER_PIXEL, -70000.9f, -70000}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

struct CutCase {
    const char* name;
    int order;
    VekROI roi;
    int w, h;   // the cut's size: the ROI clipped to the 9 x 7 image
};

void PrintTo(const CutCase& k, std::ostream* os)
{
    *os << k.name << " order " << k.order << " roi " << k.roi.coi << ":" << k.roi.xOffset
        << "," << k.roi.yOffset << " " << k.roi.width << "x" << k.roi.height << " w " << k.w
        << " h " << k.h;
}

class DctCutRoi : public ::testing::TestWithParam<CutCase> {};

// The cut holds the ROI rectangle of every channel, with no ROI of its own.
TEST_P(DctCutRoi, CopiesTheRectangle)
{
    const CutCase& k = GetParam();
    VekROI roi = k.roi;
    VekImage* img = header(3, VEK_DEPTH_16S, k.order, 9, 7, &roi);
    std::vector<float> src(9 * 7 * 3);
    for (size_t i = 0; i < src.size(); i++) src[i] = (float)i - 90;
    dct_write_image(img, src.data());
    VekImage* cut = dct_cut_roi(img);
    ASSERT_NE(nullptr, cut);
    EXPECT_EQ(nullptr, cut->roi);
    EXPECT_EQ(k.w, cut->width);
    EXPECT_EQ(k.h, cut->height);
    EXPECT_EQ(img->dataOrder, cut->dataOrder);
    std::vector<float> all((size_t)k.w * k.h * 3);
    dct_read_image(all.data(), cut);
    int x0 = roi.xOffset < 0 ? 0 : roi.xOffset, y0 = roi.yOffset < 0 ? 0 : roi.yOffset;
    for (int c = 0; c < 3; c++)
        for (int y = 0; y < k.h; y++)
            for (int x = 0; x < k.w; x++)
                ASSERT_EQ(src[(size_t)(c * 7 + y0 + y) * 9 + x0 + x],
                          all[(size_t)(c * k.h + y) * k.w + x])
                    << "c " << c << " x " << x << " y " << y;
    vekDeallocate(cut, VEK_IMAGE_ALL);
    img->roi = nullptr;
    vekDeallocate(img, VEK_IMAGE_ALL);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DctCutRoi,
    ::testing::Values(CutCase{"Plane", VEK_DATA_ORDER_PLANE, {0, 2, 1, 4, 3}, 4, 3},
                      CutCase{"PixelWithCoi", VEK_DATA_ORDER_PIXEL, {2, 3, 2, 5, 4}, 5, 4},
                      CutCase{"PixelClippedToImage", VEK_DATA_ORDER_PIXEL, {0, 6, 5, 8, 8}, 3, 2}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return info.param.name; });

TEST(DctCutRoiNone, WithoutRoiGivesNull)
{
    VekImage* img = header(1, VEK_DEPTH_8U, VEK_DATA_ORDER_PLANE, 4, 4);
    vekAllocateImage(img, 1, 0);
    EXPECT_EQ(nullptr, dct_cut_roi(img));
    vekDeallocate(img, VEK_IMAGE_ALL);
}

} // namespace

}  // namespace dct_helpers_test
