// The fast real 2-D Fourier transform on planes whose kept columns span
// several column blocks, against a direct DFT (fft_direct.h); and the work
// arrays the transforms keep between calls: a call's result never depends
// on what an earlier call of another image, size or function left in them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "fft_direct.h"
#include "vek_testimg.h"

using namespace testimg;
using namespace fftdirect;

namespace vek_fftfast_test {

namespace {

VekImage* fftfastPlane(int depth, int W, int H, const std::vector<double>& v)
{
    VekImage* img = image(1, 0, depth, L, TL, 8, W, H, "G");
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) put(img, x, y, 0, v[(size_t)y * W + x]);
    return img;
}

std::vector<double> fftfastPixels(const VekImage* img, int W, int H, int c = 0)
{
    std::vector<double> v((size_t)W * H);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) v[(size_t)y * W + x] = get(img, x, y, c);
    return v;
}

// ---- Planes wider than one column block ------------------------------------

struct FftfastSize {
    int W, H;
};

void PrintTo(const FftfastSize& s, std::ostream* os) { *os << s.W << "x" << s.H; }

// Even widths put the real column W / 2 in the last block (40: the third,
// 46: the third of three full ones plus one), an odd width has none; the
// heights take radices 5, 3 and 2 and the chirp transform (23).
const FftfastSize kFftfastSizes[] = {{40, 25}, {46, 18}, {27, 23}, {17, 30}};

class FftfastBlocks : public VekTest, public ::testing::WithParamInterface<FftfastSize> {};

// The forward spectrum against the direct sums within 1e-6 of its DC term,
// and the packed inverse of it back to the image.
TEST_P(FftfastBlocks, SpectrumAndInverseMatchDirectSums)
{
    const int W = GetParam().W, H = GetParam().H;
    const std::vector<double> x = values(W * H, 255, false, 11 + W);
    VekImage* src = fftfastPlane(U8, W, H, x);
    VekImage* spectrum = fftfastPlane(F32, W, H, std::vector<double>((size_t)W * H, 0));
    VekImage* back = fftfastPlane(F32, W, H, std::vector<double>((size_t)W * H, 0));
    vekRealFft2D(src, spectrum, VEK_FFT_Forw);
    vekCcsFft2D(spectrum, back, VEK_FFT_Inv);
    EXPECT_EQ(vekGetErrStatus(), 0);
    const std::vector<double> want = packedDft(x, W, H, -1);
    const std::vector<double> got = fftfastPixels(spectrum, W, H), image = fftfastPixels(back, W, H);
    const double tol = 1e-6 * std::max(1.0, std::fabs(want[0]));
    for (size_t i = 0; i < want.size(); i++) {
        ASSERT_NEAR(got[i], want[i], tol) << "spectrum at " << i % W << "," << i / W;
        ASSERT_NEAR(image[i], x[i], 1e-3) << "inverse at " << i % W << "," << i / W;
    }
    release({src, spectrum, back});
}

INSTANTIATE_TEST_SUITE_P(Sizes, FftfastBlocks, ::testing::ValuesIn(kFftfastSizes));

// ---- The kept work arrays --------------------------------------------------

enum FftfastCall { kFftfastForward, kFftfastPacked, kFftfastDct, kFftfastIdct };

void fftfastRun(FftfastCall fn, const VekImage* src, VekImage* dst)
{
    switch (fn) {
    case kFftfastForward: vekRealFft2D(src, dst, VEK_FFT_Forw); break;
    case kFftfastPacked: vekCcsFft2D(src, dst, VEK_FFT_Inv); break;
    case kFftfastDct: vekDCT2D(src, dst, VEK_DCT_Forward); break;
    case kFftfastIdct: vekDCT2D(src, dst, VEK_DCT_Inverse); break;
    }
}

class FftfastKept : public VekTest, public ::testing::WithParamInterface<FftfastCall> {};

// Large enough that the work arrays are kept for the next call (a plane of
// doubles over 1 MB).  The same call of the same image gives the same bits
// after calls of other images, sizes and functions, before and after the
// Free flags give the kept arrays back.
TEST_P(FftfastKept, ResultIgnoresWhatEarlierCallsLeft)
{
    const int W = 384, H = 352;
    const FftfastCall fn = GetParam();
    const std::vector<double> x = values(W * H, 255, false, 7);
    VekImage* src = fftfastPlane(F32, W, H, x);
    VekImage* dst = fftfastPlane(F32, W, H, std::vector<double>((size_t)W * H, 0));
    fftfastRun(fn, src, dst);
    const std::vector<double> first = fftfastPixels(dst, W, H);

    // Other values, other sizes and the other functions through the same
    // kept arrays.
    VekImage* other = fftfastPlane(F32, W, H, values(W * H, 4000, true, 8));
    VekImage* wide = image(3, 0, F32, P, TL, 8, W + 40, H, "RGB");
    for (int y = 0; y < H; y++)
        for (int i = 0; i < W + 40; i++)
            for (int c = 0; c < 3; c++) put(wide, i, y, c, (i * 7 + y * 3 + c * 11) % 97 - 40);
    VekImage* wideOut = image(3, 0, F32, P, TL, 8, W + 40, H, "RGB");
    for (FftfastCall g : {kFftfastForward, kFftfastPacked, kFftfastDct, kFftfastIdct}) {
        fftfastRun(g, other, dst);
        fftfastRun(g, wide, wideOut);
    }
    fftfastRun(fn, src, dst);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(fftfastPixels(dst, W, H), first);

    vekRealFft2D(nullptr, nullptr, VEK_FFT_Free);
    vekDCT2D(nullptr, nullptr, VEK_DCT_Free);
    fftfastRun(fn, src, dst);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(fftfastPixels(dst, W, H), first);
    release({src, dst, other, wide, wideOut});
}

INSTANTIATE_TEST_SUITE_P(Calls, FftfastKept,
                         ::testing::Values(kFftfastForward, kFftfastPacked, kFftfastDct,
                                           kFftfastIdct));

} // namespace

}  // namespace vek_fftfast_test
