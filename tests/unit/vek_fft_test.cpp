// The real 2-D Fourier transforms against a direct DFT written here, at
// sizes of every parity the suite's own tests never use, with 32F spectra;
// the channels they walk, integer rounding and saturation, the calls they
// refuse and the Free flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <ostream>
#include <vector>

#include "vek_testimg.h"

using namespace testimg;

namespace {

typedef std::complex<double> Cx;
const double kTwoPi = 6.283185307179586476925;

// Values that differ from element to element, from a small congruential
// generator: image values in 0 .. top, spectrum values in -top .. top.
std::vector<double> values(int n, double top, bool sign, unsigned seed)
{
    std::vector<double> v(n);
    for (int i = 0; i < n; i++) {
        seed = seed * 1103515245u + 12345u;
        double u = ((seed >> 8) & 0xFFFF) / 65535.0;
        v[i] = std::floor(sign ? (2 * u - 1) * top : u * top);
    }
    return v;
}

// F(m, k) = sum over r, c of x(r, c) e^(sign 2 pi i (rm / H + ck / W)).
Cx dftAt(const std::vector<double>& x, int W, int H, int sign, int m, int k)
{
    Cx sum = 0;
    for (int r = 0; r < H; r++)
        for (int c = 0; c < W; c++) {
            double turn = (double)((r * m) % H) / H + (double)((c * k) % W) / W;
            sum += x[r * W + c] * std::polar(1.0, sign * kTwoPi * turn);
        }
    return sum;
}

// The packed layout of the spectrum of x (row by row, W x H).
std::vector<double> packedDft(const std::vector<double>& x, int W, int H, int sign)
{
    std::vector<double> p(W * H);
    for (int k = 0; k <= W / 2; k++) {
        if (k == 0 || 2 * k == W) {
            int col = k == 0 ? 0 : W - 1;
            p[col] = dftAt(x, W, H, sign, 0, k).real();
            for (int j = 1; 2 * j < H; j++) {
                Cx z = dftAt(x, W, H, sign, j, k);
                p[(2 * j - 1) * W + col] = z.real();
                p[2 * j * W + col] = z.imag();
            }
            if (H % 2 == 0 && H > 1) p[(H - 1) * W + col] = dftAt(x, W, H, sign, H / 2, k).real();
            continue;
        }
        for (int m = 0; m < H; m++) {
            Cx z = dftAt(x, W, H, sign, m, k);
            p[m * W + 2 * k - 1] = z.real();
            p[m * W + 2 * k] = z.imag();
        }
    }
    return p;
}

// F(m, k) of the conjugate-symmetric spectrum a packed array stands for.
Cx unpacked(const std::vector<double>& p, int W, int H, int m, int k)
{
    if (k > W / 2) return std::conj(unpacked(p, W, H, (H - m) % H, W - k));
    if (k != 0 && 2 * k != W) return Cx(p[m * W + 2 * k - 1], p[m * W + 2 * k]);
    int col = k == 0 ? 0 : W - 1;
    if (m == 0) return p[col];
    if (2 * m == H) return p[(H - 1) * W + col];
    if (2 * m > H) return std::conj(unpacked(p, W, H, H - m, k));
    return Cx(p[(2 * m - 1) * W + col], p[2 * m * W + col]);
}

// The real image of a packed spectrum, kernel sign, unscaled.
std::vector<double> imageOfPacked(const std::vector<double>& p, int W, int H, int sign)
{
    std::vector<double> x(W * H);
    for (int r = 0; r < H; r++)
        for (int c = 0; c < W; c++) {
            Cx sum = 0;
            for (int m = 0; m < H; m++)
                for (int k = 0; k < W; k++) {
                    double turn = (double)((r * m) % H) / H + (double)((c * k) % W) / W;
                    sum += unpacked(p, W, H, m, k) * std::polar(1.0, sign * kTwoPi * turn);
                }
            x[r * W + c] = sum.real();
        }
    return x;
}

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

// Within 1e-3 of the largest expected value (the DC term of a forward
// spectrum of a positive image).
void expectNear(const VekImage* img, const std::vector<double>& want, int W, int H)
{
    double top = 0;
    for (double v : want) top = std::max(top, std::fabs(v));
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            ASSERT_NEAR(get(img, x, y), want[y * W + x], 1e-3 * top) << "at " << x << "," << y;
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

} // namespace
