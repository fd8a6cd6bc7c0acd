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
 * The cosine matrices are kept per size until VEK_DCT_Free.  The block of
 * each walked channel is read whole (through the tile layer) before
 * anything is written, and then stored through the walker's spans, so ROI,
 * channel of interest, alpha channel and tiles follow the walker's rules;
 * masks do not apply, since every coefficient depends on the whole block.
 */
#include "vek.h"
#include "rowkernel.h"
#include "rows.h"
#include "walk.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

typedef std::vector<double> Basis;

std::mutex basisLock;
std::map<int, std::shared_ptr<const Basis>> bases;

/* K_n, row u at [u * n]: built once per size and kept; a caller holds its
 * own reference, so a Free from another thread never pulls it away. */
std::shared_ptr<const Basis> basisOf(int n)
{
    std::lock_guard<std::mutex> hold(basisLock);
    std::shared_ptr<const Basis>& kept = bases[n];
    if (!kept) {
        auto c = std::make_shared<Basis>((size_t)n * n);
        const double pi = 3.14159265358979323846;
        for (int u = 0; u < n; u++)
            for (int x = 0; x < n; x++)
                (*c)[(size_t)u * n + x] = std::cos((2.0 * x + 1.0) * u * pi / (2.0 * n));
        kept = c;
    }
    return kept;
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

void freeBases()
{
    std::lock_guard<std::mutex> hold(basisLock);
    bases.clear();
}

/* out := the transform of the h x w block in (row-major; the inverse
 * weights in in place, held in single precision when singleWeights); tmp
 * holds h x w doubles. */
void transform(double* in, double* out, double* tmp, int h, int w, const Basis& kh,
               const Basis& kw, bool forward, bool singleWeights)
{
    const double s = 1.0 / std::sqrt((double)h * w);
    if (!forward)
        for (int u = 0; u < h; u++)
            for (int v = 0; v < w; v++) {
                double& c = in[(size_t)u * w + v];
                c *= weight(u, v, s);
                if (singleWeights) c = (float)c;
            }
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

/* The stored form of a coefficient: integers rounded to nearest and
 * saturated, 32f as the float. */
template <class T> inline T storeOf(double v)
{
    if constexpr (std::is_floating_point<T>::value)
        return (T)v;
    else
        return vk::satReal<T>(std::round(v));
}

bool refuse(vk::Call& call, const char* context)
{
    VEK_RAISE(call, vk::kStsBadArg, context);
    return false;
}

} // namespace

extern "C" {

VEK_API void vekDCT2D(const VekImage* srcImage, VekImage* dstImage, int flags)
{
    if (flags & VEK_DCT_Free) {
        freeBases();
        return;
    }
    vk::Call call("vekDCT2D");
    int direction = flags & (VEK_DCT_Forward | VEK_DCT_Inverse);
    if (direction != VEK_DCT_Forward && direction != VEK_DCT_Inverse) {
        refuse(call, "flags name neither VEK_DCT_Forward nor VEK_DCT_Inverse, or both");
        return;
    }
    vk::Walk walk(call);
    if (walk.source(srcImage, "srcImage") < 0 || walk.dest(dstImage, "dstImage") < 0) return;
    if (srcImage == dstImage) {
        refuse(call, "srcImage and dstImage are the same image");
        return;
    }
    if (srcImage->depth == VEK_DEPTH_1U || dstImage->depth == VEK_DEPTH_1U) {
        refuse(call, "1u images have no transform");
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
    std::vector<double> in(area), tmp(area), out(area * nq);
    std::shared_ptr<const Basis> ch = basisOf(h), cw = basisOf(w);
    vk::RowReader rows(walk.tiles(), srcImage);
    const bool forward = direction == VEK_DCT_Forward;
    for (size_t q = 0; q < nq; q++) {
        for (int r = 0; r < h; r++)
            rows.read(rs.y + r, rs.x, w, srcChannels[q], in.data() + (size_t)r * w);
        if (rows.failed()) return;
        transform(in.data(), out.data() + q * area, tmp.data(), h, w, *ch, *cw, forward,
                  dstImage->depth != VEK_DEPTH_32S);
    }

    const int depth = dstImage->depth;
    walk.spans([&](const vk::Span& s) {
        const double* v = out.data() + (size_t)s.q * area + (size_t)s.y * w + s.x;
        vk::byDepth(depth, [&](auto zero) {
            using T = decltype(zero);
            vk::Ptr<T> d = vk::at<T>(s, 1);
            const int64_t step = s.step[1];
            for (int i = 0; i < s.n; i++) d[i * step] = storeOf<T>(v[i]);
        });
    }, vk::kSpanChannels);
}

} // extern "C"
