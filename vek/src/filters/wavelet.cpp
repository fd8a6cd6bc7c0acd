/*
 * wavelet.cpp - wavelet kernels and one level of the separable 2-D wavelet
 * transform.
 *
 * The named orthogonal filters are computed here: the daublets by spectral
 * factorisation of the Daubechies polynomial (all zeros inside the unit
 * circle), the symmlets by the choice of zeros whose phase is closest to
 * linear, the coiflets from their stored taps (coiflets.h); the filter of
 * type 4 is the orthonormal filter of 24 taps with the most zeros at
 * z = -1.  The spline pairs come from the B-spline and its dual formulas.
 * Their reconstruction offsets are found once per kernel kind by checking
 * perfect reconstruction of a periodic row, and kept.
 *
 * Filtering goes through the float convolution's kernel loop
 * (convolve.h) on 32f temporaries with wrap borders, so the transforms and
 * vekConvolve2DFP agree on orientation, anchoring and borders.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/error.h"
#include "core/image.h"
#include "core/memory.h"
#include "filters/convolve.h"
#include "filters/coiflets.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <string>
#include <vector>

namespace {

using cd = std::complex<double>;
using Poly = std::vector<double>; /* coefficient k of z^k */

Poly mul(const Poly& a, const Poly& b)
{
    Poly r(a.size() + b.size() - 1, 0.0);
    for (size_t i = 0; i < a.size(); i++)
        for (size_t j = 0; j < b.size(); j++) r[i + j] += a[i] * b[j];
    return r;
}

double binom(int n, int k)
{
    double r = 1;
    for (int i = 1; i <= k; i++) r = r * (n - k + i) / i;
    return r;
}

/* Roots of the polynomial c (c[k] of y^k) by the Durand-Kerner iteration. */
std::vector<cd> roots(const Poly& c)
{
    int n = (int)c.size() - 1;
    std::vector<cd> z(n);
    for (int i = 0; i < n; i++) z[i] = std::pow(cd(0.4, 0.9), i);
    auto eval = [&](cd x) {
        cd v = 0;
        for (int k = n; k >= 0; k--) v = v * x + c[k];
        return v / c[n];
    };
    for (int it = 0; it < 2000; it++) {
        double moved = 0;
        for (int i = 0; i < n; i++) {
            cd den = 1;
            for (int j = 0; j < n; j++)
                if (j != i) den *= z[i] - z[j];
            cd dz = eval(z[i]) / den;
            z[i] -= dz;
            moved = std::max(moved, std::abs(dz));
        }
        if (moved < 1e-15) break;
    }
    return z;
}

/* Orthonormal low-pass filter of length 2n with n zeros at z = -1 (sum
 * sqrt(2), sum of squares 1); symm picks the zeros of least asymmetry. */
Poly daubechies(int n, bool symm)
{
    const double s2 = std::sqrt(2.0);
    if (n == 1) return {1 / s2, 1 / s2};
    Poly p(n);
    for (int k = 0; k < n; k++) p[k] = binom(n - 1 + k, k);
    std::vector<cd> ys = roots(p);
    /* zero groups: a real root alone, a complex one with its conjugate */
    std::vector<std::vector<cd>> groups;
    std::vector<bool> used(ys.size(), false);
    for (size_t i = 0; i < ys.size(); i++) {
        if (used[i]) continue;
        used[i] = true;
        cd y = ys[i];
        cd b = 2.0 - 4.0 * y; /* z + 1/z = b */
        cd z = (b + std::sqrt(b * b - 4.0)) / 2.0;
        if (std::abs(z) > 1) z = 1.0 / z;
        std::vector<cd> g{z};
        if (std::fabs(y.imag()) > 1e-9) {
            size_t best = i;
            double bd = 1e300;
            for (size_t j = i + 1; j < ys.size(); j++)
                if (!used[j] && std::abs(ys[j] - std::conj(y)) < bd) {
                    bd = std::abs(ys[j] - std::conj(y));
                    best = j;
                }
            used[best] = true;
            g.push_back(std::conj(z));
        }
        groups.push_back(g);
    }
    auto build = [&](unsigned mask) {
        std::vector<cd> q{1.0};
        for (size_t g = 0; g < groups.size(); g++)
            for (cd z : groups[g]) {
                cd r = (mask >> g & 1) ? 1.0 / z : z;
                std::vector<cd> nq(q.size() + 1, 0.0);
                for (size_t k = 0; k < q.size(); k++) {
                    nq[k] -= r * q[k];
                    nq[k + 1] += q[k];
                }
                q = nq;
            }
        Poly h(q.size());
        for (size_t k = 0; k < q.size(); k++) h[k] = q[k].real();
        for (int k = 0; k < n; k++) h = mul(h, {1.0, 1.0});
        double sum = 0;
        for (double v : h) sum += v;
        for (double& v : h) v *= s2 / sum;
        return h;
    };
    if (!symm) {
        Poly h = build(0);
        if (std::fabs(h.front()) < std::fabs(h.back())) std::reverse(h.begin(), h.end());
        return h;
    }
    /* least asymmetric: smallest departure of the phase from a line */
    Poly best;
    double bestDev = 1e300;
    for (unsigned mask = 0; mask < (1u << groups.size()); mask++) {
        Poly h = build(mask);
        const int m = 128;
        std::vector<double> ph;
        double prev = 0, off = 0;
        for (int i = 1; i < m; i++) {
            double w = M_PI * i / m;
            cd v = 0;
            for (size_t k = 0; k < h.size(); k++) v += h[k] * std::polar(1.0, -w * (double)k);
            double a = std::arg(v);
            if (i > 1) {
                while (a + off - prev > M_PI) off -= 2 * M_PI;
                while (a + off - prev < -M_PI) off += 2 * M_PI;
            }
            prev = a + off;
            ph.push_back(prev);
        }
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        int cnt = (int)ph.size();
        for (int i = 0; i < cnt; i++) {
            double w = M_PI * (i + 1) / m;
            sx += w; sy += ph[i]; sxx += w * w; sxy += w * ph[i];
        }
        double slope = (cnt * sxy - sx * sy) / (cnt * sxx - sx * sx);
        double icpt = (sy - slope * sx) / cnt;
        double dev = 0;
        for (int i = 0; i < cnt; i++) {
            double e = ph[i] - (icpt + slope * M_PI * (i + 1) / m);
            dev += e * e;
        }
        if (dev < bestDev - 1e-12) {
            bestDev = dev;
            best = h;
        }
    }
    return best;
}

/* The coiflet of order K (1 to 5): its stored taps (coiflets.h). */
Poly coiflet(int K)
{
    const double* h = vkcoif::taps(K);
    // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): orders 1 to 5
    return Poly(h, h + 6 * K);
}

/* sqrt(2) cos^n: the B-spline filter of order n. */
Poly splinePrimal(int n)
{
    Poly h{1.0};
    for (int k = 0; k < n; k++) h = mul(h, {0.5, 0.5});
    for (double& v : h) v *= std::sqrt(2.0);
    return h;
}

/* The dual of the order-n B-spline filter with nd zeros at z = -1. */
Poly splineDual(int n, int nd)
{
    int l = (n + nd) / 2;
    Poly base{1.0};
    for (int k = 0; k < nd; k++) base = mul(base, {0.5, 0.5});
    /* sin^2 as (2 - z - 1/z) / 4 times z: each power p is shifted by p,
     * so the terms are aligned by padding to the common degree. */
    Poly sum(2 * (l - 1) + 1, 0.0);
    Poly s{1.0};
    for (int p = 0; p < l; p++) {
        double c = binom(l - 1 + p, p);
        int pad = (l - 1) - p; /* s has degree 2p, centre p */
        for (size_t k = 0; k < s.size(); k++) sum[k + pad] += c * s[k];
        s = mul(s, {-0.25, 0.5, -0.25});
    }
    Poly h = mul(base, sum);
    double t = 0;
    for (double v : h) t += v;
    for (double& v : h) v *= std::sqrt(2.0) / t;
    return h;
}

struct Bank {
    std::vector<float> f[4]; /* DL, DH, RL, RH */
    int ofs[4] = {0, 0, 0, 0};
    int sym[4] = {0, 0, 0, 0};
    int orth = 0;
};

/* Largest error of a periodic random row through one level and back. */
double reconstructionError(const Bank& b)
{
    const int n = 32;
    double x[n], lo[n / 2], hi[n / 2];
    unsigned s = 12345;
    for (int i = 0; i < n; i++) {
        s = s * 1103515245u + 12345u;
        x[i] = (double)(s >> 16 & 0x7fff) / 32768.0 - 0.5;
    }
    auto at = [](int i) { return ((i % n) + n) % n; };
    for (int m = 0; m < n / 2; m++) {
        double a = 0, d = 0;
        for (size_t j = 0; j < b.f[0].size(); j++) a += b.f[0][j] * x[at(2 * m + (int)j - b.ofs[0])];
        for (size_t j = 0; j < b.f[1].size(); j++) d += b.f[1][j] * x[at(2 * m + (int)j - b.ofs[1])];
        lo[m] = a;
        hi[m] = d;
    }
    double err = 0;
    for (int i = 0; i < n; i++) {
        double v = 0;
        for (size_t j = 0; j < b.f[2].size(); j++) {
            int k = at(i + (int)j - b.ofs[2]);
            if (!(k & 1)) v += b.f[2][j] * lo[k / 2];
        }
        for (size_t j = 0; j < b.f[3].size(); j++) {
            int k = at(i + (int)j - b.ofs[3]);
            if (!(k & 1)) v += b.f[3][j] * hi[k / 2];
        }
        err = std::max(err, std::fabs(v - x[i]));
    }
    return err;
}

Bank orthogonalBank(const Poly& h)
{
    Bank b;
    int n = (int)h.size();
    const double s2 = std::sqrt(2.0);
    for (int i = 0; i < 4; i++) b.f[i].resize(n);
    for (int i = 0; i < n; i++) {
        double dl = h[i] / s2;
        double dh = ((i & 1) ? -1 : 1) * h[n - 1 - i] / s2;
        b.f[0][i] = (float)dl;
        b.f[1][i] = (float)dh;
        b.f[2][n - 1 - i] = (float)(2 * dl);
        b.f[3][n - 1 - i] = (float)(2 * dh);
    }
    b.ofs[0] = b.ofs[1] = n / 2 - 1;
    b.ofs[2] = b.ofs[3] = n - 1 - b.ofs[0];
    for (int i = 0; i < 4; i++) b.sym[i] = n > 2 ? 2 : (i & 1);
    b.orth = 0;
    return b;
}

/* The pair analysed by a (low) and synthesised by p (low), both with sum
 * sqrt(2); the high-pass filters are their modulations. */
Bank biorthogonalBank(const Poly& a, const Poly& p, bool symmetricCodes)
{
    Bank b;
    const double s2 = std::sqrt(2.0);
    int la = (int)a.size(), lp = (int)p.size();
    b.f[0].resize(la);
    b.f[3].resize(la);
    b.f[1].resize(lp);
    b.f[2].resize(lp);
    b.orth = 1;
    for (int i = 0; i < 4; i++) b.sym[i] = symmetricCodes ? (i & 1) : 0;
    b.ofs[0] = (la - 1) / 2;
    double bestErr = 1e300;
    Bank best = b;
    for (int sh = 0; sh < 2; sh++)
        for (int sr = 0; sr < 2; sr++) {
            for (int i = 0; i < la; i++) {
                b.f[0][i] = (float)(a[i] / s2);
                b.f[3][i] = (float)((((i + sr) & 1) ? -1 : 1) * a[i] * s2);
            }
            for (int i = 0; i < lp; i++) {
                b.f[2][i] = (float)(p[i] * s2);
                b.f[1][i] = (float)((((i + sh) & 1) ? -1 : 1) * p[i] / s2);
            }
            for (int o1 = 0; o1 < lp; o1++)
                for (int o2 = 0; o2 < lp; o2++)
                    for (int o3 = 0; o3 < la; o3++) {
                        b.ofs[1] = o1;
                        b.ofs[2] = o2;
                        b.ofs[3] = o3;
                        double e = reconstructionError(b);
                        if (e < bestErr) {
                            bestErr = e;
                            best = b;
                        }
                        if (e < 1e-5) return b;
                    }
        }
    return best;
}

bool knownKind(int type, int par1, int par2)
{
    switch (type) {
    /* types without an order take any par1 and par2; the orthogonal ones
     * ignore par2 */
    case 0: case 4: case 7: case 8: return true;
    case 1: return par1 >= 1 && par1 <= 10;
    case 2: return par1 >= 1 && par1 <= 7;
    case 3: return par1 >= 1 && par1 <= 5;
    case 5: case 6:
        return par1 >= 1 && par1 <= 3 && par2 >= 1 && par2 <= 9 && ((par1 + par2) & 1) == 0
               && (par1 != 2 || par2 >= 2);
    }
    return false;
}

Bank makeBank(int type, int par1, int par2)
{
    switch (type) {
    case 0: return orthogonalBank(daubechies(1, false));
    case 1: return orthogonalBank(daubechies(par1, false));
    case 2: return orthogonalBank(daubechies(par1, true));
    case 3: return orthogonalBank(coiflet(par1));
    /* vaidyanathan: an orthonormal filter of its length, 24 */
    case 4: return orthogonalBank(daubechies(12, false));
    case 5: return biorthogonalBank(splineDual(par1, par2), splinePrimal(par1), par1 & 1);
    case 6: return biorthogonalBank(splinePrimal(par1), splineDual(par1, par2), par1 & 1);
    case 7: return biorthogonalBank(splineDual(2, 2), splinePrimal(2), false);
    default: return biorthogonalBank(splineDual(3, 3), splinePrimal(3), true);
    }
}

/* Banks are computed once per kind. */
const Bank& bankOf(int type, int par1, int par2)
{
    static std::mutex lock;
    static std::map<std::tuple<int, int, int>, Bank> banks;
    std::lock_guard<std::mutex> hold(lock);
    auto key = std::make_tuple(type, par1, par2);
    auto it = banks.find(key);
    if (it == banks.end()) it = banks.emplace(key, makeBank(type, par1, par2)).first;
    return it->second;
}

VekWtFilter* filterOf(VekWtKernel* k, int i)
{
    VekWtFilter* f[4] = {&k->filtDecLow, &k->filtDecHigh, &k->filtRecLow, &k->filtRecHigh};
    return f[i];
}
const VekWtFilter* filterOf(const VekWtKernel* k, int i)
{
    return filterOf(const_cast<VekWtKernel*>(k), i);
}

/* Copies of the four tap arrays, or false with nothing kept.  A length
 * may reach INT_MAX, whose taps pass what vekMalloc's int counts: the
 * blocks are had by their 64-bit size (vekFree releases them alike). */
bool copyTaps(vk::Call& call, const float* const src[4], const int len[4], float* out[4])
{
    for (int i = 0; i < 4; i++) out[i] = nullptr;
    for (int i = 0; i < 4; i++) {
        out[i] = (float*)vk::allocate(call, (int64_t)len[i] * (int64_t)sizeof(float));
        if (!out[i]) {
            for (int j = 0; j < i; j++) vekFree(out[j]);
            return false;
        }
        std::memcpy(out[i], src[i], (size_t)len[i] * sizeof(float));
    }
    return true;
}

/* What a call returns once a step of it refused: the status the step's
 * error left (-4 for memory, -7 for a callback, or what the caller's
 * handler made of it), or fallback where the handler left none. */
int stepStatus(int fallback)
{
    const int status = vekGetErrStatus();
    return status < 0 ? status : fallback;
}

int userKernel(vk::Call& call, const float* const taps[4], const int len[4], const int ofs[4],
               VekWtKernel* kernel)
{
    if (!kernel) return VEK_RAISE(call, vk::kStsBadArg, "kernel == NULL");
    for (int i = 0; i < 4; i++) {
        if (!taps[i]) return VEK_RAISE(call, vk::kStsBadArg, "a filter's taps == NULL");
        if (len[i] < 2) return VEK_RAISE(call, vk::kStsBadArg, "a filter's length < 2");
        if (ofs[i] < 0 || ofs[i] >= len[i])
            return VEK_RAISE(call, vk::kStsBadArg, "a filter's offset is outside its taps");
    }
    float* copies[4];
    if (!copyTaps(call, taps, len, copies)) return stepStatus(vk::kStsNoMem);
    kernel->type = 9;
    kernel->par1 = 0;
    kernel->par2 = 0;
    kernel->orth = 3;
    for (int i = 0; i < 4; i++) {
        VekWtFilter* f = filterOf(kernel, i);
        f->taps = copies[i];
        f->length = len[i];
        f->offset = ofs[i];
        f->symmetry = 3;
    }
    return 0;
}

int userFilters(vk::Call& call, const VekWtFilter* const f[4], VekWtKernel* kernel)
{
    const float* taps[4];
    int len[4], ofs[4];
    for (int i = 0; i < 4; i++) {
        if (!f[i]) return VEK_RAISE(call, vk::kStsBadArg, "a filter == NULL");
        taps[i] = f[i]->taps;
        len[i] = f[i]->length;
        ofs[i] = f[i]->offset;
    }
    return userKernel(call, taps, len, ofs, kernel);
}

bool kernelUsable(vk::Call& call, const VekWtKernel* kernel, int first)
{
    if (!kernel) {
        VEK_RAISE(call, vk::kStsBadArg, "kernel == NULL");
        return false;
    }
    for (int i = first; i < first + 2; i++) {
        const VekWtFilter* f = filterOf(kernel, i);
        if (!f->taps || f->length < 2 || f->offset < 0 || f->offset >= f->length) {
            VEK_RAISE(call, vk::kStsBadArg, "a filter of the kernel is not set");
            return false;
        }
    }
    return true;
}

/* A one-channel 32f temporary with wrap borders, no ROI. */
struct Temp {
    VekImage* img = nullptr;
    ~Temp()
    {
        if (img) vekDeallocate(img, VEK_IMAGE_ALL);
    }
    bool make(int w, int h)
    {
        img = vekCreateImageHeader(1, 0, VEK_DEPTH_32F, "GRAY", "G", 1, 0, 32, w, h, nullptr,
                                   nullptr, nullptr, nullptr);
        if (!img) return false;
        vekAllocateImageFP(img, 1, 0.0f);
        if (!img->imageData) return false;
        vekSetBorderMode(img, 3, 15, 0);
        return true;
    }
    float* row(int y) const { return (float*)(img->imageData + (size_t)y * img->widthStep); }
};

/* Row y of a sub-band's region (the caller's image: any address). */
vk::Ptr<float> rowOf(const VekImage* img, int y)
{
    const vk::Rect r = vk::regionOf(img);
    return (vk::Ptr<float>)(img->imageData + (size_t)(r.y + y) * img->widthStep) + r.x;
}

void rowPass(vk::Call& call, const Temp& src, const Temp& dst, const VekWtFilter* f)
{
    vk::convolveTapsFP(call, src.img, dst.img, f->taps, f->length, 1, f->offset, 0);
}
void colPass(vk::Call& call, const Temp& src, const Temp& dst, const VekWtFilter* f)
{
    vk::convolveTapsFP(call, src.img, dst.img, f->taps, 1, f->length, 0, f->offset);
}

bool sized32f(vk::Call& call, const VekImage* img, const char* name, int w, int h)
{
    if (!img) {
        VEK_RAISE(call, vk::kStsBadArg, (std::string(name) + " == NULL").c_str());
        return false;
    }
    /* The header's own refusal is the call's one raise: the caller's handler
       hears of it once. */
    if (!vk::checkImage(call, img, name)) return false;
    if (img->depth != VEK_DEPTH_32F || img->nChannels != 1
        || !img->imageData || img->tileInfo) {
        VEK_RAISE(call, vk::kStsBadArg,
                  (std::string(name) + " is not a one-channel 32f image").c_str());
        return false;
    }
    /* A sub-band is its region: an image with a ROI may be wider than the
       half of the full-size region, as long as its ROI is that half. */
    const vk::Rect r = vk::regionOf(img);
    if (r.w != w || r.h != h) {
        VEK_RAISE(call, vk::kStsBadArg,
                  (std::string(name) + " is not half the region, rounded up").c_str());
        return false;
    }
    return true;
}

/* The four sub-bands: one-channel 32f images of w x h with one row step. */
bool subBands(vk::Call& call, const VekImage* const bands[4], int w, int h)
{
    static const char* const names[4] = {"approx", "xDetail", "yDetail", "dDetail"};
    for (int i = 0; i < 4; i++)
        if (!sized32f(call, bands[i], names[i], w, h)) return false;
    for (int i = 1; i < 4; i++)
        if (bands[i]->widthStep != bands[0]->widthStep) {
            VEK_RAISE(call, vk::kStsBadArg,
                      (std::string("approx->widthStep != ") + names[i] + "->widthStep").c_str());
            return false;
        }
    return true;
}

/* The region of an 8u one-channel image: its ROI clipped to it. */
bool region8u(vk::Call& call, const VekImage* img, const char* name, int* w, int* h)
{
    if (!img) {
        VEK_RAISE(call, vk::kStsBadArg, (std::string(name) + " == NULL").c_str());
        return false;
    }
    /* The header's own refusal is the call's one raise: the caller's handler
       hears of it once. */
    if (!vk::checkImage(call, img, name)) return false;
    if (img->depth != VEK_DEPTH_8U || img->nChannels != 1
        || !img->imageData || img->tileInfo) {
        VEK_RAISE(call, vk::kStsBadArg,
                  (std::string(name) + " is not a one-channel 8u image").c_str());
        return false;
    }
    const vk::Rect r = vk::regionOf(img);
    *w = r.w;
    *h = r.h;
    if (*w < 1 || *h < 1) {
        VEK_RAISE(call, vk::kStsBadArg, (std::string(name) + "'s region is empty").c_str());
        return false;
    }
    return true;
}

} // namespace

VEK_API int vekWtInit(int type, int par1, int par2, VekWtKernel* kernel)
VEK_ENTRY {
    vk::Call call("vekWtInit");
    if (!kernel) return VEK_RAISE(call, vk::kStsBadArg, "kernel == NULL");
    if (!knownKind(type, par1, par2))
        return VEK_RAISE(call, vk::kStsBadArg, "no wavelet of this type and these orders");
    const bool ordered = type >= 1 && type <= 3, spline = type == 5 || type == 6;
    const Bank& b = bankOf(type, ordered || spline ? par1 : 0, spline ? par2 : 0);
    const float* taps[4];
    int len[4];
    for (int i = 0; i < 4; i++) {
        taps[i] = b.f[i].data();
        len[i] = (int)b.f[i].size();
    }
    float* copies[4];
    if (!copyTaps(call, taps, len, copies)) return stepStatus(vk::kStsNoMem);
    kernel->type = type;
    kernel->par1 = par1;
    kernel->par2 = type <= 4 ? 0 : par2;
    kernel->orth = b.orth;
    for (int i = 0; i < 4; i++) {
        VekWtFilter* f = filterOf(kernel, i);
        f->taps = copies[i];
        f->length = len[i];
        f->offset = b.ofs[i];
        f->symmetry = b.sym[i];
    }
    return 0;
} VEK_EXIT_STATUS

VEK_API int vekWtInitUserTaps(const float* const* taps, const int* lengths, const int* offsets,
                              VekWtKernel* kernel)
VEK_ENTRY {
    vk::Call call("vekWtInitUserTaps");
    if (!taps || !lengths || !offsets)
        return VEK_RAISE(call, vk::kStsBadArg, "taps, lengths or offsets == NULL");
    return userKernel(call, taps, lengths, offsets, kernel);
} VEK_EXIT_STATUS

VEK_API int vekWtInitUserFilter(const VekWtFilter* decLow, const VekWtFilter* decHigh,
                                const VekWtFilter* recLow, const VekWtFilter* recHigh,
                                VekWtKernel* kernel)
VEK_ENTRY {
    vk::Call call("vekWtInitUserFilter");
    const VekWtFilter* f[4] = {decLow, decHigh, recLow, recHigh};
    return userFilters(call, f, kernel);
} VEK_EXIT_STATUS

VEK_API int vekWtInitUserFilter4(const VekWtFilter* filters, VekWtKernel* kernel)
VEK_ENTRY {
    vk::Call call("vekWtInitUserFilter4");
    if (!filters) return VEK_RAISE(call, vk::kStsBadArg, "filters == NULL");
    const VekWtFilter* f[4] = {&filters[0], &filters[1], &filters[2], &filters[3]};
    return userFilters(call, f, kernel);
} VEK_EXIT_STATUS

VEK_API void vekWtFree(VekWtKernel* kernel)
VEK_ENTRY {
    vk::Call call("vekWtFree");
    if (!kernel) {
        VEK_RAISE(call, vk::kStsBadArg, "kernel == NULL");
        return;
    }
    for (int i = 0; i < 4; i++) {
        VekWtFilter* f = filterOf(kernel, i);
        if (f->taps) vekFree(f->taps);
        f->taps = nullptr;
    }
} VEK_EXIT

VEK_API int vekWtDecompose(const VekWtKernel* kernel, const VekImage* srcImage,
                           VekImage* approx, VekImage* xDetail, VekImage* yDetail,
                           VekImage* dDetail)
VEK_ENTRY {
    vk::Call call("vekWtDecompose");
    if (!kernelUsable(call, kernel, 0)) return vk::kStsBadArg;
    int w, h;
    if (!region8u(call, srcImage, "srcImage", &w, &h)) return vk::kStsBadArg;
    const int we = w + (w & 1), he = h + (h & 1);
    const VekImage* outs[4] = {approx, xDetail, yDetail, dDetail};
    if (!subBands(call, outs, we / 2, he / 2)) return vk::kStsBadArg;

    Temp A, B, C, D;
    if (!A.make(we, h) || !B.make(we, h) || !C.make(we / 2, he) || !D.make(we / 2, he))
        return VEK_RAISE(call, vk::kStsNoMem, "no memory for the temporaries");
    /* What the scaling refuses (an alpha channel, say) leaves the sub-bands. */
    const unsigned long raised = vk::raisedCount();
    vekScaleFP(srcImage, A.img, 0.0f, 255.0f);
    if (vk::raisedCount() != raised) return stepStatus(vk::kStsBadArg);
    if (w & 1)
        for (int y = 0; y < h; y++) A.row(y)[we - 1] = A.row(y)[we - 2];

    const VekWtFilter* low = &kernel->filtDecLow;
    const VekWtFilter* high = &kernel->filtDecHigh;
    auto evenColumns = [&]() {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < we; x += 2) C.row(y)[x / 2] = B.row(y)[x];
        if (h & 1) std::memcpy(C.row(he - 1), C.row(he - 2), sizeof(float) * (we / 2));
    };
    auto evenRows = [&](VekImage* out) {
        for (int y = 0; y < he; y += 2)
            std::memcpy(rowOf(out, y / 2), D.row(y), sizeof(float) * (we / 2));
    };
    /* low along x: approx (low along y) and xDetail (high along y) */
    rowPass(call, A, B, low);
    evenColumns();
    colPass(call, C, D, low);
    evenRows(approx);
    colPass(call, C, D, high);
    evenRows(xDetail);
    /* high along x: dDetail (high along y) and yDetail (low along y) */
    rowPass(call, A, B, high);
    evenColumns();
    colPass(call, C, D, high);
    evenRows(dDetail);
    colPass(call, C, D, low);
    evenRows(yDetail);
    return call.failed ? stepStatus(vk::kStsError) : 0;
} VEK_EXIT_STATUS

VEK_API int vekWtReconstruct(const VekWtKernel* kernel, const VekImage* approx,
                             const VekImage* xDetail, const VekImage* yDetail,
                             const VekImage* dDetail, VekImage* dstImage)
VEK_ENTRY {
    vk::Call call("vekWtReconstruct");
    if (!kernelUsable(call, kernel, 2)) return vk::kStsBadArg;
    int w, h;
    if (!region8u(call, dstImage, "dstImage", &w, &h)) return vk::kStsBadArg;
    const int W = (w + 1) / 2, H = (h + 1) / 2;
    const VekImage* ins[4] = {approx, xDetail, yDetail, dDetail};
    if (!subBands(call, ins, W, H)) return vk::kStsBadArg;

    Temp T1, T2, T3, T4, T5, T6;
    if (!T1.make(W, 2 * H) || !T2.make(W, 2 * H) || !T3.make(W, 2 * H) || !T4.make(2 * W, 2 * H)
        || !T5.make(2 * W, 2 * H) || !T6.make(2 * W, 2 * H))
        return VEK_RAISE(call, vk::kStsNoMem, "no memory for the temporaries");
    const VekWtFilter* low = &kernel->filtRecLow;
    const VekWtFilter* high = &kernel->filtRecHigh;
    /* in's rows at the even rows of T1, filtered along y into out */
    auto alongY = [&](const VekImage* in, const Temp& out, const VekWtFilter* f) {
        for (int y = 0; y < H; y++) {
            std::memcpy(T1.row(2 * y), rowOf(in, y), sizeof(float) * W);
            std::fill(T1.row(2 * y + 1), T1.row(2 * y + 1) + W, 0.0f);
        }
        colPass(call, T1, out, f);
    };
    /* in's columns at the even columns of T4, filtered along x into out */
    auto alongX = [&](const Temp& in, const Temp& out, const VekWtFilter* f) {
        for (int y = 0; y < 2 * H; y++)
            for (int x = 0; x < W; x++) {
                // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): x < W, at most 2^30
                T4.row(y)[2 * x] = in.row(y)[x];
                T4.row(y)[2 * x + 1] = 0.0f;
            }
        rowPass(call, T4, out, f);
    };
    auto addInto = [&](const Temp& a, const Temp& b, int w) {
        for (int y = 0; y < 2 * H; y++)
            for (int x = 0; x < w; x++) b.row(y)[x] += a.row(y)[x];
    };
    alongY(approx, T2, low);
    alongY(xDetail, T3, high);
    addInto(T2, T3, W);
    alongX(T3, T5, low);
    alongY(yDetail, T2, low);
    alongY(dDetail, T3, high);
    addInto(T2, T3, W);
    alongX(T3, T6, high);
    addInto(T5, T6, 2 * W);
    if (call.failed) return stepStatus(vk::kStsError);
    const unsigned long raised = vk::raisedCount();
    vekScaleFP(T6.img, dstImage, 0.0f, 255.0f);
    return vk::raisedCount() != raised ? stepStatus(vk::kStsBadArg) : 0;
} VEK_EXIT_STATUS
