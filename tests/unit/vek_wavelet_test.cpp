// The wavelet functions of libvek: the named filters held to their
// definitions, the filter-bank rules of every fixed kernel, perfect
// reconstruction through vekWtDecompose and vekWtReconstruct, user kernels,
// vekWtFree, and refused calls that leave the kernel record as it was.
#include "vek_testimg.h"
#include "../../vek/src/filters/coiflets.h"

#include <cmath>
#include <ctime>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vek_wavelet_test {

namespace {

class VekWavelet : public VekQuietTest {};

struct Kind {
    int type, par1, par2;
};

// The fifty fixed kernels.
std::vector<Kind> allKinds()
{
    std::vector<Kind> k{{0, 0, 0}};
    for (int p = 1; p <= 10; p++) k.push_back({1, p, 0});
    for (int p = 1; p <= 7; p++) k.push_back({2, p, 0});
    for (int p = 1; p <= 5; p++) k.push_back({3, p, 0});
    k.push_back({4, 0, 0});
    for (int t = 5; t <= 6; t++) {
        for (int q = 1; q <= 5; q += 2) k.push_back({t, 1, q});
        for (int q = 2; q <= 8; q += 2) k.push_back({t, 2, q});
        for (int q = 1; q <= 9; q += 2) k.push_back({t, 3, q});
    }
    k.push_back({7, 0, 0});
    k.push_back({8, 0, 0});
    return k;
}

VekWtKernel fresh()
{
    VekWtKernel k;
    std::memset(&k, 0xFF, sizeof k);
    k.filtDecLow.taps = k.filtDecHigh.taps = k.filtRecLow.taps = k.filtRecHigh.taps = nullptr;
    return k;
}

const VekWtFilter& filt(const VekWtKernel& k, int i)
{
    const VekWtFilter* f[4] = {&k.filtDecLow, &k.filtDecHigh, &k.filtRecLow, &k.filtRecHigh};
    return *f[i];
}

double corr(const VekWtFilter& u, const VekWtFilter& v, int s)
{
    double sum = 0;
    for (int j = 0; j + 2 * s < u.length; j++) sum += (double)u.taps[j + 2 * s] * v.taps[j];
    return sum;
}

VekImage* gray(int depth, int w, int h)
{
    VekImage* img = vekCreateImageHeader(1, 0, depth, "GRAY", "G", 1, 0, 32, w, h, nullptr,
                                         nullptr, nullptr, nullptr);
    if (depth == VEK_DEPTH_32F) vekAllocateImageFP(img, 1, 0.0f);
    else vekAllocateImage(img, 1, 0);
    return img;
}

uint8_t& px(VekImage* img, int x, int y) { return ((uint8_t*)img->imageData)[y * img->widthStep + x]; }
float& pf(VekImage* img, int x, int y)
{
    return ((float*)(img->imageData + (size_t)y * img->widthStep))[x];
}

// Every fixed kernel: fields, lengths, offsets and the rules of its class.
TEST_F(VekWavelet, FixedKernelsKeepFilterBankRules)
{
    for (const Kind& kd : allKinds()) {
        SCOPED_TRACE(testing::Message() << kd.type << "," << kd.par1 << "," << kd.par2);
        VekWtKernel k = fresh();
        ASSERT_EQ(vekWtInit(kd.type, kd.par1, kd.par2, &k), 0);
        EXPECT_EQ(k.type, kd.type);
        EXPECT_EQ(k.par1, kd.par1);
        EXPECT_EQ(k.par2, kd.par2);
        const VekWtFilter &DL = k.filtDecLow, &DH = k.filtDecHigh, &RL = k.filtRecLow,
                          &RH = k.filtRecHigh;
        if (kd.type <= 4) {
            int n = DL.length;
            EXPECT_EQ(k.orth, 0);
            ASSERT_TRUE(n % 2 == 0 && DH.length == n && RL.length == n && RH.length == n);
            EXPECT_EQ(DL.offset + RL.offset + 1, n);
            EXPECT_EQ(DH.offset + RH.offset + 1, n);
            EXPECT_EQ(DL.offset % 2, DH.offset % 2);
            EXPECT_EQ(RL.offset % 2, RH.offset % 2);
            for (int i = 0; i < 4; i++)
                EXPECT_EQ(filt(k, i).symmetry, n > 2 ? 2 : (i & 1));
            EXPECT_NEAR(corr(DL, DL, 0), 0.5, 1e-6);
            for (int s = 1; s < n / 2; s++) EXPECT_NEAR(corr(DL, DL, s), 0, 1e-6);
            for (int s = 0; s < n / 2; s++) EXPECT_NEAR(corr(DL, DH, s), 0, 1e-6);
            for (int i = 0; i < n; i++) {
                EXPECT_NEAR(2 * DL.taps[i], RL.taps[n - 1 - i], 2e-6);
                EXPECT_NEAR(2 * DH.taps[i], RH.taps[n - 1 - i], 2e-6);
            }
        } else {
            EXPECT_EQ(k.orth, 1);
            ASSERT_EQ(DL.length, RH.length);
            ASSERT_EQ(DH.length, RL.length);
            for (int i = 0; i < DL.length; i++)
                EXPECT_NEAR(2 * std::fabs(DL.taps[i]), std::fabs(RH.taps[i]), 2e-6);
            for (int i = 0; i < DH.length; i++)
                EXPECT_NEAR(2 * std::fabs(DH.taps[i]), std::fabs(RL.taps[i]), 2e-6);
            bool coded = (kd.par1 & 1) || kd.type == 8;
            for (int i = 0; i < 4; i++) {
                const VekWtFilter& f = filt(k, i);
                EXPECT_EQ(f.symmetry, coded ? (i & 1) : 0);
                if (!coded) continue;
                double sign = (i & 1) ? -1 : 1;
                for (int j = 0; j < f.length; j++)
                    EXPECT_NEAR(f.taps[j], sign * f.taps[f.length - 1 - j], 1e-6);
            }
        }
        for (int i = 0; i < 4; i++) {
            EXPECT_GE(filt(k, i).offset, 0);
            EXPECT_LT(filt(k, i).offset, filt(k, i).length);
        }
        vekWtFree(&k);
    }
}

// The daublets have par1 vanishing moments in DH; haar and daublet 2 have
// their known taps divided by sqrt 2.
TEST_F(VekWavelet, DaubletsMeetTheirDefinition)
{
    for (int p = 1; p <= 10; p++) {
        SCOPED_TRACE(p);
        VekWtKernel k = fresh();
        ASSERT_EQ(vekWtInit(1, p, 0, &k), 0);
        ASSERT_EQ(k.filtDecHigh.length, 2 * p);
        for (int m = 0; m < p; m++) {
            double s = 0, norm = 0;
            for (int j = 0; j < 2 * p; j++) {
                s += std::pow((double)j, m) * k.filtDecHigh.taps[j];
                norm += std::pow((double)j, m) * std::fabs(k.filtDecHigh.taps[j]);
            }
            EXPECT_NEAR(s / norm, 0, 1e-6) << "moment " << m;
        }
        vekWtFree(&k);
    }
    const double r3 = std::sqrt(3.0);
    struct Row {
        int type, par1;
        std::vector<double> taps;
    } rows[] = {
        {0, 0, {0.5, 0.5}},
        {1, 1, {0.5, 0.5}},
        {1, 2, {(1 + r3) / 8, (3 + r3) / 8, (3 - r3) / 8, (1 - r3) / 8}},
    };
    for (const Row& r : rows) {
        VekWtKernel k = fresh();
        ASSERT_EQ(vekWtInit(r.type, r.par1, 0, &k), 0);
        ASSERT_EQ(k.filtDecLow.length, (int)r.taps.size());
        for (size_t j = 0; j < r.taps.size(); j++)
            EXPECT_NEAR(k.filtDecLow.taps[j], r.taps[j], 1e-6) << r.type << "," << r.par1;
        vekWtFree(&k);
    }
}

// The coiflets: 6 par1 taps, and DL's moments about its largest tap c
// vanish for 1 <= p < 2 par1 (c = 2 par1 in the library's order); the
// moments about 0 do not.
TEST_F(VekWavelet, CoifletsMeetTheirDefinition)
{
    for (int p = 1; p <= 5; p++) {
        SCOPED_TRACE(p);
        VekWtKernel k = fresh();
        ASSERT_EQ(vekWtInit(3, p, 0, &k), 0);
        const VekWtFilter& DL = k.filtDecLow;
        ASSERT_EQ(DL.length, 6 * p);
        int c = 0;
        for (int j = 1; j < DL.length; j++)
            if (std::fabs(DL.taps[j]) > std::fabs(DL.taps[c])) c = j;
        EXPECT_EQ(c, 2 * p);
        for (int m = 1; m < 2 * p; m++) {
            double s = 0, norm = 0, s0 = 0, norm0 = 0;
            for (int j = 0; j < DL.length; j++) {
                double t = std::pow((double)(j - c), m), t0 = std::pow((double)j, m);
                s += t * DL.taps[j];
                norm += std::fabs(t * DL.taps[j]);
                s0 += t0 * DL.taps[j];
                norm0 += std::fabs(t0 * DL.taps[j]);
            }
            EXPECT_NEAR(s / norm, 0, 1e-6) << "moment " << m;
            if (m == 1) {
                EXPECT_GT(std::fabs(s0 / norm0), 0.1);
            }
        }
        vekWtFree(&k);
    }
}

// The stored coiflet taps meet their defining conditions to 1e-9: sum
// sqrt 2, orthonormal to their shifts by two, and the wavelet's 2K and the
// scaling function's 2K - 1 moments about the centre tap c = 2K vanish
// (each moment divided by the sum of |k - c|^p).
TEST_F(VekWavelet, StoredCoifletTapsMeetTheirConditions)
{
    for (int K = 1; K <= 5; K++) {
        SCOPED_TRACE(K);
        const double* h = vkcoif::taps(K);
        ASSERT_NE(h, nullptr);
        const int n = 6 * K, c = 2 * K;
        double sum = 0;
        for (int k = 0; k < n; k++) sum += h[k];
        EXPECT_NEAR(sum, std::sqrt(2.0), 1e-9);
        for (int m = 0; m < 3 * K; m++) {
            double a = 0;
            for (int k = 0; k + 2 * m < n; k++) a += h[k] * h[k + 2 * m];
            EXPECT_NEAR(a, m == 0 ? 1.0 : 0.0, 1e-9) << "shift " << 2 * m;
        }
        for (int p = 0; p < 2 * K; p++) {
            double wavelet = 0, scaling = 0, scale = 0;
            for (int k = 0; k < n; k++) {
                const double t = std::pow((double)(k - c), p);
                wavelet += ((k & 1) ? -1 : 1) * t * h[k];
                scaling += t * h[k];
                scale += std::fabs(t);
            }
            EXPECT_NEAR(wavelet / scale, 0.0, 1e-9) << "wavelet moment " << p;
            if (p >= 1) {
                EXPECT_NEAR(scaling / scale, 0.0, 1e-9) << "scaling moment " << p;
            }
        }
    }
    EXPECT_EQ(vkcoif::taps(0), nullptr);
    EXPECT_EQ(vkcoif::taps(6), nullptr);
}

// The processor time of the calling thread in milliseconds: a set-up's
// cost, whatever else the machine runs meanwhile.
double waveletThreadMs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Setting up any fixed kernel is cheap: every type and order, each the
// first set-up of its kind in this process, under 10 ms of processor time.
TEST_F(VekWavelet, EveryInitIsFast)
{
    // Under a sanitizer (a sanitizer build, or CI's run of these tests
    // against the sanitized libvek) the times measure unoptimised,
    // instrumented code, not the library's speed.
    const bool timed = !testimg::underAddressSanitizer();
    for (const Kind& kind : allKinds()) {
        VekWtKernel k = fresh();
        const double start = waveletThreadMs();
        const int status = vekWtInit(kind.type, kind.par1, kind.par2, &k);
        const double ms = waveletThreadMs() - start;
        EXPECT_EQ(status, 0);
        if (timed) {
            EXPECT_LT(ms, 10.0) << "type " << kind.type << " orders " << kind.par1 << ", "
                                << kind.par2;
        }
        vekWtFree(&k);
    }
    if (!timed)
        GTEST_SKIP() << "set-up times under a sanitizer measure unoptimised, "
                        "instrumented code, not the library's speed";
}

// One level and back gives the source (within the 8-bit rounding), for
// every fixed kernel, on even and odd sizes.
TEST_F(VekWavelet, DecomposeThenReconstructGivesTheSource)
{
    struct Size {
        int w, h;
    } sizes[] = {{8, 6}, {34, 34}, {16, 2}};
    uint32_t s = 7;
    for (const Size& sz : sizes)
        for (const Kind& kd : allKinds()) {
            SCOPED_TRACE(testing::Message() << sz.w << "x" << sz.h << " " << kd.type << ","
                                            << kd.par1 << "," << kd.par2);
            VekImage* src = gray(VEK_DEPTH_8U, sz.w, sz.h);
            VekImage* dst = gray(VEK_DEPTH_8U, sz.w, sz.h);
            VekImage* b[4];
            for (auto& i : b) i = gray(VEK_DEPTH_32F, sz.w / 2, sz.h / 2);
            for (int y = 0; y < sz.h; y++)
                for (int x = 0; x < sz.w; x++) {
                    s = s * 1103515245u + 12345u;
                    px(src, x, y) = (uint8_t)(20 + (s >> 16) % 200);
                }
            VekWtKernel k = fresh();
            ASSERT_EQ(vekWtInit(kd.type, kd.par1, kd.par2, &k), 0);
            ASSERT_EQ(vekWtDecompose(&k, src, b[0], b[1], b[2], b[3]), 0);
            ASSERT_EQ(vekWtReconstruct(&k, b[0], b[1], b[2], b[3], dst), 0);
            int worst = 0;
            for (int y = 0; y < sz.h; y++)
                for (int x = 0; x < sz.w; x++)
                    worst = std::max(worst, std::abs(px(src, x, y) - px(dst, x, y)));
            EXPECT_LE(worst, 1);
            vekWtFree(&k);
            release({src, dst, b[0], b[1], b[2], b[3]});
        }
}

// Sub-band placement and the odd-size rule, with haar on a known image:
// a 3 x 3 region repeats its last column and row; the outputs are 2 x 2.
TEST_F(VekWavelet, DecomposeHaarPlacesTheSubBands)
{
    VekImage* src = gray(VEK_DEPTH_8U, 3, 3);
    const uint8_t v[3][3] = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 3; x++) px(src, x, y) = v[y][x];
    VekImage* b[4];
    for (auto& i : b) i = gray(VEK_DEPTH_32F, 2, 2);
    VekWtKernel k = fresh();
    ASSERT_EQ(vekWtInit(0, 0, 0, &k), 0);
    ASSERT_EQ(vekWtDecompose(&k, src, b[0], b[1], b[2], b[3]), 0);
    // extended 4 x 4: rows 10 20 30 30 / 40 50 60 60 / 70 80 90 90 / 70 80 90 90
    const double ext[4][4] = {{10, 20, 30, 30}, {40, 50, 60, 60}, {70, 80, 90, 90},
                              {70, 80, 90, 90}};
    const float* lo = k.filtDecLow.taps;
    const float* hi = k.filtDecHigh.taps;
    int o = k.filtDecLow.offset;
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 2; x++) {
            double ll = 0, lh = 0, hl = 0, hh = 0;
            for (int i = 0; i < 2; i++)
                for (int j = 0; j < 2; j++) {
                    double e = ext[(2 * y + i - o + 4) % 4][(2 * x + j - o + 4) % 4];
                    ll += lo[i] * lo[j] * e;
                    lh += hi[i] * lo[j] * e;  // low along x, high along y
                    hl += lo[i] * hi[j] * e;  // high along x, low along y
                    hh += hi[i] * hi[j] * e;
                }
            EXPECT_NEAR(pf(b[0], x, y), ll, 1e-3);
            EXPECT_NEAR(pf(b[1], x, y), lh, 1e-3);
            EXPECT_NEAR(pf(b[2], x, y), hl, 1e-3);
            EXPECT_NEAR(pf(b[3], x, y), hh, 1e-3);
        }
    vekWtFree(&k);
    release({src, b[0], b[1], b[2], b[3]});
}

// The three user initialisers store copies of the given filters.
TEST_F(VekWavelet, UserKernelsCopyTheFilters)
{
    std::vector<float> t[4];
    int len[4] = {12, 11, 11, 12}, ofs[4] = {11, 0, 9, 1};
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < len[i]; j++) t[i].push_back((float)std::sin(1.0 + i * 13 + j));
    const float* taps[4] = {t[0].data(), t[1].data(), t[2].data(), t[3].data()};
    VekWtFilter f[4];
    for (int i = 0; i < 4; i++) f[i] = {t[i].data(), len[i], ofs[i], -7};
    for (int form = 0; form < 3; form++) {
        SCOPED_TRACE(form);
        VekWtKernel k = fresh();
        int st = form == 0   ? vekWtInitUserTaps(taps, len, ofs, &k)
                 : form == 1 ? vekWtInitUserFilter(&f[0], &f[1], &f[2], &f[3], &k)
                             : vekWtInitUserFilter4(f, &k);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(k.type, 9);
        EXPECT_EQ(k.par1, 0);
        EXPECT_EQ(k.par2, 0);
        EXPECT_EQ(k.orth, 3);
        for (int i = 0; i < 4; i++) {
            const VekWtFilter& g = filt(k, i);
            EXPECT_EQ(g.length, len[i]);
            EXPECT_EQ(g.offset, ofs[i]);
            EXPECT_EQ(g.symmetry, 3);
            ASSERT_NE(g.taps, nullptr);
            EXPECT_NE(g.taps, t[i].data());
            for (int j = 0; j < len[i]; j++) EXPECT_EQ(g.taps[j], t[i][j]);
        }
        vekWtFree(&k);
        for (int i = 0; i < 4; i++) EXPECT_EQ(filt(k, i).taps, nullptr);
        vekWtFree(&k);  // freed already: nothing happens
    }
}

// Refused calls: a negative status, the kernel record untouched.
TEST_F(VekWavelet, RefusedInitLeavesTheKernel)
{
    struct Row {
        int type, par1, par2;
    } rows[] = {{-1, 0, 0}, {10, 0, 0}, {1, 0, 0}, {1, 11, 0}, {2, 8, 0}, {3, 6, 0},
                {5, 1, 2},  {5, 2, 1},  {6, 4, 4}, {5, 2, 5}, {6, 12, 5}};
    for (const Row& r : rows) {
        VekWtKernel k = fresh(), before = fresh();
        EXPECT_LT(vekWtInit(r.type, r.par1, r.par2, &k), 0) << r.type << "," << r.par1;
        EXPECT_EQ(std::memcmp(&k, &before, sizeof k), 0);
        vekSetErrStatus(0);
    }
    VekWtKernel accepted = fresh();
    EXPECT_EQ(vekWtInit(1, 3, 2, &accepted), 0);  // par2 of an orthogonal type is not read
    EXPECT_EQ(accepted.par2, 0);
    vekWtFree(&accepted);
    int len[4] = {4, 4, 1, 4}, ofs[4] = {0, 0, 0, 0};
    float t[4] = {1, 2, 3, 4};
    const float* taps[4] = {t, t, t, t};
    VekWtKernel k = fresh(), before = fresh();
    EXPECT_LT(vekWtInitUserTaps(taps, len, ofs, &k), 0);
    len[2] = 4;
    ofs[1] = 4;
    EXPECT_LT(vekWtInitUserTaps(taps, len, ofs, &k), 0);
    EXPECT_EQ(std::memcmp(&k, &before, sizeof k), 0);
    EXPECT_LT(vekWtInit(0, 0, 0, nullptr), 0);
}

// Decomposition refuses 32f sources and outputs too small for the region;
// reconstruction refuses an 8u sub-band.
TEST_F(VekWavelet, TransformsRefuseWrongImages)
{
    VekWtKernel k = fresh();
    ASSERT_EQ(vekWtInit(1, 2, 0, &k), 0);
    VekImage* s8 = gray(VEK_DEPTH_8U, 8, 8);
    VekImage* s32 = gray(VEK_DEPTH_32F, 8, 8);
    VekImage* small = gray(VEK_DEPTH_32F, 3, 4);
    VekImage* b = gray(VEK_DEPTH_32F, 4, 4);
    EXPECT_LT(vekWtDecompose(&k, s32, b, b, b, b), 0);
    EXPECT_LT(vekWtDecompose(&k, s8, b, small, b, b), 0);
    EXPECT_LT(vekWtReconstruct(&k, b, b, s8, b, s8), 0);
    EXPECT_LT(vekWtDecompose(nullptr, s8, b, b, b, b), 0);
    // sub-bands of half the region exactly, with one row step
    VekImage* big = gray(VEK_DEPTH_32F, 5, 4);
    EXPECT_LT(vekWtDecompose(&k, s8, b, b, big, b), 0);
    EXPECT_LT(vekWtReconstruct(&k, big, b, b, b, s8), 0);
    VekROI roi = {0, 8, 0, 8, 8};
    s8->roi = &roi;  // a region outside the image is empty
    EXPECT_LT(vekWtDecompose(&k, s8, b, b, b, b), 0);
    s8->roi = nullptr;
    vekSetErrStatus(0);
    vekWtFree(nullptr);
    EXPECT_LT(vekGetErrStatus(), 0);
    release({big});
    vekWtFree(&k);
    release({s8, s32, small, b});
}

// An 8 x 8 8u image of one channel, its alpha channel, filled with 7.
VekImage* alphaOnly()
{
    VekImage* alpha = vekCreateImageHeader(1, 1, VEK_DEPTH_8U, "GRAY", "A", 1, 0, 32, 8, 8,
                                           nullptr, nullptr, nullptr, nullptr);
    if (alpha) vekAllocateImage(alpha, 1, 7);
    return alpha;
}

// A one-channel 8u image whose one channel is its alpha channel passes the
// transforms' own checks, and the scaling between 8u and the 32f work
// refuses it: the call fails with that status, and neither the sub-bands
// (a decomposition) nor the image (a reconstruction) is written.
TEST_F(VekWavelet, ARefusedScalingLeavesTheOutputs)
{
    VekWtKernel k = fresh();
    ASSERT_EQ(vekWtInit(1, 2, 0, &k), 0);
    VekImage* alpha = alphaOnly();
    ASSERT_NE(nullptr, alpha);
    VekImage* b[4];
    for (auto& i : b) {
        i = gray(VEK_DEPTH_32F, 4, 4);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 4; x++) pf(i, x, y) = 3.5f;
    }
    EXPECT_EQ(-5, vekWtDecompose(&k, alpha, b[0], b[1], b[2], b[3]));
    EXPECT_EQ(-5, vekGetErrStatus());
    for (VekImage* i : b)
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 4; x++) ASSERT_EQ(3.5f, pf(i, x, y)) << x << "," << y;
    vekSetErrStatus(0);
    EXPECT_EQ(-5, vekWtReconstruct(&k, b[0], b[1], b[2], b[3], alpha));
    EXPECT_EQ(-5, vekGetErrStatus());
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) ASSERT_EQ(7, px(alpha, x, y)) << x << "," << y;
    vekWtFree(&k);
    release({alpha, b[0], b[1], b[2], b[3]});
}

// A handler of the caller's that makes every refusal a callback's status
// (-7): the status a refused step leaves is what the call returns.
int asCallBack(int status, const char*, const char*, const char*, int)
{
    return status < 0 && status != -1 && status != -8 ? -7 : status;
}

// The scaling step of either transform refused (the alpha channel of
// ARefusedScalingLeavesTheOutputs), its status made -7 by the handler:
// the transform returns -7, the status it left, not a -5 of its own.
TEST_F(VekWavelet, ARefusedStepsStatusIsReturned)
{
    VekWtKernel k = fresh();
    ASSERT_EQ(vekWtInit(1, 2, 0, &k), 0);
    VekImage* alpha = alphaOnly();
    ASSERT_NE(nullptr, alpha);
    VekImage* b[4];
    for (auto& i : b) i = gray(VEK_DEPTH_32F, 4, 4);
    vekRedirectError(asCallBack);
    EXPECT_EQ(-7, vekWtDecompose(&k, alpha, b[0], b[1], b[2], b[3]));
    EXPECT_EQ(-7, vekGetErrStatus());
    vekSetErrStatus(0);
    EXPECT_EQ(-7, vekWtReconstruct(&k, b[0], b[1], b[2], b[3], alpha));
    EXPECT_EQ(-7, vekGetErrStatus());
    vekRedirectError(vekNulDevReport);
    vekWtFree(&k);
    release({alpha, b[0], b[1], b[2], b[3]});
}

// The sub-bands are the regions of their images: a ROI layout (full-size
// 128 x 64 with a 64 x 64 ROI, half-size 96 x 32 with 32 x 32 ROIs, one
// of them placed at an offset) gives the bands and the reconstruction of
// the plain 64 x 64 layout, inside the regions; a half-size image whose
// whole size is the half but whose ROI is not is refused.
TEST_F(VekWavelet, SubBandsAreTheRegionsOfTheirImages)
{
    VekWtKernel k = fresh();
    ASSERT_EQ(vekWtInit(1, 3, 0, &k), 0);
    VekImage* plain = gray(VEK_DEPTH_8U, 64, 64);
    VekImage* wide = gray(VEK_DEPTH_8U, 128, 64);
    VekROI fullRoi = {0, 0, 0, 64, 64};
    wide->roi = &fullRoi;
    uint32_t s = 11;
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            s = s * 1103515245u + 12345u;
            px(plain, x, y) = px(wide, x, y) = (uint8_t)(s >> 16);
        }
    VekImage *pb[4], *wb[4];
    VekROI halfRoi[4] = {{0, 0, 0, 32, 32}, {0, 0, 0, 32, 32}, {0, 0, 0, 32, 32},
                         {0, 16, 0, 32, 32}};
    for (int i = 0; i < 4; i++) {
        pb[i] = gray(VEK_DEPTH_32F, 32, 32);
        wb[i] = gray(VEK_DEPTH_32F, 96, 32);
        wb[i]->roi = &halfRoi[i];
    }
    ASSERT_EQ(vekWtDecompose(&k, plain, pb[0], pb[1], pb[2], pb[3]), 0);
    ASSERT_EQ(vekWtDecompose(&k, wide, wb[0], wb[1], wb[2], wb[3]), 0);
    for (int i = 0; i < 4; i++)
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++)
                ASSERT_EQ(pf(wb[i], halfRoi[i].xOffset + x, y), pf(pb[i], x, y))
                    << i << " " << x << "," << y;
    VekImage* plainOut = gray(VEK_DEPTH_8U, 64, 64);
    VekImage* wideOut = gray(VEK_DEPTH_8U, 128, 64);
    wideOut->roi = &fullRoi;
    ASSERT_EQ(vekWtReconstruct(&k, pb[0], pb[1], pb[2], pb[3], plainOut), 0);
    ASSERT_EQ(vekWtReconstruct(&k, wb[0], wb[1], wb[2], wb[3], wideOut), 0);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) ASSERT_EQ(px(wideOut, x, y), px(plainOut, x, y));
    // a ROI one column short of the half, and a whole size without a ROI
    // wider than the half, are both refused
    VekROI shortRoi = {0, 0, 0, 31, 32};
    wb[2]->roi = &shortRoi;
    EXPECT_LT(vekWtDecompose(&k, wide, wb[0], wb[1], wb[2], wb[3]), 0);
    vekSetErrStatus(0);
    wb[2]->roi = nullptr;
    EXPECT_LT(vekWtReconstruct(&k, wb[0], wb[1], wb[2], wb[3], wideOut), 0);
    vekSetErrStatus(0);
    for (int i = 0; i < 4; i++) wb[i]->roi = nullptr;
    wide->roi = wideOut->roi = nullptr;
    vekWtFree(&k);
    release({plain, wide, plainOut, wideOut, pb[0], pb[1], pb[2], pb[3], wb[0], wb[1], wb[2],
             wb[3]});
}

// A kernel that no initialiser filled (all zero, as a file-level record
// starts) is released without a complaint: there is nothing to free.
TEST_F(VekWavelet, FreeOfAnEmptyKernelLeavesTheStatus)
{
    VekWtKernel k;
    std::memset(&k, 0, sizeof k);
    vekSetErrStatus(0);
    vekWtFree(&k);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(k.filtDecLow.taps, nullptr);
}

} // namespace

}  // namespace vek_wavelet_test
