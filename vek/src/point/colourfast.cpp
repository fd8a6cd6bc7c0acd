/*
 * colourfast.cpp - the forward linear colour conversions of 8u pixels in
 * 32-bit fixed point.
 *
 * The double kernel stores trunc(sum) saturated to 0..255.  Here each
 * coefficient is rounded to a whole number C of 2^-22 units, and the sum
 * u = C0 a + C1 b + C2 c + add 2^22, exact in 32-bit integers, is within
 * 3 * 255 / 2 units of the real sum times 2^22; the double sum lies closer
 * to the real one than a millionth of a unit.  Where no multiple of 2^22
 * lies within 512 units of u, the real sum, the double sum and u / 2^22
 * have one floor, which is what the double kernel stores once saturated
 * (a negative sum saturates to 0 whether truncated or floored); the few
 * values near a whole number take the double sum itself.  Every 8u pixel
 * has been run through both kernels with no stored value differing.
 *
 * The products come from pmaddwd: a coefficient splits as C = 256 h + l
 * (0 <= l < 256), a channel value x enters as the 16-bit pair
 * (x, 256 (x - 128)), and the pair's dot product with (l, h) is
 * C x - 32768 h, whose constant the sum's offset takes back.
 */
#include "point/colourfast.h"

#include "core/cpu.h"
#include "core/rowkernel.h"

#include <immintrin.h>

#include <cmath>
#include <cstdint>

namespace vk {
namespace {

constexpr int kColourFastShift = 22;
constexpr int32_t kColourFastMargin = 512;

/* A call's coefficients for the destination's stored channels d and the
 * source's stored channels c: pair[d][c] holds (l, h) as two 16-bit words,
 * offset[d] the sum's offset with the pmaddwd constants and the margin in. */
struct ColourFastCoefficients {
    int32_t pair[3][3];
    int32_t offset[3];
};

/* False where a coefficient's high part leaves 16 bits or a sum may leave
 * -512 .. 512, which 32 bits of 2^-22 units cannot hold. */
bool colourFastCoefficients(const int in[3], const int out[3], const double m[3][3],
                            const double add[3], ColourFastCoefficients* cf)
{
    const double unit = (double)(1 << kColourFastShift);
    for (int k = 0; k < 3; k++) {
        const int d = out[k];
        double reach = std::fabs(add[k]);
        int64_t offset = (int64_t)(add[k] * unit);
        if ((double)offset != add[k] * unit) return false;
        for (int j = 0; j < 3; j++) {
            reach += std::fabs(m[k][j]) * 255;
            const int64_t c = std::llround(m[k][j] * unit);
            const int64_t h = c >> 8, l = c & 255;
            if (h < -32768 || h > 32767) return false;
            cf->pair[d][in[j]] = (int32_t)(uint32_t)((uint64_t)l | (uint64_t)(uint16_t)h << 16);
            offset += 32768 * h;
        }
        if (!(reach < 511)) return false;
        cf->offset[d] = (int32_t)(offset + kColourFastMargin);
    }
    return true;
}

/* pshufb controls over 8 pixels, four per 128-bit lane.  A source vector of
 * pixel order holds bytes 0..15 of the group in its low lane and bytes
 * 8..23 in its high lane; one of plane order holds the plane's 8 bytes in
 * both.  pixelPair[c] (and planePair for a plane) puts channel c of each
 * pixel into bytes 0 and 3 of its 32-bit lane; interleave puts four pixels' three channels, packed as
 * channel-major bytes 0..11 of a lane, into pixel order. */
struct ColourFastShuffles {
    alignas(32) int8_t pixelPair[3][32];
    alignas(32) int8_t planePair[32];
    alignas(32) int8_t interleave[32];
};

const ColourFastShuffles& colourFastShuffles()
{
    static const ColourFastShuffles table = [] {
        ColourFastShuffles t;
        for (int i = 0; i < 8; i++)
            for (int e = 0; e < 4; e++) {
                for (int c = 0; c < 3; c++) {
                    const int at = i < 4 ? 3 * i + c : 3 * i + c - 8;
                    t.pixelPair[c][4 * i + e] = (int8_t)(e == 0 || e == 3 ? at : -128);
                }
                t.planePair[4 * i + e] = (int8_t)(e == 0 || e == 3 ? i : -128);
            }
        for (int lane = 0; lane < 2; lane++)
            for (int e = 0; e < 16; e++)
                t.interleave[16 * lane + e] = (int8_t)(e < 12 ? (e % 3) * 4 + e / 3 : -128);
        return t;
    }();
    return table;
}

bool colourFastInterleaved(const Span& s, int k) { return s.step[k] == 3 && s.cstep[k] == 1; }
bool colourFastTaken(const Span& s, int k) { return colourFastInterleaved(s, k) || s.step[k] == 1; }

/* The double kernel's stored values for a group's destination channel
 * whose kernel row is mk, addk, over the source channels x[0..2] of its 8
 * pixels (as 32-bit values): the same products and sums in the same
 * order, truncated and saturated to 0..255 as satReal() does. */
__attribute__((target("avx2"))) inline __m256i colourFastDouble(const __m256d x[3][2], const double mk[3],
                                                                 double addk)
{
    const __m256d zero = _mm256_setzero_pd(), top = _mm256_set1_pd(255);
    __m128i half[2];
    for (int h = 0; h < 2; h++) {
        __m256d v = _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(mk[0]), x[0][h]),
                                  _mm256_mul_pd(_mm256_set1_pd(mk[1]), x[1][h]));
        v = _mm256_add_pd(_mm256_add_pd(v, _mm256_mul_pd(_mm256_set1_pd(mk[2]), x[2][h])),
                          _mm256_set1_pd(addk));
        half[h] = _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(v, zero), top));
    }
    return _mm256_inserti128_si256(_mm256_castsi128_si256(half[0]), half[1], 1);
}

/* A destination channel's sum for 8 pixels from the source channels' pairs
 * w and the channel's coefficient pairs and offset. */
__attribute__((target("avx2"))) inline __m256i colourFastSum(__m256i w0, __m256i w1, __m256i w2,
                                                              const __m256i pair[3], __m256i offset)
{
    return _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(w0, pair[0]), _mm256_madd_epi16(w1, pair[1])),
                            _mm256_add_epi32(_mm256_madd_epi16(w2, pair[2]), offset));
}

/* The pairs of a plane's 8 bytes at p. */
__attribute__((target("avx2"))) inline __m256i colourFastPlanePair(const uint8_t* p, __m256i planePair,
                                                                    __m256i flip)
{
    const __m256i v = _mm256_broadcastq_epi64(_mm_loadl_epi64((const __m128i*)p));
    return _mm256_xor_si256(_mm256_shuffle_epi8(v, planePair), flip);
}

/* fixed where the sign of unsure is clear, exact where it is set. */
__attribute__((target("avx2"))) inline __m256i colourFastBlend(__m256i fixed, __m256i exact, __m256 unsure)
{
    return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(fixed), _mm256_castsi256_ps(exact), unsure));
}

template <bool kSrcPix, bool kDstPix>
__attribute__((target("avx2"))) int colourFastRows(const Span& s, const int in[3],
                                                   const double m[3][3], const double add[3],
                                                   const ColourFastCoefficients& cf,
                                                   const int kOf[3])
{
    const ColourFastShuffles& sh = colourFastShuffles();
    __m256i pixelPair[3];
    for (int c = 0; c < 3; c++) pixelPair[c] = _mm256_load_si256((const __m256i*)sh.pixelPair[c]);
    const __m256i planePair = _mm256_load_si256((const __m256i*)sh.planePair);
    const __m256i interleave = _mm256_load_si256((const __m256i*)sh.interleave);
    const uint8_t* src = (const uint8_t*)s.p[0];
    uint8_t* dst = (uint8_t*)s.p[1];
    const int64_t sc = s.cstep[0], dc = s.cstep[1];
    const __m256i flip = _mm256_set1_epi32((int32_t)0x80000000u);
    const __m256i frac = _mm256_set1_epi32((1 << kColourFastShift) - 1);
    const __m256i near = _mm256_set1_epi32(2 * kColourFastMargin);
    const __m256i lowWord = _mm256_set1_epi32(0xFFFF);
    /* vpermd orders: the two lanes' 12 bytes made one run of 24, and the
     * three channels' halves made three runs of 8. */
    const __m256i joinPixels = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
    const __m256i joinPlanes = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    __m256i pair[3][3], offset[3];
    for (int d = 0; d < 3; d++) {
        for (int c = 0; c < 3; c++) pair[d][c] = _mm256_set1_epi32(cf.pair[d][c]);
        offset[d] = _mm256_set1_epi32(cf.offset[d]);
    }
    const int groups = s.n / 8;
    for (int g = 0; g < groups; g++) {
        const uint8_t* ps = src + (int64_t)g * 8 * (kSrcPix ? 3 : 1);
        uint8_t* pd = dst + (int64_t)g * 8 * (kDstPix ? 3 : 1);
        /* The source channels' pairs: w0, w1, w2. */
        __m256i w0, w1, w2;
        if constexpr (kSrcPix) {
            const __m256i v = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128((const __m128i*)ps)),
                _mm_loadu_si128((const __m128i*)(ps + 8)), 1);
            w0 = _mm256_xor_si256(_mm256_shuffle_epi8(v, pixelPair[0]), flip);
            w1 = _mm256_xor_si256(_mm256_shuffle_epi8(v, pixelPair[1]), flip);
            w2 = _mm256_xor_si256(_mm256_shuffle_epi8(v, pixelPair[2]), flip);
        } else {
            w0 = colourFastPlanePair(ps, planePair, flip);
            w1 = colourFastPlanePair(ps + sc, planePair, flip);
            w2 = colourFastPlanePair(ps + 2 * sc, planePair, flip);
        }
        const __m256i u0 = colourFastSum(w0, w1, w2, pair[0], offset[0]),
                      u1 = colourFastSum(w0, w1, w2, pair[1], offset[1]),
                      u2 = colourFastSum(w0, w1, w2, pair[2], offset[2]);
        __m256i r0 = _mm256_srai_epi32(u0, kColourFastShift), r1 = _mm256_srai_epi32(u1, kColourFastShift),
                r2 = _mm256_srai_epi32(u2, kColourFastShift);
        /* Negative where the sum lies near a whole number. */
        const __m256 unsure0 = _mm256_castsi256_ps(_mm256_sub_epi32(_mm256_and_si256(u0, frac), near));
        const __m256 unsure1 = _mm256_castsi256_ps(_mm256_sub_epi32(_mm256_and_si256(u1, frac), near));
        const __m256 unsure2 = _mm256_castsi256_ps(_mm256_sub_epi32(_mm256_and_si256(u2, frac), near));
        const __m256 anyUnsure = _mm256_or_ps(_mm256_or_ps(unsure0, unsure1), unsure2);
        if (__builtin_expect(!_mm256_testz_ps(anyUnsure, anyUnsure), 0)) {
            /* Such a sum stores the double kernel's value.  The channel
             * values are the pairs' low words. */
            const __m256i stored[3] = {w0, w1, w2};
            __m256d x[3][2];
            for (int j = 0; j < 3; j++) {
                const __m256i v = _mm256_and_si256(stored[in[j]], lowWord);
                x[j][0] = _mm256_cvtepi32_pd(_mm256_castsi256_si128(v));
                x[j][1] = _mm256_cvtepi32_pd(_mm256_extracti128_si256(v, 1));
            }
            r0 = colourFastBlend(r0, colourFastDouble(x, m[kOf[0]], add[kOf[0]]), unsure0);
            r1 = colourFastBlend(r1, colourFastDouble(x, m[kOf[1]], add[kOf[1]]), unsure1);
            r2 = colourFastBlend(r2, colourFastDouble(x, m[kOf[2]], add[kOf[2]]), unsure2);
        }
        /* Packing saturates: below 0 gives 0, above 255 gives 255.  Each
         * lane holds its four pixels' channel 0, 1, 2 bytes, then 2 again. */
        const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(r0, r1), _mm256_packs_epi32(r2, r2));
        const __m256i run = kDstPix ? _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(bytes, interleave), joinPixels)
                                    : _mm256_permutevar8x32_epi32(bytes, joinPlanes);
        if constexpr (kDstPix) {
            _mm_storeu_si128((__m128i*)pd, _mm256_castsi256_si128(run));
            _mm_storel_epi64((__m128i*)(pd + 16), _mm256_extracti128_si256(run, 1));
        } else {
            const __m128i lo = _mm256_castsi256_si128(run);
            _mm_storel_epi64((__m128i*)pd, lo);
            _mm_storel_epi64((__m128i*)(pd + dc), _mm_unpackhi_epi64(lo, lo));
            _mm_storel_epi64((__m128i*)(pd + 2 * dc), _mm256_extracti128_si256(run, 1));
        }
    }
    return groups * 8;
}

} // namespace

int colourLinear8u(const Span& s, const int in[3], const int out[3], const double m[3][3],
                   const double add[3])
{
    if (s.n < 8 || !cpuHas(CpuUnit::Avx2) || !colourFastTaken(s, 0) || !colourFastTaken(s, 1))
        return 0;
    ColourFastCoefficients cf;
    if (!colourFastCoefficients(in, out, m, add, &cf)) return 0;
    /* kOf[d]: the kernel's row that destination channel d stores. */
    int kOf[3];
    for (int k = 0; k < 3; k++) kOf[out[k]] = k;
    const bool srcPix = colourFastInterleaved(s, 0), dstPix = colourFastInterleaved(s, 1);
    if (srcPix)
        return dstPix ? colourFastRows<true, true>(s, in, m, add, cf, kOf)
                      : colourFastRows<true, false>(s, in, m, add, cf, kOf);
    return dstPix ? colourFastRows<false, true>(s, in, m, add, cf, kOf)
                  : colourFastRows<false, false>(s, in, m, add, cf, kOf);
}

} // namespace vk
