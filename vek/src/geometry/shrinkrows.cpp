/*
 * shrinkrows.cpp - the linear shrink of 8u interleaved rows in integer
 * lanes (shrinkrows.h).
 */
#include "geometry/shrinkrows.h"
#include "core/cpu.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vk {

namespace {

/* Four destination elements are a group: one 16-byte load from base holds
 * all their taps, the shuffle sets each element's two taps as the low bytes
 * of a pair of 16-bit lanes (the high bytes zero), and the multiply-add with
 * the pairs (qx, px) leaves each element's h in a 32-bit lane. */
struct ShrinkGroups {
    int count = 0;
    std::vector<int> base;
    std::vector<uint8_t> shuffle;   /* 16 per group */
    std::vector<int16_t> weight;    /* 8 per group */
    int vectorPairs = 0;            /* leading pairs of groups whose 16-byte
                                     * loads stay within the row */
};

bool shrinkGroups(const ShrinkRows8u& j, ShrinkGroups* g)
{
    const int elems = j.m * j.channels;
    /* An even count, so that the loop takes groups two at a time. */
    g->count = ((elems + 3) / 4 + 1) & ~1;
    g->base.assign(g->count, 0);
    g->shuffle.assign((size_t)g->count * 16, 0x80);
    g->weight.assign((size_t)g->count * 8, 0);
    int lead = 0;
    for (int k = 0; k < g->count; k++) {
        int lo = INT32_MAX, hi = INT32_MIN;
        for (int e = 4 * k; e < 4 * k + 4 && e < elems; e++) {
            const int x = e / j.channels, c = e % j.channels;
            lo = std::min(lo, j.at0[x] * j.srcChannels + c);
            hi = std::max(hi, j.at1[x] * j.srcChannels + c);
        }
        if (lo > hi) lo = hi = 0;
        if (hi - lo > 15) return false;
        g->base[k] = lo;
        if (lo + 16 <= j.srcElems && lead == k) lead++;
        for (int e = 4 * k; e < 4 * k + 4 && e < elems; e++) {
            const int x = e / j.channels, c = e % j.channels, i = e - 4 * k;
            g->shuffle[16 * k + 4 * i] = (uint8_t)(j.at0[x] * j.srcChannels + c - lo);
            g->shuffle[16 * k + 4 * i + 2] = (uint8_t)(j.at1[x] * j.srcChannels + c - lo);
            g->weight[8 * k + 2 * i] = (int16_t)(j.den - j.px[x]);
            g->weight[8 * k + 2 * i + 1] = (int16_t)j.px[x];
        }
    }
    g->vectorPairs = lead / 2;
    return true;
}

/* The row results of groups k and k + 1 of a source row, in the lanes of
 * one register (group k's in the low half). */
__attribute__((target("avx2"))) inline __m256i shrinkPair(const ShrinkGroups& g, CPtr<uint8_t> row, int k)
{
    const __m256i bytes = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128((const __m128i*)(row + g.base[k]))),
        _mm_loadu_si128((const __m128i*)(row + g.base[k + 1])), 1);
    const __m256i pairs = _mm256_shuffle_epi8(bytes, _mm256_loadu_si256((const __m256i*)(g.shuffle.data() + 16 * (ptrdiff_t)k)));
    return _mm256_madd_epi16(pairs, _mm256_loadu_si256((const __m256i*)(g.weight.data() + 8 * (ptrdiff_t)k)));
}

__attribute__((target("avx2"))) inline __m128i shrinkFourLanes(__m128i h0, __m128i h1, __m256d a, __m256d b,
                                                               __m256d up)
{
    const __m256d u = _mm256_cvtepi32_pd(h0), v = _mm256_cvtepi32_pd(h1);
    return _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(u, a), _mm256_mul_pd(v, b)), up));
}

/* A destination row of n elements from its two source rows, sixteen
 * elements a step: each source row's results h from shrinkPair, kept in
 * registers, then trunc(h0 * wa + h1 * wb + lift) as wholeRatioStore forms
 * and rounds it; the elements past the last whole step one at a time, the
 * same sums. */
__attribute__((target("avx2"))) void shrinkBoth(const ShrinkGroups& g, CPtr<uint8_t> r0, CPtr<uint8_t> r1,
                                                double wa, double wb, double lift, int n, Ptr<uint8_t> d)
{
    const __m256d a = _mm256_set1_pd(wa), b = _mm256_set1_pd(wb), up = _mm256_set1_pd(lift);
    int k = 0;
    for (; k + 4 <= 2 * g.vectorPairs && 4 * k + 16 <= n; k += 4) {
        const __m256i p0 = shrinkPair(g, r0, k), q0 = shrinkPair(g, r0, k + 2);
        const __m256i p1 = shrinkPair(g, r1, k), q1 = shrinkPair(g, r1, k + 2);
        const __m128i lo = _mm_packs_epi32(
            shrinkFourLanes(_mm256_castsi256_si128(p0), _mm256_castsi256_si128(p1), a, b, up),
            shrinkFourLanes(_mm256_extracti128_si256(p0, 1), _mm256_extracti128_si256(p1, 1), a, b, up));
        const __m128i hi = _mm_packs_epi32(
            shrinkFourLanes(_mm256_castsi256_si128(q0), _mm256_castsi256_si128(q1), a, b, up),
            shrinkFourLanes(_mm256_extracti128_si256(q0, 1), _mm256_extracti128_si256(q1, 1), a, b, up));
        _mm_storeu_si128((__m128i*)(d + 4 * (ptrdiff_t)k), _mm_packus_epi16(lo, hi));
    }
    for (int t = 4 * k; t < n; t++) {
        const uint8_t* s = g.shuffle.data() + 4 * (ptrdiff_t)t;
        const int16_t* w = g.weight.data() + 2 * (ptrdiff_t)t;
        CPtr<uint8_t> b0 = r0 + g.base[t / 4];
        CPtr<uint8_t> b1 = r1 + g.base[t / 4];
        const int32_t h0 = w[0] * b0[s[0]] + w[1] * b0[s[2]], h1 = w[0] * b1[s[0]] + w[1] * b1[s[2]];
        d[t] = (uint8_t)(int)((double)h0 * wa + (double)h1 * wb + lift);
    }
}

} // namespace

bool shrinkRows8u(const ShrinkRows8u& j)
{
    if (!cpuHas(CpuUnit::Avx2) || j.den > 32767 || j.m <= 0) return false;
    ShrinkGroups g;
    if (!shrinkGroups(j, &g)) return false;
    const double den = j.den * j.denY;
    const int elems = j.m * j.channels;
    for (int y = 0; y < j.rows; y++) {
        const double py = j.py[y], qy = j.denY - py;
        shrinkBoth(g, j.src + (int64_t)j.row0[y] * j.rowStep, j.src + (int64_t)j.row1[y] * j.rowStep,
                   qy / den, py / den, j.lift, elems, j.dst + (int64_t)y * j.dstStep);
    }
    return true;
}

} // namespace vk
