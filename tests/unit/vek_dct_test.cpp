// The two-dimensional DCT of libvek: the 8x8 16s inverse by the procedure
// of IEEE Std 1180-1990, values against the transform's definition across
// sizes, depths, orders and ROIs, rounding and saturation, channels, and
// the refused calls.
#include "vek_testimg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

namespace vek_dct_test {

namespace {

using namespace testimg;

class VekDct : public VekTest {};

// ---- IEEE Std 1180-1990 ----------------------------------------------------

// The standard's generator: an integer in L..H, state kept by the caller.
int standardRandom(uint32_t& state, int L, int H)
{
    state = state * 1103515245u + 12345u;
    int32_t i = (int32_t)(state & 0x7ffffffeu);
    double x = (double)i / 2147483647.0 * (H - L + 1);
    return (int)x + L;
}

// c[u][x] = C(u)/2 cos((2x+1) u pi / 16), C(0) = 1/sqrt 2, C(u) = 1.
struct Cosines {
    double c[8][8];
    Cosines()
    {
        for (int u = 0; u < 8; u++)
            for (int x = 0; x < 8; x++)
                c[u][x] = (u == 0 ? std::sqrt(0.5) : 1.0) / 2
                          * std::cos((2 * x + 1) * u * 3.14159265358979323846 / 16);
    }
};

int nearest(double v)
{
    return (int)(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

int clip(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// The double-precision transforms of the standard, rounded to integers.
void forward8(const Cosines& k, const int in[64], int out[64])
{
    for (int u = 0; u < 8; u++)
        for (int v = 0; v < 8; v++) {
            double s = 0;
            for (int x = 0; x < 8; x++)
                for (int y = 0; y < 8; y++) s += k.c[u][x] * k.c[v][y] * in[x * 8 + y];
            out[u * 8 + v] = nearest(s);
        }
}

void inverse8(const Cosines& k, const int in[64], int out[64])
{
    for (int x = 0; x < 8; x++)
        for (int y = 0; y < 8; y++) {
            double s = 0;
            for (int u = 0; u < 8; u++)
                for (int v = 0; v < 8; v++) s += k.c[u][x] * k.c[v][y] * in[u * 8 + v];
            out[x * 8 + y] = nearest(s);
        }
}

// The library's 8x8 16s inverse, block rows in memory order.
class LibraryIdct {
public:
    LibraryIdct()
    {
        src = image(1, 0, S16, L, BL, 4, 8, 8);
        dst = image(1, 0, S16, L, BL, 4, 8, 8);
    }
    ~LibraryIdct() { release({src, dst}); }
    void run(const int in[64], int out[64])
    {
        for (int i = 0; i < 64; i++) put(src, i % 8, i / 8, 0, in[i]);
        vekDCT2D(src, dst, VEK_DCT_Inverse);
        for (int i = 0; i < 64; i++) out[i] = (int)get(dst, i % 8, i / 8, 0);
    }
    VekImage* src;
    VekImage* dst;
};

struct IeeeCase {
    const char* name;
    int L, H, sign;
};

void PrintTo(const IeeeCase& k, std::ostream* os)
{
    *os << k.name << " L " << k.L << " H " << k.H << " sign " << k.sign;
}

class VekDctIeee1180 : public VekDct, public ::testing::WithParamInterface<IeeeCase> {};

// 10000 blocks of one input condition: the five limits of the standard.
TEST_P(VekDctIeee1180, InverseMeetsTheLimits)
{
    const IeeeCase& k = GetParam();
    const int blocks = 10000;
    Cosines cos8;
    LibraryIdct lib;
    uint32_t state = 1;
    int64_t sumErr[64] = {0}, sumSq[64] = {0};
    int peak = 0;
    for (int b = 0; b < blocks; b++) {
        int block[64], coef[64], ref[64], test[64];
        for (int i = 0; i < 64; i++) block[i] = standardRandom(state, k.L, k.H) * k.sign;
        forward8(cos8, block, coef);
        for (int i = 0; i < 64; i++) coef[i] = clip(coef[i], -2048, 2047);
        inverse8(cos8, coef, ref);
        lib.run(coef, test);
        for (int i = 0; i < 64; i++) {
            int e = clip(test[i], -256, 255) - clip(ref[i], -256, 255);
            sumErr[i] += e;
            sumSq[i] += e * e;
            peak = std::max(peak, std::abs(e));
        }
    }
    ASSERT_EQ(0, vekGetErrStatus());
    double worstPmse = 0, worstPme = 0, allSq = 0, allErr = 0;
    for (int i = 0; i < 64; i++) {
        worstPmse = std::max(worstPmse, (double)sumSq[i] / blocks);
        worstPme = std::max(worstPme, std::fabs((double)sumErr[i] / blocks));
        allSq += (double)sumSq[i];
        allErr += (double)sumErr[i];
    }
    EXPECT_LE(peak, 1);
    EXPECT_LE(worstPmse, 0.06);
    EXPECT_LE(allSq / (blocks * 64.0), 0.02);
    EXPECT_LE(worstPme, 0.015);
    EXPECT_LE(std::fabs(allErr / (blocks * 64.0)), 0.0015);
}

INSTANTIATE_TEST_SUITE_P(Conditions, VekDctIeee1180,
                         ::testing::Values(IeeeCase{"From256", -256, 255, 1},
                                           IeeeCase{"From256Negated", -256, 255, -1},
                                           IeeeCase{"From5", -5, 5, 1},
                                           IeeeCase{"From5Negated", -5, 5, -1},
                                           IeeeCase{"From300", -300, 300, 1},
                                           IeeeCase{"From300Negated", -300, 300, -1}),
                         [](const ::testing::TestParamInfo<IeeeCase>& info) {
                             return info.param.name;
                         });

TEST_F(VekDct, InverseOfZeroBlockIsZero)
{
    LibraryIdct lib;
    int zero[64] = {0}, out[64];
    for (int i = 0; i < 64; i++) out[i] = 99;
    lib.run(zero, out);
    for (int i = 0; i < 64; i++) EXPECT_EQ(0, out[i]) << "position " << i;
}

// ---- Values against the definition ------------------------------------------

// The orthonormal transform of an h x w block straight from its definition.
std::vector<double> definition(const std::vector<double>& f, int h, int w, bool forward)
{
    const double pi = 3.14159265358979323846;
    auto a = [](int u, int n) { return u == 0 ? std::sqrt(1.0 / n) : std::sqrt(2.0 / n); };
    std::vector<double> out((size_t)h * w);
    for (int p = 0; p < h; p++)
        for (int q = 0; q < w; q++) {
            double s = 0;
            for (int r = 0; r < h; r++)
                for (int t = 0; t < w; t++) {
                    // forward: (p, q) frequency, (r, t) place; inverse the reverse
                    int u = forward ? p : r, v = forward ? q : t, x = forward ? r : p,
                        y = forward ? t : q;
                    s += a(u, h) * a(v, w) * std::cos((2 * x + 1) * u * pi / (2 * h))
                         * std::cos((2 * y + 1) * v * pi / (2 * w)) * f[(size_t)r * w + t];
                }
            out[(size_t)p * w + q] = s;
        }
    return out;
}

double saturated(double v, int depth)
{
    double lo = 0, hi = 0;
    if (!depthLimits(depth, &lo, &hi)) return (float)v;
    double r = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    return r < lo ? lo : r > hi ? hi : r;
}

struct ValueCase {
    const char* name;
    int srcDepth, dstDepth, order, origin, nChannels, alpha;
    int width, height;
    VekROI roi;      // width 0: no ROI
    bool forward;
};

void PrintTo(const ValueCase& k, std::ostream* os)
{
    *os << k.name << " srcDepth " << k.srcDepth << " dstDepth " << k.dstDepth << " order "
        << k.order << " origin " << k.origin << " nChannels " << k.nChannels << " alpha "
        << k.alpha << " width " << k.width << " height " << k.height << " roi " << k.roi.coi
        << ":" << k.roi.xOffset << "," << k.roi.yOffset << " " << k.roi.width << "x"
        << k.roi.height << " forward " << k.forward;
}

class VekDctValues : public VekDct, public ::testing::WithParamInterface<ValueCase> {};

// Every walked channel of the block equals the definition, rounded to
// nearest and saturated (32f within float rounding); everything outside
// the block, and the alpha channel, keeps its value; the source is left
// as it was.
TEST_P(VekDctValues, MatchTheDefinition)
{
    const ValueCase& k = GetParam();
    VekImage* src = image(k.nChannels, k.alpha, k.srcDepth, k.order, k.origin, 4, k.width, k.height);
    VekImage* dst = image(k.nChannels, k.alpha, k.dstDepth, k.order, k.origin, 4, k.width, k.height);
    VekImage* before = image(k.nChannels, k.alpha, k.srcDepth, k.order, k.origin, 4, k.width, k.height);
    ASSERT_TRUE(src && dst && before);
    VekROI roi = k.roi;
    bool hasRoi = roi.width > 0;
    if (hasRoi) src->roi = dst->roi = &roi;
    // Small signed values around zero, so that negative coefficients occur.
    for (int c = 0; c < k.nChannels; c++)
        for (int y = 0; y < k.height; y++)
            for (int x = 0; x < k.width; x++) {
                double v = ((x * 7 + y * 11 + c * 5) % 23) - (k.srcDepth == U8 || k.srcDepth == U16 ? 0 : 11);
                if (k.srcDepth == F32) v += 0.25;
                put(src, x, y, c, v);
                put(before, x, y, c, v);
                put(dst, x, y, c, 7);
            }
    vekDCT2D(src, dst, k.forward ? VEK_DCT_Forward : VEK_DCT_Inverse);
    EXPECT_EQ(0, vekGetErrStatus());
    src->roi = dst->roi = nullptr;

    int x0 = hasRoi ? roi.xOffset : 0, y0 = hasRoi ? roi.yOffset : 0;
    int w = hasRoi ? roi.width : k.width, h = hasRoi ? roi.height : k.height;
    for (int c = 0; c < k.nChannels; c++) {
        bool walked = hasRoi && roi.coi > 0 ? c == roi.coi - 1 : c + 1 != k.alpha;
        std::vector<double> f((size_t)w * h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) f[(size_t)y * w + x] = get(before, x0 + x, y0 + y, c);
        std::vector<double> F = definition(f, h, w, k.forward);
        for (int y = 0; y < k.height; y++)
            for (int x = 0; x < k.width; x++) {
                ASSERT_EQ(get(before, x, y, c), get(src, x, y, c)) << "source changed";
                bool inside = walked && x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
                double got = get(dst, x, y, c);
                if (!inside) {
                    ASSERT_EQ(7, got) << "x " << x << " y " << y << " c " << c;
                    continue;
                }
                double want = saturated(F[(size_t)(y - y0) * w + (x - x0)], k.dstDepth);
                if (k.dstDepth == F32)
                    ASSERT_NEAR(want, got, 1e-4 + 1e-6 * std::fabs(want))
                        << "x " << x << " y " << y << " c " << c;
                else
                    ASSERT_EQ(want, got) << "x " << x << " y " << y << " c " << c;
            }
    }
    release({src, dst, before});
}

const VekROI kNoRoi = {0, 0, 0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Cases, VekDctValues,
    ::testing::Values(
        ValueCase{"OneByOne", S16, S16, L, TL, 1, 0, 1, 1, kNoRoi, true},
        ValueCase{"OneRow", S16, S32, L, TL, 1, 0, 9, 1, kNoRoi, true},
        ValueCase{"OneColumnInverse", S16, S16, P, TL, 1, 0, 1, 6, kNoRoi, false},
        ValueCase{"Odd7x5", U8, S16, P, TL, 3, 0, 7, 5, kNoRoi, true},
        ValueCase{"Into16uClampsNegatives", S16, U16, L, TL, 1, 0, 8, 8, kNoRoi, true},
        ValueCase{"Into8uInverse", S16, U8, P, TL, 1, 0, 8, 4, kNoRoi, false},
        ValueCase{"Into8s", S32, S8, L, BL, 2, 0, 5, 6, kNoRoi, true},
        ValueCase{"IntegerTo32f", S8, F32, P, TL, 3, 0, 6, 6, kNoRoi, true},
        ValueCase{"F32ToInteger", F32, S16, L, TL, 1, 0, 6, 5, kNoRoi, false},
        ValueCase{"F32To32f", F32, F32, P, BL, 2, 0, 9, 4, kNoRoi, false},
        ValueCase{"AlphaKept", U16, S16, P, TL, 4, 4, 6, 5, kNoRoi, true},
        ValueCase{"RoiAtOffset", S16, S16, L, TL, 3, 3, 12, 10, VekROI{0, 3, 2, 5, 6}, true},
        ValueCase{"RoiChannelOfInterest", S16, U16, P, TL, 3, 0, 10, 9, VekROI{2, 4, 1, 4, 7}, false},
        ValueCase{"RoiSelectsAlpha", S16, S16, P, TL, 2, 2, 8, 8, VekROI{2, 0, 0, 8, 8}, true}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return info.param.name; });

// Source and destination ROIs at different places: the block of the source
// ROI lands at the destination ROI's offset, nothing else is written.
TEST_F(VekDct, RoisAtDifferentPlaces)
{
    VekImage* src = image(1, S16, 9, 8);
    VekImage* dst = image(1, S16, 10, 7);
    fill(src);
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 10; x++) put(dst, x, y, 0, 7);
    VekROI rs = {0, 1, 3, 5, 4}, rd = {0, 4, 1, 6, 5};
    src->roi = &rs;
    dst->roi = &rd;
    vekDCT2D(src, dst, VEK_DCT_Forward);
    EXPECT_EQ(0, vekGetErrStatus());
    src->roi = dst->roi = nullptr;
    const int w = 5, h = 4;
    std::vector<double> f((size_t)w * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) f[(size_t)y * w + x] = get(src, 1 + x, 3 + y);
    const std::vector<double> F = definition(f, h, w, true);
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 10; x++) {
            const bool inside = x >= 4 && x < 4 + w && y >= 1 && y < 1 + h;
            const double want = inside ? saturated(F[(size_t)(y - 1) * w + (x - 4)], S16) : 7;
            EXPECT_EQ(want, get(dst, x, y)) << "x " << x << " y " << y;
        }
    release({src, dst});
}

// 32s to 32s inverse at large and small magnitudes: every output is the
// double-precision sum of the definition rounded to nearest and saturated.
struct Wide32sCase {
    const char* name;
    int width, height;
    double peak;   // the largest output magnitude the coefficients aim at
};

void PrintTo(const Wide32sCase& k, std::ostream* os)
{
    *os << k.name << " width " << k.width << " height " << k.height << " peak " << k.peak;
}

class VekDctWide32s : public VekDct, public ::testing::WithParamInterface<Wide32sCase> {};

TEST_P(VekDctWide32s, InverseRoundsLikeTheDefinition)
{
    const Wide32sCase& k = GetParam();
    const int w = k.width, h = k.height;
    VekImage* src = image(1, S32, w, h);
    VekImage* dst = image(1, S32, w, h);
    uint32_t state = 12345;
    for (int block = 0; block < 20; block++) {
        // Random coefficients, scaled so the largest output comes near the
        // peak (some beyond it, which saturate).
        std::vector<double> c((size_t)w * h);
        for (double& v : c) v = standardRandom(state, -1000000, 1000000);
        double top = 0;
        for (double v : definition(c, h, w, false)) top = std::max(top, std::fabs(v));
        const double scale = top > 0 ? k.peak / top : 1;
        for (size_t i = 0; i < c.size(); i++) {
            c[i] = std::round(c[i] * scale * (1 + 0.02 * (block % 3)));
            c[i] = std::min(std::max(c[i], -2147483648.0), 2147483647.0);
            put(src, (int)(i % w), (int)(i / w), 0, c[i]);
        }
        vekDCT2D(src, dst, VEK_DCT_Inverse);
        ASSERT_EQ(0, vekGetErrStatus());
        const std::vector<double> f = definition(c, h, w, false);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const double v = f[(size_t)y * w + x];
                // A sum within rounding noise of a half could go either way.
                if (std::fabs(std::fabs(v - std::trunc(v)) - 0.5) < 1e-5) continue;
                ASSERT_EQ(saturated(v, S32), get(dst, x, y))
                    << "block " << block << " x " << x << " y " << y << " sum " << v;
            }
    }
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VekDctWide32s,
    ::testing::Values(Wide32sCase{"OneByOneLarge", 1, 1, 2147480000.0},
                      Wide32sCase{"Whole8x8Large", 8, 8, 2147000000.0},
                      Wide32sCase{"Whole8x8Mid", 8, 8, 3e8},
                      Wide32sCase{"Odd5x3Large", 5, 3, 2147000000.0},
                      Wide32sCase{"Odd2x7Large", 2, 7, 1.9e9},
                      Wide32sCase{"Whole8x8NearZero", 8, 8, 40.0},
                      Wide32sCase{"Odd5x3NearZero", 5, 3, 12.0}),
    [](const ::testing::TestParamInfo<Wide32sCase>& info) { return info.param.name; });

// Halves are rounded away from zero and nothing is truncated: [1, 2] gives
// 3/sqrt 2 = 2.12 -> 2 and -1/sqrt 2 = -0.71 -> -1; [1, 1, 1, 1] gives 2.
TEST_F(VekDct, IntegerResultsAreRoundedToNearest)
{
    struct Row {
        int w;
        int in[4];
        int out[4];
    } rows[] = {
        {2, {1, 2}, {2, -1}},
        {2, {-1, -2}, {-2, 1}},
        {4, {1, 1, 1, 1}, {2, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        VekImage* src = image(1, S16, r.w, 1);
        VekImage* dst = image(1, S16, r.w, 1);
        for (int x = 0; x < r.w; x++) put(src, x, 0, 0, r.in[x]);
        vekDCT2D(src, dst, VEK_DCT_Forward);
        for (int x = 0; x < r.w; x++) EXPECT_EQ(r.out[x], get(dst, x, 0, 0)) << "x " << x;
        release({src, dst});
    }
}

// ---- Refused and ignored calls ----------------------------------------------

struct RefusedCase {
    const char* name;
    int srcKind, dstKind;   // 0 image, 1 null, 2 the source itself, 3 a 1u image
    int flags;
};

void PrintTo(const RefusedCase& k, std::ostream* os)
{
    *os << k.name << " srcKind " << k.srcKind << " dstKind " << k.dstKind << " flags "
        << k.flags;
}

class VekDctRefused : public VekDct, public ::testing::WithParamInterface<RefusedCase> {};

// A negative status through the handler, and nothing written.
TEST_P(VekDctRefused, LeavesTheDestination)
{
    const RefusedCase& k = GetParam();
    VekImage* a = image(1, U16, 15, 13, L);
    VekImage* b = image(1, U16, 15, 13, L);
    VekImage* bits = image(1, U1, 15, 13, L);
    fill(a);
    VekImage* pick[4] = {a, nullptr, a, bits};
    VekImage* src = pick[k.srcKind];
    VekImage* dst = k.dstKind == 0 ? b : pick[k.dstKind];
    vekDCT2D(src, dst, k.flags);
    EXPECT_LT(vekGetErrStatus(), 0);
    for (int y = 0; y < 13; y++)
        for (int x = 0; x < 15; x++) {
            ASSERT_EQ(0, get(b, x, y)) << "x " << x << " y " << y;
            ASSERT_EQ(pattern(U16, x, y, 0), get(a, x, y)) << "x " << x << " y " << y;
        }
    release({a, b, bits});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VekDctRefused,
    ::testing::Values(RefusedCase{"NullSource", 1, 0, VEK_DCT_Forward},
                      RefusedCase{"NullDestination", 0, 1, VEK_DCT_Forward},
                      RefusedCase{"NoDirection", 0, 0, 0},
                      RefusedCase{"BothDirections", 0, 0, 3},
                      RefusedCase{"BothDirectionsWithUseInpBuf", 0, 0, 0x13},
                      RefusedCase{"SameImage", 0, 2, VEK_DCT_Forward},
                      RefusedCase{"Source1u", 3, 0, VEK_DCT_Forward},
                      RefusedCase{"Destination1u", 0, 3, VEK_DCT_Inverse}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// Free ignores every other argument and leaves the status as it was; the
// transform works as before afterwards.
TEST_F(VekDct, FreeIgnoresTheOtherArguments)
{
    vekDCT2D(nullptr, nullptr, 0x1b);
    EXPECT_EQ(0, vekGetErrStatus());
    vekSetErrStatus(-5);
    vekDCT2D(nullptr, nullptr, VEK_DCT_Free);
    EXPECT_EQ(-5, vekGetErrStatus());
    vekSetErrStatus(0);
    VekImage* src = image(1, S16, 2, 1);
    VekImage* dst = image(1, S16, 2, 1);
    put(src, 0, 0, 0, 1);
    put(src, 1, 0, 0, 2);
    vekDCT2D(src, dst, VEK_DCT_Forward);
    vekDCT2D(src, dst, VEK_DCT_Free);
    vekDCT2D(src, dst, VEK_DCT_Forward | VEK_DCT_UseInpBuf);
    EXPECT_EQ(0, vekGetErrStatus());
    EXPECT_EQ(2, get(dst, 0, 0));
    EXPECT_EQ(-1, get(dst, 1, 0));
    release({src, dst});
}

// ---- The fast transform of 32f results ---------------------------------------

// The orthonormal transform of an h x w block by its separable definition,
// rows first, in double, the cosine angles reduced to whole turns: the
// direct reference for blocks too large for the four-fold sum above.
std::vector<double> separableDefinition(const std::vector<double>& f, int h, int w, bool forward)
{
    const double pi = 3.14159265358979323846;
    // K_n[u][x] * a(u), the angle (2x + 1) u pi / 2n taken modulo 2 pi.
    auto basis = [&](int n) {
        std::vector<double> k((size_t)n * n);
        for (int u = 0; u < n; u++)
            for (int x = 0; x < n; x++) {
                long turn = (long)(2 * x + 1) * u % (4L * n);
                k[(size_t)u * n + x] = (u == 0 ? std::sqrt(1.0 / n) : std::sqrt(2.0 / n))
                                       * std::cos(turn * pi / (2.0 * n));
            }
        return k;
    };
    const std::vector<double> kh = basis(h), kw = basis(w);
    auto m = [&](const std::vector<double>& k, int n, int i, int j) {
        return forward ? k[(size_t)i * n + j] : k[(size_t)j * n + i];
    };
    std::vector<double> t((size_t)h * w), out((size_t)h * w);
    for (int r = 0; r < h; r++)
        for (int q = 0; q < w; q++) {
            double s = 0;
            for (int j = 0; j < w; j++) s += m(kw, w, q, j) * f[(size_t)r * w + j];
            t[(size_t)r * w + q] = s;
        }
    for (int p = 0; p < h; p++)
        for (int q = 0; q < w; q++) {
            double s = 0;
            for (int j = 0; j < h; j++) s += m(kh, h, p, j) * t[(size_t)j * w + q];
            out[(size_t)p * w + q] = s;
        }
    return out;
}

// Values from a small congruential generator in -top .. top.
std::vector<double> dctValues(size_t n, double top, unsigned seed)
{
    std::vector<double> v(n);
    for (double& x : v) {
        seed = seed * 1103515245u + 12345u;
        x = std::floor((((seed >> 8) & 0xFFFF) / 65535.0 * 2 - 1) * top);
    }
    return v;
}

// The lengths the fast transform's complex transform meets (mixed radices
// 2, 3, 4, 5 and the chirp transform for other factors): every length to 40
// and a few large ones, along the rows (n x 17) and down the columns
// (17 x n) of a block larger than the matrix product keeps.
std::vector<int> dctLengths()
{
    std::vector<int> n;
    for (int i = 1; i <= 40; i++) n.push_back(i);
    for (int i : {64, 100, 128, 1000}) n.push_back(i);
    return n;
}

class VekDctLengths : public VekDct,
                      public ::testing::WithParamInterface<std::tuple<int, bool>> {};

// Forward and inverse against the separable definition, within float
// rounding of the largest value.
TEST_P(VekDctLengths, FastTransformMatchesTheDefinition)
{
    const int n = std::get<0>(GetParam());
    const bool rows = std::get<1>(GetParam());
    const int w = rows ? n : 17, h = rows ? 17 : n;
    VekImage* src = image(1, F32, w, h, L);
    VekImage* dst = image(1, F32, w, h, L);
    for (bool forward : {true, false}) {
        std::vector<double> f = dctValues((size_t)w * h, forward ? 255 : 1000, 9 + n);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) put(src, x, y, 0, f[(size_t)y * w + x]);
        vekDCT2D(src, dst, forward ? VEK_DCT_Forward : VEK_DCT_Inverse);
        EXPECT_EQ(0, vekGetErrStatus());
        std::vector<double> want = separableDefinition(f, h, w, forward);
        double top = 0;
        for (double v : want) top = std::max(top, std::fabs(v));
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                ASSERT_NEAR(want[(size_t)y * w + x], get(dst, x, y), 1e-6 * top)
                    << (forward ? "forward" : "inverse") << " x " << x << " y " << y;
    }
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(Lengths, VekDctLengths,
                         ::testing::Combine(::testing::ValuesIn(dctLengths()),
                                            ::testing::Bool()));

// 32f results are the same bits whatever the layout: a 36 x 30 block alone,
// as the channel of interest of a pixel-order image at an ROI offset, and
// through tiles.
TEST_F(VekDct, FastTransformSameBitsInEveryLayout)
{
    const int w = 36, h = 30;
    std::vector<double> f = dctValues((size_t)w * h, 255, 4);
    for (bool forward : {true, false}) {
        const int flags = forward ? VEK_DCT_Forward : VEK_DCT_Inverse;
        VekImage* src = image(1, F32, w, h, L);
        VekImage* dst = image(1, F32, w, h, L);
        VekImage* tiledOut = image(1, F32, w, h, L);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) put(src, x, y, 0, f[(size_t)y * w + x]);
        vekDCT2D(src, dst, flags);

        VekImage* src3 = image(3, 0, F32, P, TL, 8, w + 5, h + 4);
        VekImage* dst3 = image(3, 0, F32, P, TL, 8, w + 5, h + 4);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) put(src3, x + 3, y + 2, 1, f[(size_t)y * w + x]);
        VekROI roi = {2, 3, 2, w, h};
        src3->roi = dst3->roi = &roi;
        vekDCT2D(src3, dst3, flags);
        src3->roi = dst3->roi = nullptr;
        {
            TileStore ts(src, 8, 8), td(tiledOut, 16, 8);
            vekDCT2D(ts.tiled(), td.tiled(), flags);
            td.flush();
        }
        EXPECT_EQ(0, vekGetErrStatus());
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                ASSERT_EQ(get(dst, x, y), get(dst3, x + 3, y + 2, 1)) << "x " << x << " y " << y;
                ASSERT_EQ(get(dst, x, y), get(tiledOut, x, y)) << "x " << x << " y " << y;
            }
        release({src, dst, tiledOut, src3, dst3});
    }
}

} // namespace

}  // namespace vek_dct_test
