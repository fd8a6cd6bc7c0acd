/*
 * norm.cpp - norms of images and of their differences, and extremes.
 *
 * Integer depths sum exactly: |a - b| and its square are integers, summed
 * per span in 64 bits and over the call in 128 bits, so the returned norm is
 * the exact sum rounded once to double, whatever the layout, tiles or order
 * of the walk.  Contiguous 8u runs take SSE2 kernels.  32f sums doubles
 * in the order of the pixels and their walked channels, as the element
 * walk visits them, but for the L1 and L2 sums of contiguous runs (all
 * channels of pixel order, or one plane's or one channel's elements in a
 * row), which add eight running sums, each over every eighth element, and
 * then those eight: a rounding of the sum that moves with the runs' ends.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/walk.h"
#include "core/rowkernel.h"
#include "core/cpu.h"

#include <immintrin.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

typedef unsigned __int128 NormWide;

/* Sums of |a - b| (or |a|) and |b|, of their squares, or their largest. */
struct NormTotals {
    NormWide diff = 0, base = 0;
};

/* The norm of kind over n elements a[i * sa] (less b[i * sb] when b is
 * not NULL) into t; T an integer type. */
template <class T>
void normIntRun(int kind, vk::CPtr<T> a, int64_t sa, vk::CPtr<T> b, int64_t sb, int n,
                NormTotals& t)
{
    if (kind == VEK_NORM_C) {
        uint64_t dm = 0, bm = 0;
        for (int i = 0; i < n; i++) {
            int64_t av = a[i * sa], bv = b ? (int64_t)b[i * sb] : 0;
            dm = std::max(dm, (uint64_t)std::llabs(av - bv));
            bm = std::max(bm, (uint64_t)std::llabs(bv));
        }
        t.diff = std::max(t.diff, (NormWide)dm);
        t.base = std::max(t.base, (NormWide)bm);
    } else if (kind == VEK_NORM_L1) {
        /* n |d| < 2^31 * 2^32 fits in 64 bits */
        uint64_t ds = 0, bs = 0;
        for (int i = 0; i < n; i++) {
            int64_t av = a[i * sa], bv = b ? (int64_t)b[i * sb] : 0;
            ds += (uint64_t)std::llabs(av - bv);
            bs += (uint64_t)std::llabs(bv);
        }
        t.diff += ds;
        t.base += bs;
    } else if (sizeof(T) <= 2) {
        /* squares below 2^34, n of them below 2^65: in 64 bits for runs of
         * up to 2^29 elements */
        for (int i0 = 0; i0 < n; i0 += 1 << 29) {
            const int i1 = std::min(n, i0 + (1 << 29));
            uint64_t ds = 0, bs = 0;
            for (int i = i0; i < i1; i++) {
                int64_t av = a[i * sa], bv = b ? (int64_t)b[i * sb] : 0;
                ds += (uint64_t)((av - bv) * (av - bv));
                bs += (uint64_t)(bv * bv);
            }
            t.diff += ds;
            t.base += bs;
        }
    } else {
        /* 32s: a square reaches 2^64 */
        for (int i = 0; i < n; i++) {
            int64_t av = a[i * sa], bv = b ? (int64_t)b[i * sb] : 0;
            uint64_t d = (uint64_t)std::llabs(av - bv), e = (uint64_t)std::llabs(bv);
            t.diff += (NormWide)(d * d);
            t.base += (NormWide)(e * e);
        }
    }
}

uint64_t normLanes64(__m128i v)
{
    return (uint64_t)_mm_cvtsi128_si64(v) + (uint64_t)_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v));
}

uint64_t normLanes32(__m128i v)
{
    alignas(16) uint32_t l[4];
    _mm_store_si128((__m128i*)l, v);
    return (uint64_t)l[0] + l[1] + l[2] + l[3];
}

/* normIntRun for n contiguous 8u elements (b contiguous too, or NULL),
 * sixteen at a time. */
void normU8Contiguous(int kind, const uint8_t* a, const uint8_t* b, int n, NormTotals& t)
{
    const __m128i z = _mm_setzero_si128();
    int i = 0;
    if (kind == VEK_NORM_C) {
        __m128i dm = z, bm = z;
        for (; i + 16 <= n; i += 16) {
            __m128i va = _mm_loadu_si128((const __m128i*)(a + i));
            if (b) {
                __m128i vb = _mm_loadu_si128((const __m128i*)(b + i));
                __m128i d = _mm_or_si128(_mm_subs_epu8(va, vb), _mm_subs_epu8(vb, va));
                dm = _mm_max_epu8(dm, d);
                bm = _mm_max_epu8(bm, vb);
            } else {
                dm = _mm_max_epu8(dm, va);
            }
        }
        alignas(16) uint8_t l[2][16];
        _mm_store_si128((__m128i*)l[0], dm);
        _mm_store_si128((__m128i*)l[1], bm);
        t.diff = std::max(t.diff, (NormWide)*std::max_element(l[0], l[0] + 16));
        t.base = std::max(t.base, (NormWide)*std::max_element(l[1], l[1] + 16));
    } else if (kind == VEK_NORM_L1) {
        __m128i ds = z, bs = z;
        for (; i + 16 <= n; i += 16) {
            __m128i va = _mm_loadu_si128((const __m128i*)(a + i));
            if (b) {
                __m128i vb = _mm_loadu_si128((const __m128i*)(b + i));
                ds = _mm_add_epi64(ds, _mm_sad_epu8(va, vb));
                bs = _mm_add_epi64(bs, _mm_sad_epu8(vb, z));
            } else {
                ds = _mm_add_epi64(ds, _mm_sad_epu8(va, z));
            }
        }
        t.diff += normLanes64(ds);
        t.base += normLanes64(bs);
    } else {
        /* A 32-bit lane gains at most 4 * 255^2 a step: 4096 steps stay
         * below 2^31. */
        while (i + 16 <= n) {
            const int end = std::min(n - 15, i + 16 * 4096);
            __m128i ds = z, bs = z;
            for (; i < end; i += 16) {
                __m128i va = _mm_loadu_si128((const __m128i*)(a + i));
                __m128i alo = _mm_unpacklo_epi8(va, z), ahi = _mm_unpackhi_epi8(va, z);
                if (b) {
                    __m128i vb = _mm_loadu_si128((const __m128i*)(b + i));
                    __m128i blo = _mm_unpacklo_epi8(vb, z), bhi = _mm_unpackhi_epi8(vb, z);
                    __m128i dlo = _mm_sub_epi16(alo, blo), dhi = _mm_sub_epi16(ahi, bhi);
                    ds = _mm_add_epi32(ds, _mm_add_epi32(_mm_madd_epi16(dlo, dlo),
                                                         _mm_madd_epi16(dhi, dhi)));
                    bs = _mm_add_epi32(bs, _mm_add_epi32(_mm_madd_epi16(blo, blo),
                                                         _mm_madd_epi16(bhi, bhi)));
                } else {
                    ds = _mm_add_epi32(ds, _mm_add_epi32(_mm_madd_epi16(alo, alo),
                                                         _mm_madd_epi16(ahi, ahi)));
                }
            }
            t.diff += normLanes32(ds);
            t.base += normLanes32(bs);
        }
    }
    if (i < n)
        normIntRun<uint8_t>(kind, a + i, 1, b ? b + i : nullptr, 1, n - i, t);
}

/* The 32f norm of kind into diff and base, one element at a time; a NaN
 * stays in the largest, as it does in the sums (fmax would drop it). */
inline void normAddReal(int kind, double& sum, double v)
{
    v = std::fabs(v);
    if (kind == VEK_NORM_C) sum = std::isnan(v) || v > sum ? v : sum;
    else if (kind == VEK_NORM_L1) sum += v;
    else sum += v * v;
}

/* The L1 (l2 false) or L2 sums of n contiguous float elements a[i] (less
 * b[i] where b is not NULL) and of b's into diff and base: eight lanes of
 * double, a - b and the squares as the element form takes them. */
template <bool l2>
__attribute__((target("avx2"))) void normRealRun(vk::CPtr<float> a, vk::CPtr<float> b, int n,
                                                 double& diff, double& base)
{
    const __m256d sign = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
    __m256d d0 = _mm256_setzero_pd(), d1 = d0, b0 = d0, b1 = d0;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 va = _mm256_loadu_ps((const float*)(a + i));
        __m256d x0 = _mm256_cvtps_pd(_mm256_castps256_ps128(va)),
                x1 = _mm256_cvtps_pd(_mm256_extractf128_ps(va, 1));
        if (b) {
            const __m256 vb = _mm256_loadu_ps((const float*)(b + i));
            const __m256d y0 = _mm256_cvtps_pd(_mm256_castps256_ps128(vb)),
                          y1 = _mm256_cvtps_pd(_mm256_extractf128_ps(vb, 1));
            x0 = _mm256_sub_pd(x0, y0);
            x1 = _mm256_sub_pd(x1, y1);
            if (l2) {
                b0 = _mm256_add_pd(b0, _mm256_mul_pd(y0, y0));
                b1 = _mm256_add_pd(b1, _mm256_mul_pd(y1, y1));
            } else {
                b0 = _mm256_add_pd(b0, _mm256_and_pd(y0, sign));
                b1 = _mm256_add_pd(b1, _mm256_and_pd(y1, sign));
            }
        }
        if (l2) {
            d0 = _mm256_add_pd(d0, _mm256_mul_pd(x0, x0));
            d1 = _mm256_add_pd(d1, _mm256_mul_pd(x1, x1));
        } else {
            d0 = _mm256_add_pd(d0, _mm256_and_pd(x0, sign));
            d1 = _mm256_add_pd(d1, _mm256_and_pd(x1, sign));
        }
    }
    alignas(32) double l[2][8];
    _mm256_store_pd(l[0], d0);
    _mm256_store_pd(l[0] + 4, d1);
    _mm256_store_pd(l[1], b0);
    _mm256_store_pd(l[1] + 4, b1);
    double ds = 0, bs = 0;
    for (int k = 0; k < 8; k++) {
        ds += l[0][k];
        bs += l[1][k];
    }
    diff += ds;
    base += bs;
    for (; i < n; i++) {
        const double bv = b ? (double)b[i] : 0;
        normAddReal(l2 ? VEK_NORM_L2 : VEK_NORM_L1, diff, (double)a[i] - bv);
        if (b) normAddReal(l2 ? VEK_NORM_L2 : VEK_NORM_L1, base, bv);
    }
}

} // namespace

extern "C" {

VEK_API double vekNorm(const VekImage* imageA, const VekImage* imageB, int normType)
VEK_ENTRY {
    vk::Call call("vekNorm");
    int kind = normType & ~VEK_NORM_RELATIVE;
    bool relative = (normType & VEK_NORM_RELATIVE) != 0;
    if (kind != VEK_NORM_C && kind != VEK_NORM_L1 && kind != VEK_NORM_L2) {
        VEK_RAISE(call, vk::kStsBadArg, "normType is not a norm type");
        return -1;
    }
    if (relative && !imageB) {
        VEK_RAISE(call, vk::kStsBadArg, "a relative norm needs imageB");
        return -1;
    }
    vk::Walk walk(call);
    if (walk.source(imageA, "imageA") < 0) return -1;
    if (imageB && (walk.source(imageB, "imageB") < 0 || !walk.sameDepth()
                   || !walk.sameChannels()))
        return -1;

    /* diff accumulates over a - b (or a alone), base over b. */
    double diff = 0, base = 0;
    const int depth = imageA->depth;
    const bool two = imageB != nullptr;
    if (depth == VEK_DEPTH_1U) {
        if (two) {
            walk.elements([&](vk::Elem& e) {
                double b = e.in(1);
                normAddReal(kind, diff, e.in(0) - b);
                normAddReal(kind, base, b);
            });
        } else {
            walk.elements([&](vk::Elem& e) { normAddReal(kind, diff, e.in(0)); });
        }
    } else if (depth == VEK_DEPTH_32F) {
        /* pixel by pixel, each pixel's walked channels in turn */
        const std::vector<int>& ca = walk.op(0).channels;
        const std::vector<int>& cb = walk.op(two ? 1 : 0).channels;
        const size_t nq = two ? std::min(ca.size(), cb.size()) : ca.size();
        /* runs of contiguous elements: every channel of pixel order in
         * order, or one element a pixel a step apart */
        auto inRow = [&](const std::vector<int>& ch, int k) {
            if (nq == 1) return true;
            for (size_t q = 0; q < nq; q++)
                if (ch[q] != (int)q) return false;
            return walk.op(k).img->nChannels == (int)nq;
        };
        const bool runs = (kind == VEK_NORM_L1 || kind == VEK_NORM_L2)
                          && vk::cpuHas(vk::CpuUnit::Avx2) && inRow(ca, 0) && (!two || inRow(cb, 1));
        walk.spans([&](const vk::Span& s) {
            vk::CPtr<float> pa = (vk::CPtr<float>)s.p[0];
            vk::CPtr<float> pb = two ? (vk::CPtr<float>)s.p[1] : nullptr;
            if (runs && s.step[0] == (int64_t)nq && (nq == 1 || s.cstep[0] == 1)
                && (!two || (s.step[1] == (int64_t)nq && (nq == 1 || s.cstep[1] == 1)))) {
                vk::CPtr<float> ra = pa + ca[0] * s.cstep[0];
                vk::CPtr<float> rb = two ? pb + cb[0] * s.cstep[1] : nullptr;
                if (kind == VEK_NORM_L2) normRealRun<true>(ra, rb, s.n * (int)nq, diff, base);
                else normRealRun<false>(ra, rb, s.n * (int)nq, diff, base);
                return;
            }
            for (int i = 0; i < s.n; i++)
                for (size_t q = 0; q < nq; q++) {
                    double a = pa[i * s.step[0] + ca[q] * s.cstep[0]];
                    if (two) {
                        double b = pb[i * s.step[1] + cb[q] * s.cstep[1]];
                        normAddReal(kind, diff, a - b);
                        normAddReal(kind, base, b);
                    } else {
                        normAddReal(kind, diff, a);
                    }
                }
        }, vk::kSpanPixels);
    } else {
        NormTotals t;
        walk.spans([&](const vk::Span& s) {
            vk::byDepth<false>(depth, [&](auto zero) {
                using T = decltype(zero);
                vk::CPtr<T> pa = (vk::CPtr<T>)s.p[0];
                vk::CPtr<T> pb = two ? (vk::CPtr<T>)s.p[1] : nullptr;
                if constexpr (std::is_same<T, uint8_t>::value) {
                    if (s.step[0] == 1 && (!two || s.step[1] == 1)) {
                        normU8Contiguous(kind, pa, pb, s.n, t);
                        return;
                    }
                }
                normIntRun<T>(kind, pa, s.step[0], pb, two ? s.step[1] : 0, s.n, t);
            });
        });
        diff = (double)t.diff;
        base = (double)t.base;
    }
    if (call.failed) return -1;
    if (kind == VEK_NORM_L2) {
        diff = std::sqrt(diff);
        base = std::sqrt(base);
    }
    return relative ? diff / (base + DBL_EPSILON) : diff;
} VEK_EXIT_RETURN(-1)

VEK_API int vekMinMaxFP(const VekImage* image, float* minVal, float* maxVal)
VEK_ENTRY {
    vk::Call call("vekMinMaxFP");
    vk::Walk walk(call);
    if (walk.source(image, "image") < 0) return vekGetErrStatus();
    if (image->depth != VEK_DEPTH_32F)
        return VEK_RAISE(call, vk::kStsBadArg, "image->depth is not 32f");
    if (!minVal) return VEK_RAISE(call, vk::kStsBadArg, "minVal == NULL");
    if (!maxVal) return VEK_RAISE(call, vk::kStsBadArg, "maxVal == NULL");
    bool any = false;
    float lo = 0, hi = 0;
    walk.elements([&](vk::Elem& e) {
        float v = (float)e.in(0);
        if (std::isnan(v)) return;
        if (!any || v < lo) lo = v;
        if (!any || v > hi) hi = v;
        any = true;
    });
    if (call.failed) return vekGetErrStatus();
    *minVal = lo;
    *maxVal = hi;
    return 0;
} VEK_EXIT_STATUS

} // extern "C"
