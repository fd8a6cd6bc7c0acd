/*
 * convrows.cpp - the row kernels of the convolutions: one output row as the
 * weighted sum of a few input rows (the taps), whole rows at a time, each
 * output kept in a register while every tap is added to it.
 *
 * Double sums add their taps in the order given, each output on its own,
 * so a float filter gives the same bits however its rows are cut into
 * spans.  Integer sums are exact in any order; their callers prove the
 * lanes cannot overflow.  SSE2 code, which every x86-64 processor has; the
 * double sums take AVX instead where the processor has it (the same
 * operations in the same order, so the same bits).
 */
#include "filters/convolve.h"
#include "core/cpu.h"

#include <immintrin.h>

namespace vk {

namespace {

/* Where the processor has AVX the double sums take its four-lane registers.
 * The same additions and multiplies in the same order (AVX has no fused
 * multiply-add, so none is formed), so the same bits as the SSE2 code. */
bool convrowsHasAvx() { return cpuHas(CpuUnit::Avx); }

/* Two or four double sums stored as they are, or as floats (rounded as a
 * cast rounds them). */
inline void convrowsStore(Ptr<double> o, __m128d v) { _mm_storeu_pd((double*)o, v); }
inline void convrowsStore(Ptr<float> o, __m128d v) { _mm_storel_pi((__m64*)o, _mm_cvtpd_ps(v)); }
__attribute__((target("avx"))) inline void convrowsStore4(Ptr<double> o, __m256d v)
{
    _mm256_storeu_pd((double*)o, v);
}
__attribute__((target("avx"))) inline void convrowsStore4(Ptr<float> o, __m256d v)
{
    _mm_storeu_ps((float*)o, _mm256_cvtpd_ps(v));
}

/* The dot kernel's first outputs, a multiple of 16, in AVX: the count done. */
template <class O>
__attribute__((target("avx"))) int64_t convrowsDotAvx(Ptr<O> out, const double* const* p,
                                                      const double* w, int taps, int64_t n)
{
    int64_t k = 0;
    for (; k + 16 <= n; k += 16) {
        __m256d s0 = _mm256_setzero_pd(), s1 = s0, s2 = s0, s3 = s0;
        for (int t = 0; t < taps; t++) {
            const __m256d wt = _mm256_set1_pd(w[t]);
            const double* q = p[t] + k;
            s0 = _mm256_add_pd(s0, _mm256_mul_pd(wt, _mm256_loadu_pd(q)));
            s1 = _mm256_add_pd(s1, _mm256_mul_pd(wt, _mm256_loadu_pd(q + 4)));
            s2 = _mm256_add_pd(s2, _mm256_mul_pd(wt, _mm256_loadu_pd(q + 8)));
            s3 = _mm256_add_pd(s3, _mm256_mul_pd(wt, _mm256_loadu_pd(q + 12)));
        }
        convrowsStore4(out + k, s0);
        convrowsStore4(out + k + 4, s1);
        convrowsStore4(out + k + 8, s2);
        convrowsStore4(out + k + 12, s3);
    }
    return k;
}

template <class O>
void convrowsDot(Ptr<O> out, const double* const* p, const double* w, int taps, int64_t n)
{
    int64_t k = convrowsHasAvx() ? convrowsDotAvx<O>(out, p, w, taps, n) : 0;
    for (; k + 8 <= n; k += 8) {
        __m128d s0 = _mm_setzero_pd(), s1 = s0, s2 = s0, s3 = s0;
        for (int t = 0; t < taps; t++) {
            const __m128d wt = _mm_set1_pd(w[t]);
            const double* q = p[t] + k;
            s0 = _mm_add_pd(s0, _mm_mul_pd(wt, _mm_loadu_pd(q)));
            s1 = _mm_add_pd(s1, _mm_mul_pd(wt, _mm_loadu_pd(q + 2)));
            s2 = _mm_add_pd(s2, _mm_mul_pd(wt, _mm_loadu_pd(q + 4)));
            s3 = _mm_add_pd(s3, _mm_mul_pd(wt, _mm_loadu_pd(q + 6)));
        }
        convrowsStore(out + k, s0);
        convrowsStore(out + k + 2, s1);
        convrowsStore(out + k + 4, s2);
        convrowsStore(out + k + 6, s3);
    }
    for (; k < n; k++) {
        double s = 0;
        for (int t = 0; t < taps; t++) s += w[t] * p[t][k];
        out[k] = (O)s;
    }
}

} // namespace

void convDotF64(double* out, const double* const* p, const double* w, int taps, int64_t n)
{
    convrowsDot<double>(out, p, w, taps, n);
}

void convDotF64To32F(Ptr<float> out, const double* const* p, const double* w, int taps, int64_t n)
{
    convrowsDot<float>(out, p, w, taps, n);
}

void convColumns16(int16_t* out, const int16_t* const* p, const int16_t* w, int taps, int64_t n)
{
    int64_t k = 0;
    for (; k + 16 <= n; k += 16) {
        __m128i s0 = _mm_setzero_si128(), s1 = s0;
        for (int t = 0; t < taps; t++) {
            const int16_t* q = p[t] + k;
            const __m128i a = _mm_loadu_si128((const __m128i*)q);
            const __m128i b = _mm_loadu_si128((const __m128i*)(q + 8));
            if (w[t] == 1) {
                s0 = _mm_add_epi16(s0, a);
                s1 = _mm_add_epi16(s1, b);
            } else {
                const __m128i wt = _mm_set1_epi16(w[t]);
                s0 = _mm_add_epi16(s0, _mm_mullo_epi16(a, wt));
                s1 = _mm_add_epi16(s1, _mm_mullo_epi16(b, wt));
            }
        }
        _mm_storeu_si128((__m128i*)(out + k), s0);
        _mm_storeu_si128((__m128i*)(out + k + 8), s1);
    }
    for (; k < n; k++) {
        int32_t s = 0;
        for (int t = 0; t < taps; t++) s += (int32_t)w[t] * p[t][k];
        out[k] = (int16_t)s;
    }
}

void convMadd16(int32_t* out, const int16_t* const* p, const int16_t* w, int taps, int64_t n)
{
    int64_t k = 0;
    for (; k + 16 <= n; k += 16) {
        __m128i s0 = _mm_setzero_si128(), s1 = s0, s2 = s0, s3 = s0;
        /* Two taps at once: their values interleaved, so each 32-bit lane
         * of the multiply-add is one output's two products summed. */
        for (int t = 0; t < taps; t += 2) {
            const bool pair = t + 1 < taps;
            const int16_t* qa = p[t] + k;
            const int16_t* qb = pair ? p[t + 1] + k : qa;
            const uint32_t wb = pair ? (uint16_t)w[t + 1] : 0u;
            const __m128i wt = _mm_set1_epi32((int32_t)((wb << 16) | (uint16_t)w[t]));
            const __m128i a0 = _mm_loadu_si128((const __m128i*)qa);
            const __m128i b0 = _mm_loadu_si128((const __m128i*)qb);
            const __m128i a1 = _mm_loadu_si128((const __m128i*)(qa + 8));
            const __m128i b1 = _mm_loadu_si128((const __m128i*)(qb + 8));
            s0 = _mm_add_epi32(s0, _mm_madd_epi16(_mm_unpacklo_epi16(a0, b0), wt));
            s1 = _mm_add_epi32(s1, _mm_madd_epi16(_mm_unpackhi_epi16(a0, b0), wt));
            s2 = _mm_add_epi32(s2, _mm_madd_epi16(_mm_unpacklo_epi16(a1, b1), wt));
            s3 = _mm_add_epi32(s3, _mm_madd_epi16(_mm_unpackhi_epi16(a1, b1), wt));
        }
        _mm_storeu_si128((__m128i*)(out + k), s0);
        _mm_storeu_si128((__m128i*)(out + k + 4), s1);
        _mm_storeu_si128((__m128i*)(out + k + 8), s2);
        _mm_storeu_si128((__m128i*)(out + k + 12), s3);
    }
    for (; k < n; k++) {
        int32_t s = 0;
        for (int t = 0; t < taps; t++) s += (int32_t)w[t] * p[t][k];
        out[k] = s;
    }
}

} // namespace vk
