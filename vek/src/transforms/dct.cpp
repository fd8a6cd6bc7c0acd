/*
 * dct.cpp - the orthonormal two-dimensional discrete cosine transform.
 *
 * The transform is separable: with the N x N cosine matrix
 *
 *     K_N[u][x] = cos((2x + 1) u pi / 2N)
 *
 * the unscaled forward sums of an h x w block f are K_h f K_w^T and the
 * inverse sums K_h^T F K_w; the orthonormal weights a(u) b(v) (a(0) =
 * 1/sqrt(h), a(u) = sqrt(2/h), b likewise with w) scale the forward output
 * and the inverse input.  The sums run in double over the whole block;
 * integer results are rounded to nearest (halves away from zero) and
 * saturated once, at the store, which is what an 8x8 inverse needs to meet
 * the accuracy limits of IEEE Std 1180-1990.
 *
 * The inverse holds its weighted coefficients in single precision, the
 * precision of a 32f coefficient image: a 32f output near zero then agrees
 * to its last bits with an inverse whose coefficient stage is single
 * precision, where the cancellation of large terms would otherwise leave a
 * difference of a few 1e-6.  For outputs of 8 and 16 bits it changes
 * nothing that the rounding keeps; a 32s output can reach 2^31, where single
 * precision is off by tens of units, so its inverse weights in double.
 *
 * 32f results of blocks larger than 16 on a side take a fast transform
 * through the complex FFT instead (see fastTransform below), with the
 * same single-precision inverse weights.
 *
 * The cosine matrices and the fast tables are kept per size until
 * VEK_DCT_Free.  The block of
 * each walked channel is read whole (through the tile layer) before
 * anything is written, and then stored through the walker's spans, so ROI,
 * channel of interest, alpha channel and tiles follow the walker's rules;
 * masks do not apply, since every coefficient depends on the whole block.
 */
#include "vek.h"
#include "core/entry.h"
#include "transforms/fftcore.h"
#include "core/rowkernel.h"
#include "core/rows.h"
#include "core/walk.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

typedef std::vector<double> Basis;

/* K_n, row u at [u * n]: built once per size and kept. */
vk::fftcore::KeptBySize<Basis> bases;

std::shared_ptr<const Basis> basisOf(int n)
{
    return bases.get(n, [](int n) {
        auto c = std::make_shared<Basis>((size_t)n * n);
        const double pi = 3.14159265358979323846;
        for (int u = 0; u < n; u++)
            for (int x = 0; x < n; x++)
                (*c)[(size_t)u * n + x] = std::cos((2.0 * x + 1.0) * u * pi / (2.0 * n));
        return c;
    });
}

/* The orthonormal weight a(u) b(v) of coefficient (u, v) of an h x w
 * block: s, s sqrt 2 on the first row and column, 2s elsewhere, with
 * s = 1/sqrt(hw). */
inline double weight(int u, int v, double s)
{
    const double sqrt2 = 1.4142135623730951;
    if (u == 0 && v == 0) return s;
    if (u == 0 || v == 0) return s * sqrt2;
    return 2 * s;
}

/* The inverse's input weighted in place, held in single precision when
 * singleWeights. */
void weighCoefficients(double* in, int h, int w, double s, bool singleWeights)
{
    for (int u = 0; u < h; u++)
        for (int v = 0; v < w; v++) {
            double& c = in[(size_t)u * w + v];
            c *= weight(u, v, s);
            if (singleWeights) c = (float)c;
        }
}

void freeBases() { bases.clear(); }

/* out := the transform of the h x w block in (row-major; the inverse
 * weights in in place, held in single precision when singleWeights); tmp
 * holds h x w doubles. */
void transform(double* in, double* out, double* tmp, int h, int w, const Basis& kh,
               const Basis& kw, bool forward, bool singleWeights)
{
    const double s = 1.0 / std::sqrt((double)h * w);
    if (!forward) weighCoefficients(in, h, w, s, singleWeights);
    /* Along each row: tmp[r][k] = sum over j of in[r][j] * M[k][j], with
     * M = K_w (forward) or K_w^T (inverse). */
    for (int r = 0; r < h; r++) {
        const double* src = in + (size_t)r * w;
        double* dst = tmp + (size_t)r * w;
        for (int k = 0; k < w; k++) {
            double sum = 0;
            if (forward) {
                const double* m = kw.data() + (size_t)k * w;
                for (int j = 0; j < w; j++) sum += src[j] * m[j];
            } else {
                for (int j = 0; j < w; j++) sum += src[j] * kw[(size_t)j * w + k];
            }
            dst[k] = sum;
        }
    }
    /* Down each column: out[k] = sum over j of N[k][j] * tmp[j], with
     * N = K_h (forward) or K_h^T (inverse), a row at a time. */
    for (int k = 0; k < h; k++) {
        double* dst = out + (size_t)k * w;
        for (int i = 0; i < w; i++) dst[i] = 0;
        for (int j = 0; j < h; j++) {
            const double m = forward ? kh[(size_t)k * h + j] : kh[(size_t)j * h + k];
            const double* src = tmp + (size_t)j * w;
            for (int i = 0; i < w; i++) dst[i] += m * src[i];
        }
    }
    if (forward)
        for (int u = 0; u < h; u++)
            for (int v = 0; v < w; v++) out[(size_t)u * w + v] *= weight(u, v, s);
}

/* ---- The fast transform ----------------------------------------------
 *
 * 32f results of blocks larger than 16 on a side go through the complex
 * transform of fftcore.h, a row at a time (Makhoul's reordering): for a
 * row x of length n, v[k] = x[2k] and v[n - 1 - k] = x[2k + 1]; with V the
 * transform of v, the unscaled forward sum is X[u] = Re(e^(-i pi u / 2n)
 * V[u]), and the inverse builds V[u] = e^(i pi u / 2n) (X[u] - i X[n - u])
 * / 2 (V[0] = X[0]) and transforms back.  Two real rows share one complex
 * transform.  The sums run in another order than the matrix product's, so
 * their last bits differ; integer results, and small blocks, keep the
 * matrix product. */
typedef vk::fftcore::Cx DctCx;

/* The tables of one length n: its complex transform and the half turns
 * e^(-i pi u / 2n) / 2, u < n. */
struct FastDct {
    std::shared_ptr<const vk::fftcore::Plan> fft;
    std::vector<DctCx> half;
};

vk::fftcore::KeptBySize<FastDct> fastDcts;

std::shared_ptr<const FastDct> fastDctOf(int n)
{
    return fastDcts.get(n, [](int n) {
        auto t = std::make_shared<FastDct>();
        t->fft = vk::fftcore::makePlan(n);
        t->half.resize((size_t)n);
        const double pi = 3.14159265358979323846;
        for (int u = 0; u < n; u++) {
            const double a = -pi * u / (2.0 * n);
            t->half[u] = DctCx{0.5 * std::cos(a), 0.5 * std::sin(a)};
        }
        return t;
    });
}

/* The largest side the matrix product keeps for 32f results. */
const int kMatrixSide = 16;

/* fn(a, b, bk, xa, xb) for the rows of in two at a time (rows ld apart):
 * a and b the two input rows, xa and xb the output rows; a last row alone
 * has b = a, bk = 0 (b's values count as zeros) and xb null. */
template <class Fn>
void eachRowPair(const double* in, double* out, int rows, size_t ld, Fn fn)
{
    for (int r = 0; r < rows; r += 2) {
        const double* a = in + (size_t)r * ld;
        double* xa = out + (size_t)r * ld;
        if (r + 1 < rows) fn(a, a + ld, 1.0, xa, xa + ld);
        else fn(a, a, 0.0, xa, nullptr);
    }
}

/* out[r][u] := sum over x of in[r][x] cos((2x + 1) u pi / 2n), for rows
 * rows of length n, ld apart in both; z and work as fastRowsBack. */
void fastRowsForward(const double* in, double* out, int rows, size_t ld, const FastDct& t,
                     DctCx* z, DctCx* work)
{
    const int n = t.fft->n;
    eachRowPair(in, out, rows, ld, [&](const double* a, const double* b, double bk, double* xa,
                                      double* xb) {
        for (int64_t k = 0; 2 * k < n; k++) z[k] = DctCx{a[2 * k], bk * b[2 * k]};
        for (int k = 0; 2 * k + 1 < n; k++) z[n - 1 - k] = DctCx{a[2 * k + 1], bk * b[2 * k + 1]};
        vk::fftcore::run(*t.fft, z, work, false);
        /* z = Va + i Vb for the transforms Va, Vb of the two reordered
         * rows: 2 Va[u] = z[u] + conj z[n - u], 2 Vb[u] = (z[u] - conj
         * z[n - u]) / i. */
        for (int u = 0; u < n; u++) {
            const DctCx Z = z[u], Y = z[u == 0 ? 0 : n - u], h = t.half[u];
            xa[u] = (Z.re + Y.re) * h.re - (Z.im - Y.im) * h.im;
            if (xb) xb[u] = (Z.im + Y.im) * h.re - (Y.re - Z.re) * h.im;
        }
    });
}

/* out[r][x] := sum over u of in[r][u] cos((2x + 1) u pi / 2n), for rows
 * rows of length n, ld apart in both; z holds n values, work the plan's
 * work size. */
void fastRowsBack(const double* in, double* out, int rows, size_t ld, const FastDct& t,
                  DctCx* z, DctCx* work)
{
    const int n = t.fft->n;
    eachRowPair(in, out, rows, ld, [&](const double* a, const double* b, double bk, double* xa,
                                      double* xb) {
        z[0] = DctCx{a[0], bk * b[0]};
        for (int u = 1; u < n; u++) {
            /* V[u] = (c[u] - i c[n - u]) times conj h[u], for both rows;
             * z = Va + i Vb. */
            const DctCx h = t.half[u];
            const double ar = a[u], ai = -a[n - u], br = bk * b[u], bi = -bk * b[n - u];
            const DctCx va{ar * h.re + ai * h.im, ai * h.re - ar * h.im};
            const DctCx vb{br * h.re + bi * h.im, bi * h.re - br * h.im};
            z[u] = DctCx{va.re - vb.im, va.im + vb.re};
        }
        vk::fftcore::run(*t.fft, z, work, true);
        for (int64_t k = 0; 2 * k < n; k++) xa[2 * k] = z[k].re;
        for (int k = 0; 2 * k + 1 < n; k++) xa[2 * k + 1] = z[n - 1 - k].re;
        if (!xb) return;
        for (int64_t k = 0; 2 * k < n; k++) xb[2 * k] = z[k].im;
        for (int k = 0; 2 * k + 1 < n; k++) xb[2 * k + 1] = z[n - 1 - k].im;
    });
}

/* Columns are transformed this many at a time: gathered from whole cache
 * lines of the rows into rows of their own, and put back the same way. */
const int kDctColumnBlock = 8;

/* As transform(), through the fast rows: along the rows, then down the
 * columns; in is overwritten. */
void fastTransform(double* in, double* out, double* tmp, int h, int w, bool forward,
                   bool singleWeights)
{
    const double s = 1.0 / std::sqrt((double)h * w);
    if (!forward) weighCoefficients(in, h, w, s, singleWeights);
    std::shared_ptr<const FastDct> tw = fastDctOf(w), th = fastDctOf(h);
    std::vector<DctCx> z((size_t)std::max(w, h));
    std::vector<DctCx> work(std::max(tw->fft->workSize, th->fft->workSize));
    auto rowsOf = forward ? fastRowsForward : fastRowsBack;
    rowsOf(in, tmp, h, (size_t)w, *tw, z.data(), work.data());
    /* A column block's rows lie a little more than h apart, so that those
     * of a power-of-two h do not share cache sets. */
    const size_t ld = (size_t)h + 4;
    std::vector<double> cols(kDctColumnBlock * ld), done(kDctColumnBlock * ld);
    for (int c0 = 0; c0 < w; c0 += kDctColumnBlock) {
        const int nc = std::min(kDctColumnBlock, w - c0);
        for (int r = 0; r < h; r++)
            for (int c = 0; c < nc; c++) cols[c * ld + r] = tmp[(size_t)r * w + c0 + c];
        rowsOf(cols.data(), done.data(), nc, ld, *th, z.data(), work.data());
        for (int r = 0; r < h; r++)
            for (int c = 0; c < nc; c++)
                out[(size_t)r * w + c0 + c] =
                    forward ? done[c * ld + r] * weight(r, c0 + c, s) : done[c * ld + r];
    }
}

/* The stored form of a coefficient: integers rounded to nearest and
 * saturated, 32f as the float. */
template <class T> inline T storeOf(double v)
{
    if constexpr (std::is_floating_point<T>::value)
        return (T)v;
    else
        return vk::satReal<T>(std::round(v));
}

} // namespace

extern "C" {

VEK_API void vekDCT2D(const VekImage* srcImage, VekImage* dstImage, int flags)
VEK_ENTRY {
    if (flags & VEK_DCT_Free) {
        freeBases();
        fastDcts.clear();
        vk::fftcore::scratchRelease();
        return;
    }
    vk::Call call("vekDCT2D");
    int direction = flags & (VEK_DCT_Forward | VEK_DCT_Inverse);
    if (direction != VEK_DCT_Forward && direction != VEK_DCT_Inverse) {
        VEK_REFUSE(call, "flags name neither VEK_DCT_Forward nor VEK_DCT_Inverse, or both");
        return;
    }
    vk::Walk walk(call);
    if (walk.source(srcImage, "srcImage") < 0 || walk.dest(dstImage, "dstImage") < 0) return;
    if (srcImage == dstImage) {
        VEK_REFUSE(call, "srcImage and dstImage are the same image");
        return;
    }
    if (srcImage->depth == VEK_DEPTH_1U || dstImage->depth == VEK_DEPTH_1U) {
        VEK_REFUSE(call, "1u images have no transform");
        return;
    }
    if (!walk.sameChannels()) return;
    walk.masksOf(0);

    const vk::Rect rs = walk.op(0).region, rd = walk.op(1).region;
    const int w = rs.w < rd.w ? rs.w : rd.w;
    const int h = rs.h < rd.h ? rs.h : rd.h;
    const std::vector<int>& srcChannels = walk.op(0).channels;
    const std::vector<int>& dstChannels = walk.op(1).channels;
    const size_t nq = srcChannels.size() < dstChannels.size() ? srcChannels.size()
                                                              : dstChannels.size();
    if (w <= 0 || h <= 0 || nq == 0) return;

    const size_t area = (size_t)w * h;
    /* Every element is written before it is read: no need to clear. */
    vk::fftcore::Scratch<double> inBuf(area), tmpBuf(area), outBuf(area * nq);
    double *in = inBuf.get(), *tmp = tmpBuf.get(), *out = outBuf.get();
    const bool fast = dstImage->depth == VEK_DEPTH_32F && std::max(w, h) > kMatrixSide;
    std::shared_ptr<const Basis> ch, cw;
    if (!fast) ch = basisOf(h), cw = basisOf(w);
    vk::RowReader rows(walk.tiles(), srcImage);
    const bool forward = direction == VEK_DCT_Forward;
    for (size_t q = 0; q < nq; q++) {
        for (int r = 0; r < h; r++)
            rows.read(rs.y + r, rs.x, w, srcChannels[q], in + (size_t)r * w);
        if (rows.failed()) return;
        if (fast)
            fastTransform(in, out + q * area, tmp, h, w, forward, true);
        else
            transform(in, out + q * area, tmp, h, w, *ch, *cw, forward,
                      dstImage->depth != VEK_DEPTH_32S);
    }

    const int depth = dstImage->depth;
    walk.spans([&](const vk::Span& s) {
        const double* v = out + (size_t)s.q * area + (size_t)s.y * w + s.x;
        vk::byDepth(depth, [&](auto zero) {
            using T = decltype(zero);
            vk::Ptr<T> d = vk::at<T>(s, 1);
            const int64_t step = s.step[1];
            for (int i = 0; i < s.n; i++) d[i * step] = storeOf<T>(v[i]);
        });
    }, vk::kSpanChannels);
} VEK_EXIT

} // extern "C"
