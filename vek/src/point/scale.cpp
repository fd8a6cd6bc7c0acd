/*
 * scale.cpp - mapping one depth's range onto another's.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/walk.h"
#include "core/rowkernel.h"
#include "core/cpu.h"

#include <immintrin.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

bool isSigned(int depth) { return (depth & VEK_DEPTH_SIGN) != 0; }

/* Integer depths of 8 bits or more. */
bool scalable(int depth) { return depth != VEK_DEPTH_1U && depth != VEK_DEPTH_32F; }

/* The two images of a scaling: checked, added to the walk, and of the same
 * data order and number of walked channels. */
bool addPair(vk::Walk& walk, const VekImage* src, VekImage* dst)
{
    return walk.source(src, "srcImage") >= 0 && walk.dest(dst, "dstImage") >= 0
        && walk.sameOrder() && walk.sameChannels();
}

/* 32f to an integer depth over a run of unit steps, N elements at a time in
 * vector registers: each lane takes the float to double and computes
 * s * v + o in double as the element rule does, then the element rule's
 * choices (below minVal the smallest value; above maxVal or NaN the largest;
 * else the sum truncated and saturated) become selections, so the stored
 * values are the element rule's.  Processors without AVX2 take two lanes;
 * scaleLanesAvx2 below does the same for eight. */
template <int N> struct ScaleLanes {
    typedef float F __attribute__((vector_size(4 * N)));
    typedef double D __attribute__((vector_size(8 * N)));
    typedef int32_t I __attribute__((vector_size(4 * N)));
};

template <class TD, int N>
__attribute__((always_inline)) inline int scaleLanes(vk::CPtr<float> src, vk::Ptr<TD> dst, int n,
                                                     double s, double o, float minVal, float maxVal)
{
    typedef typename ScaleLanes<N>::F F;
    typedef typename ScaleLanes<N>::D D;
    typedef typename ScaleLanes<N>::I I;
    const double lo = (double)std::numeric_limits<TD>::min(),
                 hi = (double)std::numeric_limits<TD>::max();
    const D vlo = D{} + lo, vhi = D{} + hi, vs = D{} + s, vo = D{} + o;
    const D vmin = D{} + (double)minVal, vmax = D{} + (double)maxVal;
    int i = 0;
    for (; i + N <= n; i += N) {
        F f;
        std::memcpy(&f, (const void*)&src[i], sizeof f);
        const D v = __builtin_convertvector(f, D);
        D x = vs * v + vo;
        x = x < vlo ? vlo : x;
        x = x <= vhi ? x : vhi;
        x = v < vmin ? vlo : x;
        x = v > vmax ? vhi : x;
        x = v == v ? x : vhi;
        const I t = __builtin_convertvector(x, I);
        for (int k = 0; k < N; k++) dst[i + k] = (TD)t[k];
    }
    return i;
}

/* The AVX2 form of the lanes: eight floats a step, in two halves of four
 * doubles.  s * v is exact in double (two 24-bit significands, and a
 * product of floats lies well inside double's exponent range), so s * v + o
 * rounds once as in the element rule.  Clamping to [lo, hi] before the
 * truncation stores what the rule's saturation stores: values beyond a limit
 * become the limit, and a NaN sum becomes hi because the minimum returns its
 * second operand when the first is NaN.  The comparisons with minVal and
 * maxVal are taken on the floats themselves (widening to double keeps the
 * order), "not at most maxVal" also catching a NaN input. */
struct ScaleAvx2Consts {
    __m256d s, o, lo, hi;
    __m256 minVal, maxVal;
    __m256i low, high;
};

__attribute__((target("avx2"))) inline __m256i scaleEightAvx2(vk::CPtr<float> p, const ScaleAvx2Consts& k)
{
    const __m256 f = _mm256_loadu_ps((const float*)p);
    __m256d a = _mm256_cvtps_pd(_mm256_castps256_ps128(f));
    __m256d b = _mm256_cvtps_pd(_mm256_extractf128_ps(f, 1));
    a = _mm256_add_pd(_mm256_mul_pd(k.s, a), k.o);
    b = _mm256_add_pd(_mm256_mul_pd(k.s, b), k.o);
    a = _mm256_max_pd(_mm256_min_pd(a, k.hi), k.lo);
    b = _mm256_max_pd(_mm256_min_pd(b, k.hi), k.lo);
    __m256i t = _mm256_set_m128i(_mm256_cvttpd_epi32(b), _mm256_cvttpd_epi32(a));
    const __m256i below = _mm256_castps_si256(_mm256_cmp_ps(f, k.minVal, _CMP_LT_OQ));
    const __m256i above = _mm256_castps_si256(_mm256_cmp_ps(f, k.maxVal, _CMP_NLE_UQ));
    t = _mm256_blendv_epi8(t, k.low, below);
    return _mm256_blendv_epi8(t, k.high, above);
}

/* Eight results, already within TD's range, narrowed and stored. */
template <class TD>
__attribute__((target("avx2"))) inline void scaleStoreEightAvx2(vk::Ptr<TD> d, __m256i t)
{
    if constexpr (sizeof(TD) == 4) {
        _mm256_storeu_si256((__m256i*)d, t);
        return;
    } else {
        const __m128i l = _mm256_castsi256_si128(t), h = _mm256_extracti128_si256(t, 1);
        if constexpr (sizeof(TD) == 2) {
            const __m128i w = std::is_signed<TD>::value ? _mm_packs_epi32(l, h) : _mm_packus_epi32(l, h);
            _mm_storeu_si128((__m128i*)d, w);
        } else {
            const __m128i w = _mm_packs_epi32(l, h);
            const __m128i b = std::is_signed<TD>::value ? _mm_packs_epi16(w, w) : _mm_packus_epi16(w, w);
            _mm_storel_epi64((__m128i*)d, b);
        }
    }
}

template <class TD>
__attribute__((target("avx2"))) int scaleLanesAvx2(vk::CPtr<float> src, vk::Ptr<TD> dst, int n,
                                                   double s, double o, float minVal, float maxVal)
{
    typedef std::numeric_limits<TD> L;
    const ScaleAvx2Consts k = {_mm256_set1_pd(s),         _mm256_set1_pd(o),
                               _mm256_set1_pd((double)L::min()), _mm256_set1_pd((double)L::max()),
                               _mm256_set1_ps(minVal),    _mm256_set1_ps(maxVal),
                               _mm256_set1_epi32((int32_t)L::min()), _mm256_set1_epi32((int32_t)L::max())};
    vk::CPtr<float> p = src;
    vk::Ptr<TD> d = dst;
    int i = 0;
    if constexpr (sizeof(TD) == 1) {
        // 32 bytes a step: the packs interleave the 128-bit halves, the
        // permutation puts the eight groups of four back in order.
        const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
        for (; i + 32 <= n; i += 32) {
            const __m256i w0 = _mm256_packs_epi32(scaleEightAvx2(p + i, k), scaleEightAvx2(p + i + 8, k));
            const __m256i w1 = _mm256_packs_epi32(scaleEightAvx2(p + i + 16, k), scaleEightAvx2(p + i + 24, k));
            const __m256i b = std::is_signed<TD>::value ? _mm256_packs_epi16(w0, w1) : _mm256_packus_epi16(w0, w1);
            _mm256_storeu_si256((__m256i*)(d + i), _mm256_permutevar8x32_epi32(b, order));
        }
    }
    for (; i + 8 <= n; i += 8) scaleStoreEightAvx2<TD>(d + i, scaleEightAvx2(p + i, k));
    return i;
}

/* 32f to 8u in single precision, for processors with FMA: eight lanes of
 * x = fl(s * v + o), one rounding of the exact sum.  Where x is not a whole
 * number, no whole number lies between it and the exact sum, nor between
 * the exact sum and the element rule's double (which lies nearer still), so
 * trunc(x) is the rule's truncation.  Where x is a whole number k, the sum
 * may lie a hair below k and the rule store k - 1: with o = 0 (the sum is
 * the product alone, which the double holds exactly) the fused
 * fl(s * v - k) has the sign of the product less k, and takes one off
 * where it is negative; with o != 0, a group with such a lane returns false
 * and the double lanes take it.  Below 0 and past 255 the limits hold, as
 * the rule's saturation; minVal, maxVal and NaN inputs as scaleEightAvx2. */
struct ScaleFmaConsts {
    __m256 s, o, zero, top, minVal, maxVal;
    __m256i low, high;
};

template <bool kNoOffset>
__attribute__((target("avx2,fma"))) inline bool scaleEightFma(vk::CPtr<float> p, const ScaleFmaConsts& k,
                                                             __m256i* out)
{
    const __m256 v = _mm256_loadu_ps((const float*)p);
    const __m256 x = _mm256_fmadd_ps(k.s, v, k.o);
    const __m256 whole = _mm256_cmp_ps(x, _mm256_round_ps(x, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC), _CMP_EQ_OQ);
    /* 256 (or a NaN, through the minimum's second operand) truncates to
     * 256 and is taken down to 255 after the correction. */
    __m256i t = _mm256_cvttps_epi32(_mm256_max_ps(_mm256_min_ps(x, k.top), k.zero));
    if constexpr (kNoOffset) {
        const __m256 under = _mm256_cmp_ps(_mm256_fmsub_ps(k.s, v, x), k.zero, _CMP_LT_OQ);
        const __m256 fix = _mm256_and_ps(_mm256_and_ps(whole, under), _mm256_cmp_ps(x, k.zero, _CMP_GT_OQ));
        t = _mm256_add_epi32(t, _mm256_castps_si256(fix));
    } else if (!_mm256_testz_ps(whole, whole)) {
        return false;
    }
    t = _mm256_min_epi32(t, k.high);
    const __m256i below = _mm256_castps_si256(_mm256_cmp_ps(v, k.minVal, _CMP_LT_OQ));
    const __m256i above = _mm256_castps_si256(_mm256_cmp_ps(v, k.maxVal, _CMP_NLE_UQ));
    t = _mm256_blendv_epi8(t, k.low, below);
    *out = _mm256_blendv_epi8(t, k.high, above);
    return true;
}

template <bool kNoOffset>
__attribute__((target("avx2,fma"))) int scaleLanesFma(vk::CPtr<float> src, vk::Ptr<uint8_t> dst, int n, double s,
                                                     double o, float minVal, float maxVal)
{
    const ScaleAvx2Consts d = {_mm256_set1_pd(s),      _mm256_set1_pd(o),     _mm256_set1_pd(0.0),
                               _mm256_set1_pd(255.0),  _mm256_set1_ps(minVal), _mm256_set1_ps(maxVal),
                               _mm256_set1_epi32(0),   _mm256_set1_epi32(255)};
    const ScaleFmaConsts k = {_mm256_set1_ps((float)s), _mm256_set1_ps((float)o), _mm256_setzero_ps(),
                              _mm256_set1_ps(256.0f),   _mm256_set1_ps(minVal),   _mm256_set1_ps(maxVal),
                              _mm256_set1_epi32(0),     _mm256_set1_epi32(255)};
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        __m256i t[4];
        for (int j = 0; j < 4; j++)
            // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): j < 4
            if (!scaleEightFma<kNoOffset>(src + i + 8 * j, k, &t[j])) t[j] = scaleEightAvx2(src + i + 8 * j, d);
        const __m256i b = _mm256_packus_epi16(_mm256_packs_epi32(t[0], t[1]), _mm256_packs_epi32(t[2], t[3]));
        _mm256_storeu_si256((__m256i*)(dst + i), _mm256_permutevar8x32_epi32(b, order));
    }
    for (; i + 8 <= n; i += 8) {
        __m256i t;
        if (!scaleEightFma<kNoOffset>(src + i, k, &t)) t = scaleEightAvx2(src + i, d);
        scaleStoreEightAvx2<uint8_t>(dst + i, t);
    }
    return i;
}

template <class TD>
void scaleFloatRun(vk::CPtr<float> src, vk::Ptr<TD> dst, int n, double s, double o, float minVal,
                   float maxVal)
{
    int i = 0;
    if constexpr (std::is_same<TD, uint8_t>::value) {
        /* s and o are floats already (vekScaleFP rounds them so). */
        if (vk::cpuHas(vk::CpuUnit::Avx2) && vk::cpuHas(vk::CpuUnit::Fma))
            i = o == 0 ? scaleLanesFma<true>(src, dst, n, s, o, minVal, maxVal)
                       : scaleLanesFma<false>(src, dst, n, s, o, minVal, maxVal);
    }
    if (i == 0)
        i = vk::cpuHas(vk::CpuUnit::Avx2) ? scaleLanesAvx2<TD>(src, dst, n, s, o, minVal, maxVal)
                                          : scaleLanes<TD, 2>(src, dst, n, s, o, minVal, maxVal);
    for (; i < n; i++) {
        const float v = src[i];
        dst[i] = v < minVal ? std::numeric_limits<TD>::min()
            : v > maxVal || std::isnan(v) ? std::numeric_limits<TD>::max() : vk::satReal<TD>(s * v + o);
    }
}

} // namespace

extern "C" {

/* Widening maps x to (x - srcMin) * F + dstMin with F = (2^dstBits - 1) /
 * (2^srcBits - 1), exact in 64 bits.  Narrowing takes the top bits in 32-bit
 * arithmetic: ((x - ((x - c) >> a)) >> z) + b, where a is the destination's
 * width, z the difference of the widths, c centres a 16u source, and b moves
 * between signed and unsigned ranges (stored in the destination's width). */
VEK_API void vekScale(const VekImage* srcImage, VekImage* dstImage)
VEK_ENTRY {
    vk::Call call("vekScale");
    vk::Walk walk(call);
    if (!addPair(walk, srcImage, dstImage)) return;
    int sd = srcImage->depth, dd = dstImage->depth;
    if (!scalable(sd) || !scalable(dd)) {
        VEK_REFUSE(call, "vekScale takes integer depths of 8 bits or more");
        return;
    }
    if (sd == dd) {
        VEK_REFUSE(call, "srcImage->depth == dstImage->depth");
        return;
    }
    int sb = vk::depthBits(sd), db = vk::depthBits(dd);
    if (db >= sb) {
        const int64_t factor = (((int64_t)1 << db) - 1) / (((int64_t)1 << sb) - 1);
        const int64_t srcMin = (int64_t)vk::depthMin(sd), dstMin = (int64_t)vk::depthMin(dd);
        walk.spans([&](const vk::Span& s) {
            vk::byDepths<false>(sd, dd, [&](auto zs, auto zd) {
                using TS = decltype(zs);
                using TD = decltype(zd);
                // only the pairs that reach here: no narrowing, no depth onto itself
                if constexpr (sizeof(TD) >= sizeof(TS) && !std::is_same<TS, TD>::value)
                    vk::map1<TS, TD>(s, 0, 1,
                                     [=](TS x) { return (TD)((x - srcMin) * factor + dstMin); });
            });
        });
        return;
    }
    const int a = db, z = sb - db;
    const int32_t c = sd == VEK_DEPTH_16U ? 32768 : 0;
    const int32_t b = isSigned(sd) != isSigned(dd) ? (int32_t)1 << (db - 1) : 0;
    walk.spans([&](const vk::Span& s) {
        vk::byDepths<false>(sd, dd, [&](auto zs, auto zd) {
            using TS = decltype(zs);
            using TD = decltype(zd);
            if constexpr (sizeof(TD) < sizeof(TS))
                vk::map1<TS, TD>(s, 0, 1, [=](TS v) {
                    int32_t x = v;
                    return (TD)(((x - ((x - c) >> a)) >> z) + b);
                });
        });
    });
} VEK_EXIT

/* Integer to 32f: offset + x * scale with scale = (max - min) / (2^bits - 1)
 * and offset putting the depth's smallest value on min.  32f to integer:
 * below min the smallest value, above max the largest, in between
 * s * v + o truncated, where s = N / (max - min) and o = smallest - s * min
 * are rounded to single precision (N = 2^bits - 1, 2^32 for 32s); results
 * that rounding carries past the depth's limits saturate. */
VEK_API void vekScaleFP(const VekImage* srcImage, VekImage* dstImage, float minVal,
                        float maxVal)
VEK_ENTRY {
    vk::Call call("vekScaleFP");
    vk::Walk walk(call);
    if (!addPair(walk, srcImage, dstImage)) return;
    int sd = srcImage->depth, dd = dstImage->depth;
    bool toFloat = dd == VEK_DEPTH_32F;
    if ((sd == VEK_DEPTH_32F) == toFloat) {
        VEK_REFUSE(call, "exactly one of srcImage and dstImage must be 32f");
        return;
    }
    int id = toFloat ? sd : dd;
    if (!scalable(id)) {
        VEK_REFUSE(call, "the integer image of vekScaleFP is 1u");
        return;
    }
    if (!(minVal < maxVal)) {
        VEK_REFUSE(call, "minVal is not below maxVal");
        return;
    }
    const double lo = vk::depthMin(id), hi = vk::depthMax(id);
    double range = (double)maxVal - (double)minVal;
    if (toFloat) {
        const double scale = range / (hi - lo);
        const double offset = minVal - lo * scale;
        walk.spans([&](const vk::Span& s) {
            vk::byDepth<false>(sd, [&](auto zero) {
                using TS = decltype(zero);
                vk::map1<TS, float>(s, 0, 1, [=](TS x) { return (float)(offset + x * scale); });
            });
        });
        return;
    }
    double n = id == VEK_DEPTH_32S ? 4294967296.0 : hi - lo;
    float singleRange = maxVal - minVal;
    double q = n / singleRange;
    const double s = (float)q;
    const double o = (float)(lo - q * minVal);
    walk.spans([&](const vk::Span& span) {
        vk::byDepth<false>(dd, [&](auto zero) {
            using TD = decltype(zero);
            if (span.step[0] == 1 && span.step[1] == 1) {
                scaleFloatRun<TD>(vk::at<float>(span, 0), vk::at<TD>(span, 1), span.n, s, o, minVal,
                                  maxVal);
                return;
            }
            const TD low = (TD)lo, high = (TD)hi;
            vk::map1<float, TD>(span, 0, 1, [=](float v) {
                if (v < minVal) return low;
                if (v > maxVal || std::isnan(v)) return high;
                return vk::satReal<TD>(s * v + o);
            });
        });
    });
} VEK_EXIT

} // extern "C"
