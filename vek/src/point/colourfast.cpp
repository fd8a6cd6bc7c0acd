/*
 * colourfast.cpp - the forward linear colour conversions of 8u pixels in
 * single precision.
 *
 * The double kernel stores trunc(sum) saturated to 0..255.  For 8u inputs
 * and coefficients of magnitude at most 1.1 the same sum in single
 * precision differs from the double one by less than 2^-12 (each of the
 * three products by at most 2^-16, each of the three additions, below
 * 512, by at most 2^-15).  Where trunc(f - 2^-11) equals trunc(f + 2^-11)
 * for the single sum f, no whole number lies between the two sums, so both
 * store the same value; the few lanes where one may lie between them take
 * the double sum itself.  Every 8u pixel has been run through both kernels
 * with no stored value differing.
 */
#include "point/colourfast.h"

#include "core/cpu.h"
#include "core/rowkernel.h"

#include <immintrin.h>

#include <cstdint>

namespace vk {
namespace {

/* Byte shuffles between three vectors of 16 interleaved pixels (48 bytes)
 * and three vectors of one channel each: split[k][v] takes channel k's
 * bytes out of vector v, merge[v][k] puts channel k's bytes into vector v
 * (-128 clears a byte). */
struct ColourFastShuffles {
    __m128i split[3][3];
    __m128i merge[3][3];
};

const ColourFastShuffles& colourFastShuffles()
{
    static const ColourFastShuffles table = [] {
        ColourFastShuffles t;
        alignas(16) int8_t b[16];
        for (int k = 0; k < 3; k++)
            for (int v = 0; v < 3; v++) {
                for (int j = 0; j < 16; j++) {
                    const int g = 3 * j + k;
                    b[j] = (int8_t)(g / 16 == v ? g % 16 : -128);
                }
                t.split[k][v] = _mm_load_si128((const __m128i*)b);
            }
        for (int v = 0; v < 3; v++)
            for (int k = 0; k < 3; k++) {
                for (int l = 0; l < 16; l++) {
                    const int g = 16 * v + l;
                    b[l] = (int8_t)(g % 3 == k ? g / 3 : -128);
                }
                t.merge[v][k] = _mm_load_si128((const __m128i*)b);
            }
        return t;
    }();
    return table;
}

/* A span operand's layout as this kernel takes it: three interleaved
 * channels (step 3, channels adjacent) or planes (step 1). */
bool colourFastInterleaved(const Span& s, int k) { return s.step[k] == 3 && s.cstep[k] == 1; }
bool colourFastTaken(const Span& s, int k) { return colourFastInterleaved(s, k) || s.step[k] == 1; }

__attribute__((target("avx2"))) int colourLinear8uAvx2(const Span& s, const int in[3],
                                                       const int out[3], const double m[3][3],
                                                       const double add[3])
{
    const ColourFastShuffles& sh = colourFastShuffles();
    const uint8_t* src = (const uint8_t*)s.p[0];
    uint8_t* dst = (uint8_t*)s.p[1];
    const bool srcPix = colourFastInterleaved(s, 0), dstPix = colourFastInterleaved(s, 1);
    const int64_t ss = s.step[0], sc = s.cstep[0], ds = s.step[1], dc = s.cstep[1];
    /* The single sums run over the channels as stored, into the channels
     * as stored: mf[c][d] weighs source channel d in destination channel c
     * (only the double sums keep the kernel's order). */
    __m256 mf[3][3], af[3];
    for (int k = 0; k < 3; k++) {
        for (int j = 0; j < 3; j++) mf[out[k]][in[j]] = _mm256_set1_ps((float)m[k][j]);
        af[out[k]] = _mm256_set1_ps((float)add[k]);
    }
    const __m256 margin = _mm256_set1_ps(1.0f / 2048);
    const int blocks = s.n / 16;
    for (int blk = 0; blk < blocks; blk++) {
        const uint8_t* ps = src + (int64_t)blk * 16 * ss;
        uint8_t* pd = dst + (int64_t)blk * 16 * ds;
        __m128i ch[3];
        if (srcPix) {
            const __m128i v[3] = {_mm_loadu_si128((const __m128i*)ps),
                                  _mm_loadu_si128((const __m128i*)(ps + 16)),
                                  _mm_loadu_si128((const __m128i*)(ps + 32))};
            for (int k = 0; k < 3; k++)
                ch[k] = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(v[0], sh.split[k][0]),
                                                  _mm_shuffle_epi8(v[1], sh.split[k][1])),
                                     _mm_shuffle_epi8(v[2], sh.split[k][2]));
        } else {
            for (int k = 0; k < 3; k++) ch[k] = _mm_loadu_si128((const __m128i*)(ps + k * sc));
        }
        __m256 x[3][2];
        for (int c = 0; c < 3; c++) {
            x[c][0] = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(ch[c]));
            x[c][1] = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(ch[c], 8)));
        }
        /* res[c], unsure[c]: destination channel c. */
        __m128i res[3];
        unsigned unsure[3];
        for (int c = 0; c < 3; c++) {
            __m256i lo[2];
            unsigned bits = 0;
            for (int h = 0; h < 2; h++) {
                __m256 f = _mm256_add_ps(_mm256_mul_ps(mf[c][0], x[0][h]), _mm256_mul_ps(mf[c][1], x[1][h]));
                f = _mm256_add_ps(_mm256_add_ps(f, _mm256_mul_ps(mf[c][2], x[2][h])), af[c]);
                lo[h] = _mm256_cvttps_epi32(_mm256_sub_ps(f, margin));
                const __m256i hi = _mm256_cvttps_epi32(_mm256_add_ps(f, margin));
                bits |= (unsigned)_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(lo[h], hi)))
                        << (8 * h);
            }
            unsure[c] = ~bits & 0xFFFF;
            /* Packing saturates: below 0 gives 0, above 255 gives 255. */
            const __m256i w = _mm256_permute4x64_epi64(_mm256_packs_epi32(lo[0], lo[1]), 0xD8);
            res[c] = _mm_packus_epi16(_mm256_castsi256_si128(w), _mm256_extracti128_si256(w, 1));
        }
        if (unsure[0] | unsure[1] | unsure[2])
            for (int k = 0; k < 3; k++) {
                const int c = out[k];
                if (!unsure[c]) continue;
                alignas(16) uint8_t v[16];
                _mm_store_si128((__m128i*)v, res[c]);
                for (unsigned u = unsure[c]; u; u &= u - 1) {
                    const int i = __builtin_ctz(u);
                    const double a = ps[i * ss + in[0] * sc], b = ps[i * ss + in[1] * sc],
                                 d = ps[i * ss + in[2] * sc];
                    v[i] = satReal<uint8_t>(m[k][0] * a + m[k][1] * b + m[k][2] * d + add[k]);
                }
                res[c] = _mm_load_si128((const __m128i*)v);
            }
        if (dstPix) {
            for (int v = 0; v < 3; v++)
                _mm_storeu_si128((__m128i*)(pd + 16 * v),
                                 _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(res[0], sh.merge[v][0]),
                                                           _mm_shuffle_epi8(res[1], sh.merge[v][1])),
                                              _mm_shuffle_epi8(res[2], sh.merge[v][2])));
        } else {
            for (int k = 0; k < 3; k++) _mm_storeu_si128((__m128i*)(pd + k * dc), res[k]);
        }
    }
    return blocks * 16;
}

} // namespace

int colourLinear8u(const Span& s, const int in[3], const int out[3], const double m[3][3],
                   const double add[3])
{
    if (!cpuHas(CpuUnit::Avx2) || !colourFastTaken(s, 0) || !colourFastTaken(s, 1)) return 0;
    return colourLinear8uAvx2(s, in, out, m, add);
}

} // namespace vk
