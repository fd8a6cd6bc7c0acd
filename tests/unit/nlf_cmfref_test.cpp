// The colour median tests' reference: the vector median of a window and the
// error measure of 32f results (the pick's distance-sum difference; a colour
// that is in no window slot counts as the largest difference).
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "../../src/nlf/cmfref.h"
#include "vek.h"

namespace nlf_cmfref_test {

namespace {

VekImage* make32f(int w, int h, const std::vector<float>& px)
{
    VekImage* img = vekCreateImageHeader(3, 0, VEK_DEPTH_32F, "RGB", "RGB", VEK_DATA_ORDER_PIXEL,
                                         VEK_ORIGIN_TL, 4, w, h, nullptr, nullptr, nullptr, nullptr);
    vekAllocateImageFP(img, 1, 0.0f);
    for (int i = 0; i < w * h && !px.empty(); i++) vekPutPixel(img, i % w, i / w, &px[(size_t)i * 3]);
    vekSetBorderMode(img, VEK_BORDER_REPLICATE, 15, 0);
    img->roi = vekCreateROI(0, 1, 0, 1, 1);
    return img;
}

struct ErrRow {
    const char* what;
    std::vector<float> test;  // the tested result at (1, 0)
    double want;
};

void PrintTo(const ErrRow& k, std::ostream* os)
{
    *os << k.what << " want " << k.want;
}

class CmfAbsoluteError : public ::testing::TestWithParam<ErrRow> {};

// Window of (1, 0), 3 x 1: colours 0, 1 and 10 (all three samples alike).
// Distance sums: 3 x 11 = 33, 3 x 10 = 30, 3 x 19 = 57; the reference
// picks colour 1.
TEST_P(CmfAbsoluteError, Measure)
{
    const ErrRow& r = GetParam();
    VekImage* src = make32f(3, 1, {0, 0, 0, 1, 1, 1, 10, 10, 10});
    VekImage* model = make32f(3, 1, {});
    VekImage* test = make32f(3, 1, {});
    ASSERT_EQ(cmfGetMedianPixel(src, model, 3, 1, 1, 0), 1);
    std::vector<float> m(3);
    vekGetPixel(model, 1, 0, m.data());
    EXPECT_EQ(m, (std::vector<float>{1, 1, 1}));
    vekPutPixel(test, 1, 0, r.test.data());
    EXPECT_EQ(cmfAbsoluteError(src, model, test, 3, 1, 1, 0), r.want) << r.what;
    vekDeallocate(src, VEK_IMAGE_ALL);
    vekDeallocate(model, VEK_IMAGE_ALL);
    vekDeallocate(test, VEK_IMAGE_ALL);
}

INSTANTIATE_TEST_SUITE_P(Rows, CmfAbsoluteError,
                         ::testing::Values(ErrRow{"same pick", {1, 1, 1}, 0.0},
                                           ErrRow{"another window pixel", {0, 0, 0}, 3.0},
                                           ErrRow{"farthest window pixel", {10, 10, 10}, 27.0},
                                           ErrRow{"a colour in no slot", {5, 5, 5}, DBL_MAX},
                                           ErrRow{"one sample off", {1, 1, 2}, DBL_MAX}));

} // namespace

}  // namespace nlf_cmfref_test
