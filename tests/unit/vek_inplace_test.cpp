// In-place calls: the source as destination gives the result of a separate
// destination that starts with the source's contents, for the filters,
// the convolutions and the mirror, with a window anchored at its far corner
// so that it reaches rows the call writes first (the morphology has its
// own table in vek_morph_test.cpp, with several iterations).
#include "vek_testimg.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace vek_inplace_test {

namespace {

using namespace testimg;

struct InplaceCase {
    const char* name;
    std::function<void(const VekImage*, VekImage*)> call;
};

void PrintTo(const InplaceCase& k, std::ostream* os)
{
    *os << k.name;
}

int inplaceValues[25] = {1, 2, 0, 1, 3, 0, 1, 2, 1, 0, 2, 0, 4, 0, 1,
                         1, 1, 0, 2, 1, 3, 0, 1, 0, 2};

const InplaceCase kInplaceCases[] = {
    {"mirror_both", [](const VekImage* s, VekImage* d) { vekMirror(s, d, -1); }},
    {"mirror_horz", [](const VekImage* s, VekImage* d) { vekMirror(s, d, 0); }},
    {"mirror_vert", [](const VekImage* s, VekImage* d) { vekMirror(s, d, 1); }},
    {"max", [](const VekImage* s, VekImage* d) { vekMaxFilter(s, d, 5, 5, 4, 4); }},
    {"min", [](const VekImage* s, VekImage* d) { vekMinFilter(s, d, 5, 5, 4, 4); }},
    {"median", [](const VekImage* s, VekImage* d) { vekMedianFilter(s, d, 5, 5, 4, 4); }},
    {"blur", [](const VekImage* s, VekImage* d) { vekBlur(s, d, 5, 5, 4, 4); }},
    {"fixed", [](const VekImage* s, VekImage* d) { vekFixedFilter(s, d, 0); }},
    {"convolve2d",
     [](const VekImage* s, VekImage* d) {
         VekConvKernel* k = vekCreateConvKernel(5, 5, 4, 4, inplaceValues, 4);
         vekConvolve2D(s, d, &k, 1, 0);
         vekDeleteConvKernel(k);
     }},
    {"convolvesep2d",
     [](const VekImage* s, VekImage* d) {
         VekConvKernel* x = vekCreateConvKernel(5, 1, 4, 0, inplaceValues, 2);
         VekConvKernel* y = vekCreateConvKernel(1, 5, 0, 4, inplaceValues + 5, 2);
         vekConvolveSep2D(s, d, x, y);
         vekDeleteConvKernel(x);
         vekDeleteConvKernel(y);
     }},
};

class InplaceCall : public VekTest,
                public ::testing::WithParamInterface<std::tuple<InplaceCase, int>> {};

void expectInPlaceAsSeparate(const InplaceCase& k, int depth)
{
    const int w = 21, h = 15;
    VekImage* img = image(1, depth, w, h);
    VekImage* sep = image(1, depth, w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int v = (x * 37 + y * 61 + (x * y) % 5 * 13) % 200;
            put(img, x, y, 0, depth == U1 ? (v > 90) : v);
            put(sep, x, y, 0, depth == U1 ? (v > 90) : v);
        }
    vekSetBorderMode(img, VEK_BORDER_REFLECT, VEK_SIDE_ALL, 0);
    k.call(img, sep);
    ASSERT_EQ(0, vekGetErrStatus());
    k.call(img, img);
    ASSERT_EQ(0, vekGetErrStatus());
    int differences = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (get(img, x, y) != get(sep, x, y) && differences++ < 5)
                ADD_FAILURE() << "at " << x << "," << y << ": " << get(img, x, y) << " expected "
                              << get(sep, x, y);
    EXPECT_EQ(0, differences);
    release({img, sep});
}

TEST_P(InplaceCall, EqualsASeparateDestinationWithTheSourceContents)
{
    expectInPlaceAsSeparate(std::get<0>(GetParam()), std::get<1>(GetParam()));
}

// The cross-correlation has no 1u; its windows reach rows above and below.
TEST_F(VekTest, NormCrossCorrInPlaceEqualsASeparateDestination)
{
    VekImage* tpl = image(1, U8, 5, 5);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 5; x++) put(tpl, x, y, 0, inplaceValues[y * 5 + x] * 40 + 7);
    expectInPlaceAsSeparate(
        {"normcrosscorr", [tpl](const VekImage* s, VekImage* d) { vekNormCrossCorr(tpl, s, d); }},
        U8);
    release({tpl});
}

// In place costs about what a separate destination costs, the copy of what
// is read included: a conversion converts each element onto itself, the
// correlation, the rank and colour median filters and morphology copy what
// their ROI's windows cover, not the image; and a clone costs about a copy.
// (Each had copied the whole image: some 100 times the call, and up to 1000
// for a small ROI.)
struct CostCase {
    const char* name;
    std::function<void(VekImage* img, VekImage* other)> timed, reference;
    // A whole-image copy shows against a small ROI's call only where the
    // image is large.
    int side = 2048;
};

void PrintTo(const CostCase& k, std::ostream* os) { *os << k.name; }

class InplaceCost : public VekTest, public ::testing::WithParamInterface<CostCase> {};

double bestSeconds(const std::function<void()>& f)
{
    double best = 1e9;
    for (int i = 0; i < 5; i++) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

TEST_P(InplaceCost, AboutWhatASeparateDestinationCosts)
{
    const CostCase& k = GetParam();
    // Its allocator holds freed blocks back, so every clone or copy there
    // writes fresh pages: the costs it gives are its own.
    if (underAddressSanitizer()) GTEST_SKIP() << "costs under AddressSanitizer are its allocator's";
    VekImage* img = image(3, U8, k.side, k.side);
    VekImage* other = image(3, U8, k.side, k.side);
    for (int i = 0; i < img->imageSize; i++) img->imageData[i] = (char)(i * 131 + i / 977);
    const double reference = bestSeconds([&] { k.reference(img, other); });
    const double timed = bestSeconds([&] { k.timed(img, other); });
    EXPECT_EQ(0, vekGetErrStatus());
    EXPECT_LE(timed, 3 * reference + 0.001) << timed << " s against " << reference << " s";
    release({img, other});
}

VekImage* nccTemplate()
{
    VekImage* tpl = image(3, U8, 5, 5);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 5; x++)
            for (int c = 0; c < 3; c++) put(tpl, x, y, c, inplaceValues[y * 5 + x] * 40 + 7 + c);
    return tpl;
}

// f over a 64 x 64 ROI inside the image, given to each image that has none.
void overRoi(VekImage* src, VekImage* dst, void (*f)(VekImage*, VekImage*))
{
    for (VekImage* i : {src, dst})
        if (!i->roi) i->roi = vekCreateROI(0, 1000, 1000, 64, 64);
    f(src, dst);
}

void nccOverRoi(VekImage* src, VekImage* dst)
{
    static VekImage* tpl = nccTemplate();
    overRoi(src, dst, [](VekImage* s, VekImage* d) { vekNormCrossCorr(tpl, s, d); });
}

void medianOverRoi(VekImage* src, VekImage* dst)
{
    overRoi(src, dst, [](VekImage* s, VekImage* d) { vekMedianFilter(s, d, 5, 5, 2, 2); });
}

void colorMedianOverRoi(VekImage* src, VekImage* dst)
{
    overRoi(src, dst, [](VekImage* s, VekImage* d) { vekColorMedianFilter(s, d, 3, 3, 1, 1); });
}

void dilateOverRoi(VekImage* src, VekImage* dst)
{
    overRoi(src, dst, [](VekImage* s, VekImage* d) { vekDilate(s, d, 1); });
}

void closeOverRoi(VekImage* src, VekImage* dst)
{
    overRoi(src, dst, [](VekImage* s, VekImage* d) { vekClose(s, d, 2); });
}

const CostCase kCostCases[] = {
    {"convert", [](VekImage* i, VekImage*) { vekConvert(i, i); },
     [](VekImage* i, VekImage* o) { vekConvert(i, o); }},
    {"normcrosscorr_roi", [](VekImage* i, VekImage*) { nccOverRoi(i, i); },
     [](VekImage* i, VekImage* o) { nccOverRoi(i, o); }},
    {"median_roi", [](VekImage* i, VekImage*) { medianOverRoi(i, i); },
     [](VekImage* i, VekImage* o) { medianOverRoi(i, o); }, 4096},
    {"color_median_roi", [](VekImage* i, VekImage*) { colorMedianOverRoi(i, i); },
     [](VekImage* i, VekImage* o) { colorMedianOverRoi(i, o); }, 4096},
    {"dilate_roi", [](VekImage* i, VekImage*) { dilateOverRoi(i, i); },
     [](VekImage* i, VekImage* o) { dilateOverRoi(i, o); }, 4096},
    // Its passes go through intermediates either way: each holds what the
    // passes read, not the image, so the ROI's cost stays the ROI's.
    {"close_roi", [](VekImage* i, VekImage*) { closeOverRoi(i, i); },
     [](VekImage* i, VekImage* o) { dilateOverRoi(i, o); }},
    {"clone", [](VekImage* i, VekImage*) { vekDeallocate(vekCloneImage(i), VEK_IMAGE_ALL); },
     [](VekImage* i, VekImage* o) { vekCopy(i, o); }},
};

INSTANTIATE_TEST_SUITE_P(Calls, InplaceCost, ::testing::ValuesIn(kCostCases),
    [](const ::testing::TestParamInfo<CostCase>& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Functions, InplaceCall, ::testing::Combine(::testing::ValuesIn(kInplaceCases), ::testing::Values(U1, U8)),
    [](const ::testing::TestParamInfo<std::tuple<InplaceCase, int>>& i) {
        return std::string(std::get<0>(i.param).name) + (std::get<1>(i.param) == U1 ? "_1u" : "_8u");
    });

} // namespace

}  // namespace vek_inplace_test
