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
 * Every size from 1 up is taken: lengths that are powers of two run an
 * iterative radix-2 transform, all others Bluestein's chirp transform on
 * top of it.  All sums are formed in double; the plans of the lengths in
 * use are kept between calls and released by the Free flag.
 */
#include "vek.h"
#include "rowkernel.h"
#include "walk.h"

#include <cmath>
#include <complex>
#include <map>
#include <memory>
#include <mutex>
#include <new>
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

/* In-place radix-2 transform of length p.m with the kernel e^(-...). */
void radix2(const Plan& p, Cx* a)
{
    const int m = p.m;
    for (int i = 0; i < m; i++) {
        int j = p.reverse[i];
        if (i < j) std::swap(a[i], a[j]);
    }
    for (int len = 2; len <= m; len <<= 1) {
        int half = len >> 1, stride = m / len;
        for (int i = 0; i < m; i += len)
            for (int j = 0; j < half; j++) {
                Cx t = a[i + j + half] * p.twiddle[j * stride];
                a[i + j + half] = a[i + j] - t;
                a[i + j] += t;
            }
    }
}

std::shared_ptr<Plan> makePlan(int n)
{
    auto p = std::make_shared<Plan>();
    p->n = n;
    int m = 1;
    bool pow2 = (n & (n - 1)) == 0;
    while (m < (pow2 ? n : 2 * n - 1)) m <<= 1;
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

    auto out = [&](int row, int col) -> double& { return img[(size_t)row * W + col]; };
    for (int k = 0; k < K; k++) {
        const Cx* z = &f[(size_t)k * H];
        bool realColumn = k == 0 || 2 * k == W;
        if (!realColumn) {
            for (int m = 0; m < H; m++) {
                out(m, 2 * k - 1) = z[m].real() * scale;
                out(m, 2 * k) = z[m].imag() * scale;
            }
            continue;
        }
        int col = k == 0 ? 0 : W - 1;
        out(0, col) = z[0].real() * scale;
        for (int j = 1; 2 * j < H; j++) {
            out(2 * j - 1, col) = z[j].real() * scale;
            out(2 * j, col) = z[j].imag() * scale;
        }
        if (H % 2 == 0 && H > 1) out(H - 1, col) = z[H / 2].real() * scale;
    }
}

/* The packed W x H spectrum in plane (row by row) into the real image it
 * stands for, in place. */
void inverse2D(double* plane, int W, int H, int sign, double scale)
{
    const int K = keptColumns(W);
    std::shared_ptr<Plan> pw = planOf(W), ph = planOf(H);
    std::vector<Cx> f((size_t)K * H), line((size_t)std::max(W, H)), work;
    auto in = [&](int row, int col) { return plane[(size_t)row * W + col]; };
    for (int k = 0; k < K; k++) {
        Cx* z = &f[(size_t)k * H];
        bool realColumn = k == 0 || 2 * k == W;
        if (!realColumn) {
            for (int m = 0; m < H; m++) z[m] = Cx(in(m, 2 * k - 1), in(m, 2 * k));
        } else {
            /* A real column's spectrum is conjugate-symmetric. */
            int col = k == 0 ? 0 : W - 1;
            z[0] = Cx(in(0, col), 0);
            for (int j = 1; 2 * j < H; j++) {
                z[j] = Cx(in(2 * j - 1, col), in(2 * j, col));
                z[H - j] = std::conj(z[j]);
            }
            if (H % 2 == 0 && H > 1) z[H / 2] = Cx(in(H - 1, col), 0);
        }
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

void run(vk::Walk& walk, const VekImage* src, VekImage* dst, int flags, bool fromImage, int W,
         int H, int nq);

/* The checks shared by both functions; run() reads the walked channels of
 * the source region, transforms them plane by plane and writes them to the
 * destination, integers rounded to the nearest and saturated. */
void transform(const char* name, const VekImage* src, VekImage* dst, int flags, bool fromImage)
{
    if (flags & VEK_FFT_Free) {
        releasePlans();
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

    try {
        run(walk, src, dst, flags, fromImage, W, H, nq);
    } catch (const std::bad_alloc&) {
        /* The work arrays are had before the destination is written. */
        VEK_RAISE(call, vk::kStsNoMem, "no memory for the transform");
    }
}

/* The transform of the walk's nq walked channels over a W x H region. */
void run(vk::Walk& walk, const VekImage* src, VekImage* dst, int flags, bool fromImage, int W,
         int H, int nq)
{
    vk::Call& call = walk.call();
    bool inv = flags & VEK_FFT_Inv;
    const size_t planeSize = (size_t)W * H;
    std::vector<double> data(planeSize * nq);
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
    for (int q = 0; q < nq; q++) {
        double* plane = &data[(size_t)q * planeSize];
        if (fromImage) forward2D(plane, W, H, sign, scale);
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
{
    transform("vekRealFft2D", srcImage, dstImage, flags, true);
}

VEK_API void vekCcsFft2D(const VekImage* srcImage, VekImage* dstImage, int flags)
{
    transform("vekCcsFft2D", srcImage, dstImage, flags, false);
}

} // extern "C"
