/*
 * fft.cpp - the real 2-D Fourier transform into the packed real-complex
 * layout (vekRealFft2D) and back from it (vekCcsFft2D).
 *
 * The packed layout of a W x H spectrum F(m, k) (m the row frequency, k the
 * column frequency) is the one vekMpyRCPack2D multiplies:
 *  - columns 2k - 1 and 2k, k = 1 .. (W - 1) / 2, hold F(m, k) for every
 *    row m, real part left, imaginary part right;
 *  - column 0, and column W - 1 for an even W, hold the real-valued columns
 *    F(., 0) and F(., W / 2) packed along the column the same way: row 0
 *    the real F(0, k), rows 2j - 1 and 2j the real and imaginary part of
 *    F(j, k), and for an even H row H - 1 the real F(H / 2, k).
 * Everything else of the spectrum follows from the conjugate symmetry of a
 * real image's transform.
 *
 * Every size from 1 up is taken.  32f results run the mixed-radix engine
 * of fftcore.h (radices 2, 3, 4 and 5, Bluestein for other lengths), with
 * the rows of a real plane two at a time; integer results run an iterative
 * radix-2 transform for powers of two and Bluestein's chirp transform on
 * top of it for all other lengths, the arithmetic their rounded values
 * have always come from.  All sums are formed in double; the plans of the
 * lengths in use are kept between calls and released by the Free flag.
 */
#include "vek.h"
#include "core/entry.h"
#include "transforms/fftcore.h"
#include "core/rowkernel.h"
#include "core/walk.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

typedef std::complex<double> Cx;

const double kPi = 3.14159265358979323846;

/* A transform of one length n with the kernel e^(-2 pi i j k / n). */
struct Plan {
    int n = 0;
    int m = 0;                 /* the power-of-two length the work runs at */
    std::vector<Cx> twiddle;   /* e^(-2 pi i t / m), t < m / 2 */
    std::vector<int> reverse;  /* bit-reversed order of 0 .. m - 1 */
    std::vector<Cx> chirp;     /* Bluestein: e^(-pi i j^2 / n), j < n */
    std::vector<Cx> filter;    /* Bluestein: the transformed conjugate chirp */
};

/* The longest work length of the integer path: the largest power of two
 * an int holds. */
const int kMaxWork = 1 << 30;

/* Whether the integer path can plan length n: a power of two runs at its
 * own length, any other length at the power of two at or above 2n - 1. */
bool plannable(int n)
{
    return n >= 1 && ((n & (n - 1)) == 0 || 2 * (int64_t)n - 1 <= kMaxWork);
}

/* In-place radix-2 transform of length p.m with the kernel e^(-...). */
void radix2(const Plan& p, Cx* a)
{
    const int m = p.m;
    for (int i = 0; i < m; i++) {
        int j = p.reverse[i];
        if (i < j) std::swap(a[i], a[j]);
    }
    /* half, not len, is doubled: len = m = 2^30 is the last pass.
     * j * stride stays below m / 2. */
    for (int half = 1; half < m; half *= 2) {
        const int len = 2 * half, stride = m / len;
        for (int i = 0; i < m; i += len)
            for (int j = 0; j < half; j++) {
                Cx t = a[i + j + half] * p.twiddle[(size_t)j * stride];
                a[i + j + half] = a[i + j] - t;
                a[i + j] += t;
            }
    }
}

/* The plan of a length that plannable() takes (the call checks first). */
std::shared_ptr<Plan> makePlan(int n)
{
    if (!plannable(n)) throw std::length_error("no plan for this length");
    auto p = std::make_shared<Plan>();
    p->n = n;
    int m = 1;
    bool pow2 = (n & (n - 1)) == 0;
    const int64_t need = pow2 ? n : 2 * (int64_t)n - 1;
    while (m < need) m *= 2;
    p->m = m;
    p->twiddle.resize(m / 2 > 0 ? m / 2 : 1);
    for (int t = 0; t < m / 2; t++)
        p->twiddle[t] = std::polar(1.0, -2 * kPi * t / m);
    p->reverse.resize(m);
    int bits = 0;
    while ((1 << bits) < m) bits++;
    for (int i = 0; i < m; i++) {
        int r = 0;
        for (int b = 0; b < bits; b++)
            if (i & (1 << b)) r |= 1 << (bits - 1 - b);
        p->reverse[i] = r;
    }
    if (pow2) return p;
    /* j^2 is reduced modulo 2n so that the angle stays small and exact. */
    p->chirp.resize(n);
    for (int64_t j = 0; j < n; j++)
        p->chirp[j] = std::polar(1.0, -kPi * (double)((j * j) % (2 * (int64_t)n)) / n);
    p->filter.assign(m, Cx(0, 0));
    p->filter[0] = std::conj(p->chirp[0]);
    for (int j = 1; j < n; j++) p->filter[j] = p->filter[m - j] = std::conj(p->chirp[j]);
    radix2(*p, p->filter.data());
    return p;
}

/* The plans of the lengths in use, shared between calls and threads. */
std::mutex planLock;
std::map<int, std::shared_ptr<Plan>> plans;

std::shared_ptr<Plan> planOf(int n)
{
    std::lock_guard<std::mutex> hold(planLock);
    std::shared_ptr<Plan>& p = plans[n];
    if (!p) p = makePlan(n);
    return p;
}

void releasePlans()
{
    std::lock_guard<std::mutex> hold(planLock);
    plans.clear();
}

/* The transform of x (n values) in place, kernel e^(-...) for sign -1 and
 * e^(+...) for sign +1, unscaled; work holds at least p.m values. */
void dft(const Plan& p, Cx* x, int sign, std::vector<Cx>& work)
{
    const int n = p.n;
    if (n == 1) return;
    /* e^(+...) is the conjugate of e^(-...) of the conjugate. */
    if (sign > 0)
        for (int j = 0; j < n; j++) x[j] = std::conj(x[j]);
    if (p.chirp.empty()) {
        radix2(p, x);
    } else {
        const int m = p.m;
        work.assign(m, Cx(0, 0));
        for (int j = 0; j < n; j++) work[j] = x[j] * p.chirp[j];
        radix2(p, work.data());
        /* The convolution with the conjugate chirp, transformed back. */
        for (int i = 0; i < m; i++) work[i] = std::conj(work[i] * p.filter[i]);
        radix2(p, work.data());
        for (int k = 0; k < n; k++) x[k] = std::conj(work[k]) * p.chirp[k] / (double)m;
    }
    if (sign > 0)
        for (int j = 0; j < n; j++) x[j] = std::conj(x[j]);
}

/* The spectrum's columns kept by the packed layout: k = 0 .. W / 2. */
inline int keptColumns(int W) { return W / 2 + 1; }

/* The parts of either kind of complex number. */
inline double reOf(const Cx& z) { return z.real(); }
inline double imOf(const Cx& z) { return z.imag(); }
inline double reOf(const vk::fftcore::Cx& z) { return z.re; }
inline double imOf(const vk::fftcore::Cx& z) { return z.im; }

/* Column k of a spectrum (z, H values) into its place in the packed W x H
 * plane img, times scale. */
template <class Z> void packColumn(const Z* z, int k, double* img, int W, int H, double scale)
{
    auto out = [&](int row, int col) -> double& { return img[(size_t)row * W + col]; };
    if (k != 0 && 2 * k != W) {
        for (int m = 0; m < H; m++) {
            out(m, 2 * k - 1) = reOf(z[m]) * scale;
            out(m, 2 * k) = imOf(z[m]) * scale;
        }
        return;
    }
    const int col = k == 0 ? 0 : W - 1;
    out(0, col) = reOf(z[0]) * scale;
    for (int j = 1; 2 * j < H; j++) {
        out(2 * j - 1, col) = reOf(z[j]) * scale;
        out(2 * j, col) = imOf(z[j]) * scale;
    }
    if (H % 2 == 0 && H > 1) out(H - 1, col) = reOf(z[H / 2]) * scale;
}

/* Column k of the packed W x H plane into the spectrum's column z (H
 * values). */
template <class Z> void unpackColumn(const double* plane, int k, int W, int H, Z* z)
{
    auto in = [&](int row, int col) { return plane[(size_t)row * W + col]; };
    if (k != 0 && 2 * k != W) {
        for (int m = 0; m < H; m++) z[m] = Z{in(m, 2 * k - 1), in(m, 2 * k)};
        return;
    }
    /* A real column's spectrum is conjugate-symmetric. */
    const int col = k == 0 ? 0 : W - 1;
    z[0] = Z{in(0, col), 0.0};
    for (int j = 1; 2 * j < H; j++) {
        z[j] = Z{in(2 * j - 1, col), in(2 * j, col)};
        z[H - j] = Z{reOf(z[j]), -imOf(z[j])};
    }
    if (H % 2 == 0 && H > 1) z[H / 2] = Z{in(H - 1, col), 0.0};
}

/* The real W x H plane img (row by row) into its packed spectrum, in
 * place. */
void forward2D(double* img, int W, int H, int sign, double scale)
{
    const int K = keptColumns(W);
    std::shared_ptr<Plan> pw = planOf(W), ph = planOf(H);
    std::vector<Cx> f((size_t)K * H), line((size_t)std::max(W, H)), work;
    for (int r = 0; r < H; r++) {
        for (int c = 0; c < W; c++) line[c] = Cx(img[(size_t)r * W + c], 0);
        dft(*pw, line.data(), sign, work);
        for (int k = 0; k < K; k++) f[(size_t)k * H + r] = line[k];
    }
    for (int k = 0; k < K; k++) dft(*ph, &f[(size_t)k * H], sign, work);

    for (int k = 0; k < K; k++) packColumn(&f[(size_t)k * H], k, img, W, H, scale);
}

/* The packed W x H spectrum in plane (row by row) into the real image it
 * stands for, in place. */
void inverse2D(double* plane, int W, int H, int sign, double scale)
{
    const int K = keptColumns(W);
    std::shared_ptr<Plan> pw = planOf(W), ph = planOf(H);
    std::vector<Cx> f((size_t)K * H), line((size_t)std::max(W, H)), work;
    for (int k = 0; k < K; k++) {
        Cx* z = &f[(size_t)k * H];
        unpackColumn(plane, k, W, H, z);
        dft(*ph, z, sign, work);
    }
    for (int r = 0; r < H; r++) {
        line[0] = Cx(f[r].real(), 0);
        for (int k = 1; k < K; k++) {
            Cx v = f[(size_t)k * H + r];
            if (2 * k == W) {
                line[k] = Cx(v.real(), 0);
            } else {
                line[k] = v;
                line[W - k] = std::conj(v);
            }
        }
        dft(*pw, line.data(), sign, work);
        for (int c = 0; c < W; c++) plane[(size_t)r * W + c] = line[c].real() * scale;
    }
}

/* ---- The fast engine ---------------------------------------------------
 *
 * 32f results take the mixed-radix engine (fftcore.h): the rows of a real
 * plane two at a time, as the real and imaginary part of one complex
 * transform, and the kept columns through transforms of their own.  Its
 * sums run in another order than the radix-2 and Bluestein transforms
 * above, so their last bits differ; integer results keep the transforms
 * above, whose rounding to integers no other order is proved to keep.
 */
typedef vk::fftcore::Cx Fc;

vk::fftcore::PlanCache fastPlans;

/* The kept columns are transformed this many at a time: each row gives
 * them whole cache lines, and their block stays in the cache. */
const int kFastColumnBlock = 8;

/* A column block's rows lie far apart, where the processor's own prefetch
 * does not follow: each row's part is asked for this many rows ahead. */
const int kFastAhead = 12;

/* Asks for the cache lines of the n values (complex, or pairs of doubles)
 * at p, for writing or for reading. */
inline void fastPrefetchRow(const void* p, int n, bool write)
{
    const char* b = (const char*)p;
    for (int i = 0; i < n * 16; i += 64) {
        if (write) __builtin_prefetch(b + i, 1);
        else __builtin_prefetch(b + i, 0);
    }
}

/* The distance between the columns of a block: a little more than H, so
 * that the columns of a power-of-two H do not all fall on the same cache
 * sets. */
inline size_t columnStride(int H) { return (size_t)H + 4; }

/* A fast transform of a W x H plane and what it works with: the plans of
 * both lengths, the kept part of the spectrum in row order (K values a
 * row), one row, a block of columns (ld apart) and the plans' work array. */
struct FastPlane {
    FastPlane(int width, int height)
        : W(width), H(height), K(keptColumns(W)), ld(columnStride(H)), pw(fastPlans.get(W)),
          ph(fastPlans.get(H)), spectrum((size_t)K * H), f(spectrum.get()), z((size_t)W),
          cols((size_t)kFastColumnBlock * ld), work(std::max(pw->workSize, ph->workSize))
    {
    }
    /* The real plane img (row by row) into its packed spectrum, in place. */
    void forward(double* img, bool plusKernel, double scale);
    /* The packed spectrum in plane (row by row) into the real image it
     * stands for, in place. */
    void inverse(double* plane, bool plusKernel, double scale);

    const int W, H, K;
    const size_t ld;
    const std::shared_ptr<const vk::fftcore::Plan> pw, ph;
    vk::fftcore::Scratch<Fc> spectrum;   /* every element is written before it is read */
    Fc* const f;
    std::vector<Fc> z, cols, work;
};

/* The real W x H plane img (row by row) into its packed spectrum, in
 * place, through the fast engine. */
void FastPlane::forward(double* img, bool plusKernel, double scale)
{
    for (int r = 0; r < H; r += 2) {
        const double* a = img + (size_t)r * W;
        const bool pair = r + 1 < H;
        if (pair)
            for (int c = 0; c < W; c++) z[c] = Fc{a[c], a[c + W]};
        else
            for (int c = 0; c < W; c++) z[c] = Fc{a[c], 0.0};
        vk::fftcore::run(*pw, z.data(), work.data(), plusKernel);
        /* Z = A + iB with A, B the spectra of real rows: A[k] is the half
         * sum of Z[k] and conj Z[W - k], B[k] the half difference over i. */
        Fc* A = f + (size_t)r * K;
        Fc* B = A + K;
        for (int k = 0; k < K; k++) {
            const Fc zk = z[k], zn = z[k == 0 ? 0 : W - k];
            A[k] = Fc{(zk.re + zn.re) * 0.5, (zk.im - zn.im) * 0.5};
            if (pair) B[k] = Fc{(zk.im + zn.im) * 0.5, (zn.re - zk.re) * 0.5};
        }
    }
    /* Every row is read: the columns' results go straight to img, the
     * complex columns a row at a time, the real ones whole. */
    for (int k0 = 0; k0 < K; k0 += kFastColumnBlock) {
        const int nk = std::min(kFastColumnBlock, K - k0);
        for (int m = 0; m < H; m++) {
            fastPrefetchRow(f + (size_t)std::min(m + kFastAhead, H - 1) * K + k0, nk, false);
            for (int c = 0; c < nk; c++) cols[c * ld + m] = f[(size_t)m * K + k0 + c];
        }
        for (int c = 0; c < nk; c++)
            vk::fftcore::run(*ph, &cols[c * ld], work.data(), plusKernel);
        const int c0 = k0 == 0 ? 1 : 0, c1 = std::min(nk, (W + 1) / 2 - k0);
        for (int m = 0; m < H; m++) {
            // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): k0 < K, 2 k0 at most W
            double* out = img + (size_t)m * W + 2 * k0;
            fastPrefetchRow(out + (size_t)std::min(kFastAhead, H - 1 - m) * W, nk, true);
            for (int c = c0; c < c1; c++) {
                const Fc v = cols[c * ld + m];
                out[2 * c - 1] = v.re * scale;
                // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): c < 8, a column block
                out[2 * c] = v.im * scale;
            }
        }
        if (k0 == 0) packColumn(&cols[0], 0, img, W, H, scale);
        if (W % 2 == 0 && W > 1 && W / 2 < k0 + nk)
            packColumn(&cols[(W / 2 - k0) * ld], W / 2, img, W, H, scale);
    }
}

/* The packed W x H spectrum in plane (row by row) into the real image it
 * stands for, in place, through the fast engine. */
void FastPlane::inverse(double* plane, bool plusKernel, double scale)
{
    /* The complex columns a row at a time, the real ones whole; every
     * column is read before a row is written. */
    for (int k0 = 0; k0 < K; k0 += kFastColumnBlock) {
        const int nk = std::min(kFastColumnBlock, K - k0);
        const int c0 = k0 == 0 ? 1 : 0, c1 = std::min(nk, (W + 1) / 2 - k0);
        for (int m = 0; m < H; m++) {
            // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): k0 < K, 2 k0 at most W
            const double* in = plane + (size_t)m * W + 2 * k0;
            fastPrefetchRow(in + (size_t)std::min(kFastAhead, H - 1 - m) * W, nk, false);
            // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): c < 8, a column block
            for (int c = c0; c < c1; c++) cols[c * ld + m] = Fc{in[2 * c - 1], in[2 * c]};
        }
        if (k0 == 0) unpackColumn(plane, 0, W, H, &cols[0]);
        if (W % 2 == 0 && W > 1 && W / 2 < k0 + nk)
            unpackColumn(plane, W / 2, W, H, &cols[(W / 2 - k0) * ld]);
        for (int c = 0; c < nk; c++)
            vk::fftcore::run(*ph, &cols[c * ld], work.data(), plusKernel);
        for (int m = 0; m < H; m++) {
            fastPrefetchRow(f + (size_t)std::min(m + kFastAhead, H - 1) * K + k0, nk, true);
            for (int c = 0; c < nk; c++) f[(size_t)m * K + k0 + c] = cols[c * ld + m];
        }
    }
    for (int r = 0; r < H; r += 2) {
        /* Two rows' conjugate-symmetric spectra A and B as one transform
         * of A + iB, whose result is row r + i row r + 1. */
        const bool pair = r + 1 < H;
        const Fc* A = f + (size_t)r * K;
        const Fc* B = A + K;
        const Fc zero{0.0, 0.0};
        z[0] = Fc{A[0].re, pair ? B[0].re : 0.0};
        for (int k = 1; 2 * k < W; k++) {
            const Fc a = A[k], b = pair ? B[k] : zero;
            z[k] = Fc{a.re - b.im, a.im + b.re};
            z[W - k] = Fc{a.re + b.im, b.re - a.im};
        }
        if (W % 2 == 0 && W > 1) z[W / 2] = Fc{A[W / 2].re, pair ? B[W / 2].re : 0.0};
        vk::fftcore::run(*pw, z.data(), work.data(), plusKernel);
        double* a = plane + (size_t)r * W;
        for (int c = 0; c < W; c++) a[c] = z[c].re * scale;
        if (pair)
            for (int c = 0; c < W; c++) a[c + W] = z[c].im * scale;
    }
}

void run(vk::Walk& walk, const VekImage* src, VekImage* dst, int flags, bool fromImage, int W,
         int H, int nq);

/* The checks shared by both functions; run() reads the walked channels of
 * the source region, transforms them plane by plane and writes them to the
 * destination, integers rounded to the nearest and saturated. */
void transform(const char* name, const VekImage* src, VekImage* dst, int flags, bool fromImage)
{
    if (flags & VEK_FFT_Free) {
        releasePlans();
        fastPlans.clear();
        vk::fftcore::scratchRelease();
        return;
    }
    vk::Call call(name);
    bool fwd = flags & VEK_FFT_Forw, inv = flags & VEK_FFT_Inv;
    if (fwd == inv) {
        VEK_RAISE(call, vk::kStsBadArg, "flags name neither or both of Forw and Inv");
        return;
    }
    if ((flags & VEK_FFT_UseInt) && (flags & VEK_FFT_UseFloat)) {
        VEK_RAISE(call, vk::kStsBadArg, "flags name both UseInt and UseFloat");
        return;
    }
    vk::Walk walk(call);
    if (walk.source(src, "srcImage") < 0 || walk.dest(dst, "dstImage") < 0
        || !walk.sameOrder() || !walk.sameChannels())
        return;
    int W = INT32_MAX, H = INT32_MAX;
    for (int k = 0; k < walk.count(); k++) {
        const vk::Operand& o = walk.op(k);
        if (o.img->depth == VEK_DEPTH_1U) {
            VEK_RAISE(call, vk::kStsBadArg, (std::string(o.name) + " is 1u").c_str());
            return;
        }
        /* The transform ties every element to every other: a mask has no
         * meaning here. */
        if (o.img->maskROI) {
            VEK_RAISE(call, vk::kStsBadArg, (std::string(o.name) + " has a mask").c_str());
            return;
        }
        W = std::min(W, o.region.w);
        H = std::min(H, o.region.h);
    }
    int nq = (int)std::min(walk.op(0).channels.size(), walk.op(1).channels.size());
    if (W <= 0 || H <= 0 || nq == 0) return;
    /* A side past what a plan counts is refused before any work is had or
     * any pixel read or written (a 32f result plans by the fast engine). */
    const bool fast = dst->depth == VEK_DEPTH_32F;
    for (int side : {W, H})
        if (fast ? !vk::fftcore::plannable(side) : !plannable(side)) {
            VEK_RAISE(call, vk::kStsNoMem, "a side of the region is longer than the transform can plan");
            return;
        }

    /* The work arrays are had before the destination is written. */
    run(walk, src, dst, flags, fromImage, W, H, nq);
}

/* The transform of the walk's nq walked channels over a W x H region. */
void run(vk::Walk& walk, const VekImage* src, VekImage* dst, int flags, bool fromImage, int W,
         int H, int nq)
{
    vk::Call& call = walk.call();
    bool inv = flags & VEK_FFT_Inv;
    const size_t planeSize = (size_t)W * H;
    /* Every element is read in before it is used: no need to clear. */
    vk::fftcore::Scratch<double> planes(planeSize * nq);
    double* data = planes.get();
    walk.spans([&](const vk::Span& s) {
        double* d = &data[(size_t)s.q * planeSize + (size_t)s.y * W + s.x];
        vk::byDepth(src->depth, [&](auto zero) {
            using T = decltype(zero);
            vk::CPtr<T> p = (vk::CPtr<T>)s.p[0];
            for (int i = 0; i < s.n; i++) d[i] = (double)p[i * s.step[0]];
        });
    }, vk::kSpanChannels);
    if (call.failed) return;

    int sign = inv ? 1 : -1;
    double scale = inv && !(flags & VEK_FFT_NoScale) ? 1.0 / ((double)W * H) : 1.0;
    const bool fast = dst->depth == VEK_DEPTH_32F;
    for (int q = 0; q < nq; q++) {
        double* plane = &data[(size_t)q * planeSize];
        if (fast && fromImage) FastPlane(W, H).forward(plane, inv, scale);
        else if (fast) FastPlane(W, H).inverse(plane, inv, scale);
        else if (fromImage) forward2D(plane, W, H, sign, scale);
        else inverse2D(plane, W, H, sign, scale);
    }

    walk.spans([&](const vk::Span& s) {
        const double* d = &data[(size_t)s.q * planeSize + (size_t)s.y * W + s.x];
        vk::byDepth(dst->depth, [&](auto zero) {
            using T = decltype(zero);
            vk::Ptr<T> p = (vk::Ptr<T>)s.p[1];
            for (int i = 0; i < s.n; i++) {
                if constexpr (std::is_floating_point<T>::value)
                    p[i * s.step[1]] = (T)d[i];
                else
                    p[i * s.step[1]] = vk::satReal<T>(std::round(d[i]));
            }
        });
    }, vk::kSpanChannels);
}

} // namespace

extern "C" {

VEK_API void vekRealFft2D(const VekImage* srcImage, VekImage* dstImage, int flags)
VEK_ENTRY {
    transform("vekRealFft2D", srcImage, dstImage, flags, true);
} VEK_EXIT

VEK_API void vekCcsFft2D(const VekImage* srcImage, VekImage* dstImage, int flags)
VEK_ENTRY {
    transform("vekCcsFft2D", srcImage, dstImage, flags, false);
} VEK_EXIT

} // extern "C"
