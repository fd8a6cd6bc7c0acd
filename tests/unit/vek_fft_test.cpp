// The real 2-D Fourier transforms against a direct DFT (fft_direct.h), at
// sizes of every parity the suite's own tests never use, with 32F spectra;
// the channels they walk, integer rounding and saturation, the calls they
// refuse and the Free flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <ostream>
#include <tuple>
#include <vector>

#include "fft_direct.h"
#include "vek_testimg.h"

namespace vek_fft_test {

using namespace testimg;
using namespace fftdirect;

namespace {

int signOf(int flags) { return flags & VEK_FFT_Forw ? -1 : 1; }

double scaleOf(int flags, int W, int H)
{
    return (flags & VEK_FFT_Inv) && !(flags & VEK_FFT_NoScale) ? 1.0 / (W * H) : 1.0;
}

VekImage* plane(int depth, int W, int H, const std::vector<double>& v, int order = L)
{
    VekImage* img = image(1, 0, depth, order, TL, 8, W, H, "G");
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) put(img, x, y, 0, v[y * W + x]);
    return img;
}

// ---- Both functions against the direct DFT ---------------------------------

struct Size {
    int W, H;
    int flags;
};

void PrintTo(const Size& s, std::ostream* os)
{
    *os << s.W << "x" << s.H << " flags " << s.flags;
}

const Size kSizes[] = {
    {5, 7, VEK_FFT_Forw},  {5, 7, VEK_FFT_Inv},  {5, 7, VEK_FFT_Inv | VEK_FFT_NoScale},
    {16, 9, VEK_FFT_Forw}, {16, 9, VEK_FFT_Inv}, {16, 9, VEK_FFT_Inv | VEK_FFT_NoScale | 0x10},
    {1, 12, VEK_FFT_Forw}, {1, 12, VEK_FFT_Inv | 0x20}, {12, 1, VEK_FFT_Forw},
};

class FftDirect : public VekTest, public ::testing::WithParamInterface<Size> {};

// Within 1e-6 of the largest expected value (the DC term of a forward
// spectrum of a positive image): the float the result is stored in, and
// far inside 1e-3 of the DC term.
void expectNear(const VekImage* img, const std::vector<double>& want, int W, int H)
{
    double top = 0;
    for (double v : want) top = std::max(top, std::fabs(v));
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            ASSERT_NEAR(get(img, x, y), want[y * W + x], 1e-6 * top) << "at " << x << "," << y;
}

TEST_P(FftDirect, RealFftMatchesDirectSums)
{
    const Size& s = GetParam();
    std::vector<double> x = values(s.W * s.H, 65535, false, 7);
    VekImage* src = plane(U16, s.W, s.H, x);
    VekImage* dst = plane(F32, s.W, s.H, std::vector<double>(s.W * s.H, 0));
    vekRealFft2D(src, dst, s.flags);
    EXPECT_EQ(vekGetErrStatus(), 0);
    std::vector<double> want = packedDft(x, s.W, s.H, signOf(s.flags));
    for (double& v : want) v *= scaleOf(s.flags, s.W, s.H);
    expectNear(dst, want, s.W, s.H);
    release({src, dst});
}

TEST_P(FftDirect, CcsFftMatchesDirectSums)
{
    const Size& s = GetParam();
    std::vector<double> p = values(s.W * s.H, 1000, true, 11);
    VekImage* src = plane(F32, s.W, s.H, p, P);
    VekImage* dst = plane(F32, s.W, s.H, std::vector<double>(s.W * s.H, 0), P);
    vekCcsFft2D(src, dst, s.flags);
    EXPECT_EQ(vekGetErrStatus(), 0);
    std::vector<double> want = imageOfPacked(p, s.W, s.H, signOf(s.flags));
    for (double& v : want) v *= scaleOf(s.flags, s.W, s.H);
    expectNear(dst, want, s.W, s.H);
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(Sizes, FftDirect, ::testing::ValuesIn(kSizes));

// ---- Channels ----------------------------------------------------------------

// A 5 x 4 region at (2, 1) of 8 x 6 images: the walked channels (the channel
// of interest, the alpha channel too, or all but the alpha channel) are
// transformed; every other element of the destination keeps its value.
struct Channels {
    int nChannels, alpha, coi, order;
};

void PrintTo(const Channels& c, std::ostream* os)
{
    *os << c.nChannels << " channels, alpha " << c.alpha << ", coi " << c.coi
        << (c.order == P ? ", pixel" : ", plane");
}

const Channels kChannels[] = {
    {3, 0, 2, P}, {4, 4, 4, P}, {4, 4, 0, L}, {3, 0, 0, P},
};

class FftChannels : public VekTest, public ::testing::WithParamInterface<Channels> {};

TEST_P(FftChannels, OnlyWalkedChannelsOfTheRegion)
{
    const Channels& l = GetParam();
    const int W = 5, H = 4, X = 2, Y = 1, kOutside = -7;
    VekImage* src = image(l.nChannels, l.alpha, U8, l.order, TL, 8, 8, 6);
    VekImage* dst = image(l.nChannels, l.alpha, F32, l.order, TL, 8, 8, 6);
    fill(src);
    for (int c = 0; c < l.nChannels; c++)
        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 8; x++) put(dst, x, y, c, kOutside);
    src->roi = vekCreateROI(l.coi, X, Y, W, H);
    dst->roi = vekCreateROI(l.coi, X, Y, W, H);
    vekRealFft2D(src, dst, VEK_FFT_Forw);
    EXPECT_EQ(vekGetErrStatus(), 0);
    for (int c = 0; c < l.nChannels; c++) {
        bool walked = l.coi ? c == l.coi - 1 : c != l.alpha - 1;
        std::vector<double> x(W * H);
        for (int y = 0; y < H; y++)
            for (int i = 0; i < W; i++) x[y * W + i] = get(src, X + i, Y + y, c);
        std::vector<double> want = packedDft(x, W, H, -1);
        for (int y = 0; y < 6; y++)
            for (int i = 0; i < 8; i++) {
                bool inside = i >= X && i < X + W && y >= Y && y < Y + H;
                double v = inside && walked ? want[(y - Y) * W + i - X] : kOutside;
                ASSERT_NEAR(get(dst, i, y, c), v, 1e-3) << "channel " << c << " at " << i << ","
                                                        << y;
            }
    }
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(Layouts, FftChannels, ::testing::ValuesIn(kChannels));

// ---- Integer results ---------------------------------------------------------

// Worked by hand: the scaled inverse of (1, 2, 2) has the DC term 5 / 3, which
// rounds to 2 (truncation would give 1), and the other terms -1/3 +- 0i;
// the forward spectrum of a 2 x 2 image of 65535 has the DC term 262140,
// which a 16s spectrum holds as 32767.
struct Rounding {
    const char* name;
    int srcDepth, dstDepth, W, H, flags;
    std::vector<double> in, out;
};

void PrintTo(const Rounding& r, std::ostream* os) { *os << r.name; }

const Rounding kRounding[] = {
    {"rounds to nearest", U8, S16, 3, 1, VEK_FFT_Inv, {1, 2, 2}, {2, 0, 0}},
    {"saturates", U16, S16, 2, 2, VEK_FFT_Forw, {65535, 65535, 65535, 65535}, {32767, 0, 0, 0}},
    {"back to 8u", S32, U8, 3, 1, VEK_FFT_Inv, {600, 30, 0}, {220, 190, 190}},
};

class FftInteger : public VekTest, public ::testing::WithParamInterface<Rounding> {};

TEST_P(FftInteger, RoundedAndSaturated)
{
    const Rounding& r = GetParam();
    VekImage* src = plane(r.srcDepth, r.W, r.H, r.in);
    VekImage* dst = plane(r.dstDepth, r.W, r.H, std::vector<double>(r.W * r.H, 0));
    if (r.srcDepth == S32) vekCcsFft2D(src, dst, r.flags);
    else vekRealFft2D(src, dst, r.flags);
    EXPECT_EQ(vekGetErrStatus(), 0);
    for (int i = 0; i < r.W * r.H; i++) EXPECT_EQ(get(dst, i % r.W, i / r.W), r.out[i]) << i;
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(Cases, FftInteger, ::testing::ValuesIn(kRounding));

// ---- Refusals and Free ------------------------------------------------------

struct Refusal {
    const char* name;
    int flags;
    int srcDepth, dstDepth;
    int srcChannels, dstChannels;
    bool mask;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

const Refusal kRefusals[] = {
    {"no direction", 0, U8, F32, 1, 1, false},
    {"both directions", 3, U8, F32, 1, 1, false},
    {"both cores", 0x31, U8, F32, 1, 1, false},
    {"cores without direction", 0x30, U8, F32, 1, 1, false},
    {"1u source", 1, U1, F32, 1, 1, false},
    {"1u destination", 1, U8, U1, 1, 1, false},
    {"channel counts differ", 1, U8, F32, 1, 3, false},
    {"masked source", 1, U8, F32, 1, 1, true},
};

class FftRefused : public VekTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(FftRefused, NegativeStatusAndNothingWritten)
{
    const Refusal& r = GetParam();
    for (int fn = 0; fn < 2; fn++) {
        VekImage* src = image(r.srcChannels, 0, r.srcDepth, L, TL, 8, 8, 8);
        VekImage* dst = image(r.dstChannels, 0, r.dstDepth, L, TL, 8, 8, 8);
        VekImage* mask = nullptr;
        if (r.mask) {
            mask = image(1, 0, U1, L, TL, 8, 8, 8);
            for (int y = 0; y < 8; y++)
                for (int x = 0; x < 8; x++) put(mask, x, y, 0, 1);
            src->maskROI = mask;
        }
        fill(src);
        fill(dst);
        VekImage* before = vekCloneImage(dst);
        vekSetErrStatus(0);
        if (fn == 0) vekRealFft2D(src, dst, r.flags);
        else vekCcsFft2D(src, dst, r.flags);
        EXPECT_LT(vekGetErrStatus(), 0) << (fn ? "vekCcsFft2D" : "vekRealFft2D");
        EXPECT_EQ(0, std::memcmp(before->imageData, dst->imageData, dst->imageSize));
        src->maskROI = nullptr;
        release({src, dst, before, mask});
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, FftRefused, ::testing::ValuesIn(kRefusals));

int reports;
int countReport(int, const char*, const char*, const char*, int)
{
    reports++;
    return 0;
}

// Free releases the kept tables and nothing else: null images, no report, the
// status as it was; later transforms still work.
TEST_F(VekTest, FreeIgnoresItsArgumentsAndKeepsTheStatus)
{
    std::vector<double> x = {1, 2, 3, 4, 5, 6};
    VekImage* src = plane(U8, 3, 2, x);
    VekImage* dst = plane(F32, 3, 2, std::vector<double>(6, 0));
    vekRealFft2D(src, dst, VEK_FFT_Forw);
    vekRedirectError(countReport);
    reports = 0;
    vekSetErrStatus(-5);
    vekRealFft2D(nullptr, nullptr, VEK_FFT_Free);
    vekCcsFft2D(nullptr, nullptr, VEK_FFT_Free | VEK_FFT_Inv | VEK_FFT_Forw);
    EXPECT_EQ(vekGetErrStatus(), -5);
    EXPECT_EQ(reports, 0);
    vekSetErrStatus(0);
    vekRedirectError(vekNulDevReport);
    vekRealFft2D(src, dst, VEK_FFT_Forw);
    EXPECT_EQ(vekGetErrStatus(), 0);
    expectNear(dst, packedDft(x, 3, 2, -1), 3, 2);
    release({src, dst});
}

// ---- Every length of the fast transform --------------------------------------

// The lengths the mixed radices (2, 3, 4, 5) and the chirp transform for
// other factors meet: every length to 40 and a few large ones, as rows of
// a real image (n x 3, the rows two to a transform and one alone) and as
// columns (3 x n).  A 2-D transform of 1000 x 1000 against direct sums
// would be too slow for an unoptimised build.
std::vector<int> fastLengths()
{
    std::vector<int> n;
    for (int i = 1; i <= 40; i++) n.push_back(i);
    for (int i : {64, 100, 128, 1000}) n.push_back(i);
    return n;
}

class FftLengths : public VekTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

// Both kernels of the real transform against the direct sums; the packed
// inverse against them too up to 40, and beyond as the inverse of the
// forward transform.
TEST_P(FftLengths, FastTransformMatchesDirectSums)
{
    const int n = std::get<0>(GetParam());
    const bool rows = std::get<1>(GetParam());
    const int W = rows ? n : 3, H = rows ? 3 : n;
    std::vector<double> x = values(W * H, 65535, false, 5 + n);
    VekImage* src = plane(U16, W, H, x);
    VekImage* spectrum = plane(F32, W, H, std::vector<double>(W * H, 0));
    VekImage* back = plane(F32, W, H, std::vector<double>(W * H, 0));
    for (int flags : {VEK_FFT_Forw, VEK_FFT_Inv | VEK_FFT_NoScale}) {
        if (n > 40 && flags != VEK_FFT_Forw) continue;
        vekRealFft2D(src, spectrum, flags);
        EXPECT_EQ(vekGetErrStatus(), 0);
        expectNear(spectrum, packedDft(x, W, H, signOf(flags)), W, H);
    }
    // spectrum holds the forward spectrum.
    std::vector<double> p(W * H);
    for (int i = 0; i < W * H; i++) p[i] = get(spectrum, i % W, i / W);
    vekCcsFft2D(spectrum, back, VEK_FFT_Inv);
    EXPECT_EQ(vekGetErrStatus(), 0);
    if (n <= 40) {
        std::vector<double> want = imageOfPacked(p, W, H, 1);
        for (double& v : want) v /= W * H;
        expectNear(back, want, W, H);
    } else {
        expectNear(back, x, W, H);
    }
    release({src, spectrum, back});
}

INSTANTIATE_TEST_SUITE_P(Lengths, FftLengths,
                         ::testing::Combine(::testing::ValuesIn(fastLengths()),
                                            ::testing::Bool()));

// 32f results are the same bits whatever the layout: a 36 x 30 plane alone,
// as the channel of interest of a pixel-order image at an ROI offset, and
// through tiles.
TEST_F(VekTest, FastTransformSameBitsInEveryLayout)
{
    const int W = 36, H = 30;
    std::vector<double> x = values(W * H, 255, false, 3);
    for (int fn = 0; fn < 2; fn++) {
        auto call = [&](const VekImage* a, VekImage* b) {
            if (fn == 0) vekRealFft2D(a, b, VEK_FFT_Forw);
            else vekCcsFft2D(a, b, VEK_FFT_Inv);
        };
        VekImage* src = plane(fn == 0 ? U8 : F32, W, H, x);
        VekImage* dst = plane(F32, W, H, std::vector<double>(W * H, 0));
        call(src, dst);

        VekImage* src3 = image(3, 0, src->depth, P, TL, 8, W + 5, H + 4);
        VekImage* dst3 = image(3, 0, F32, P, TL, 8, W + 5, H + 4);
        for (int y = 0; y < H; y++)
            for (int i = 0; i < W; i++) put(src3, i + 3, y + 2, 1, x[y * W + i]);
        VekROI roi = {2, 3, 2, W, H};
        src3->roi = dst3->roi = &roi;
        call(src3, dst3);
        src3->roi = dst3->roi = nullptr;

        VekImage* tiledOut = plane(F32, W, H, std::vector<double>(W * H, 0));
        {
            TileStore ts(src, 8, 8), td(tiledOut, 16, 8);
            call(ts.tiled(), td.tiled());
            td.flush();
        }
        EXPECT_EQ(vekGetErrStatus(), 0);
        for (int y = 0; y < H; y++)
            for (int i = 0; i < W; i++) {
                ASSERT_EQ(get(dst, i, y), get(dst3, i + 3, y + 2, 1)) << fn << " at " << i << "," << y;
                ASSERT_EQ(get(dst, i, y), get(tiledOut, i, y)) << fn << " at " << i << "," << y;
            }
        release({src, dst, src3, dst3, tiledOut});
    }
}

} // namespace

}  // namespace vek_fft_test
