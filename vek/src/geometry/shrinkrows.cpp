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

/* The row results of one source row, four per group: the groups whose
 * load stays within the row two at a time, the rest element by element. */
__attribute__((target("avx2"))) void shrinkAcross(const ShrinkGroups& g, const uint8_t* row, int32_t* h)
{
    const int* base = g.base.data();
    const uint8_t* shuffle = g.shuffle.data();
    const int16_t* weight = g.weight.data();
    int k = 0;
    for (; k < g.vectorPairs * 2; k += 2) {
        const __m256i bytes = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128((const __m128i*)(row + base[k]))),
            _mm_loadu_si128((const __m128i*)(row + base[k + 1])), 1);
        const __m256i pairs = _mm256_shuffle_epi8(bytes, _mm256_loadu_si256((const __m256i*)(shuffle + 16 * k)));
        const __m256i w = _mm256_loadu_si256((const __m256i*)(weight + 8 * k));
        _mm256_storeu_si256((__m256i*)(h + 4 * k), _mm256_madd_epi16(pairs, w));
    }
    for (int t = 4 * k; t < 4 * g.count; t++) {
        const uint8_t* s = shuffle + 4 * t;
        const int16_t* w = weight + 2 * t;
        const uint8_t* b = row + base[t / 4];
        h[t] = (s[0] & 0x80 ? 0 : w[0] * b[s[0]]) + (s[2] & 0x80 ? 0 : w[1] * b[s[2]]);
    }
}

/* A destination row of n elements from the row results h0, h1 of its two
 * source rows, as wholeRatioStore forms and rounds it. */
__attribute__((target("avx2"))) inline __m128i shrinkFour(const int32_t* h0, const int32_t* h1, __m256d a,
                                                          __m256d b, __m256d up)
{
    const __m256d u = _mm256_cvtepi32_pd(_mm_loadu_si128((const __m128i*)h0));
    const __m256d v = _mm256_cvtepi32_pd(_mm_loadu_si128((const __m128i*)h1));
    return _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(u, a), _mm256_mul_pd(v, b)), up));
}

__attribute__((target("avx2"))) void shrinkDown(const int32_t* h0, const int32_t* h1, double wa, double wb,
                                                double lift, int n, uint8_t* d)
{
    const __m256d a = _mm256_set1_pd(wa), b = _mm256_set1_pd(wb), up = _mm256_set1_pd(lift);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i lo = _mm_packs_epi32(shrinkFour(h0 + i, h1 + i, a, b, up),
                                           shrinkFour(h0 + i + 4, h1 + i + 4, a, b, up));
        const __m128i hi = _mm_packs_epi32(shrinkFour(h0 + i + 8, h1 + i + 8, a, b, up),
                                           shrinkFour(h0 + i + 12, h1 + i + 12, a, b, up));
        _mm_storeu_si128((__m128i*)(d + i), _mm_packus_epi16(lo, hi));
    }
    for (; i < n; i++) d[i] = (uint8_t)(int)((double)h0[i] * wa + (double)h1[i] * wb + lift);
}

} // namespace

bool shrinkRows8u(const ShrinkRows8u& j)
{
    if (!cpuHas(CpuUnit::Avx2) || j.den > 32767 || j.m <= 0) return false;
    ShrinkGroups g;
    if (!shrinkGroups(j, &g)) return false;
    /* The last few source rows' results; a destination row reads two. */
    const int kSlots = 3;
    std::vector<int32_t> slot[kSlots];
    int tag[kSlots], age[kSlots];
    for (int k = 0; k < kSlots; k++) {
        slot[k].resize((size_t)g.count * 4);
        tag[k] = INT32_MIN;
        age[k] = 0;
    }
    int clock = 0;
    auto across = [&](int r) -> const int32_t* {
        int give = 0;
        for (int k = 0; k < kSlots; k++) {
            if (tag[k] == r) {
                age[k] = ++clock;
                return slot[k].data();
            }
            if (age[k] < age[give]) give = k;
        }
        shrinkAcross(g, j.src + (int64_t)r * j.rowStep, slot[give].data());
        tag[give] = r;
        age[give] = ++clock;
        return slot[give].data();
    };
    const double den = j.den * j.denY;
    const int elems = j.m * j.channels;
    for (int y = 0; y < j.rows; y++) {
        const int32_t* h0 = across(j.row0[y]);
        const int32_t* h1 = across(j.row1[y]);
        const double py = j.py[y], qy = j.denY - py;
        shrinkDown(h0, h1, qy / den, py / den, j.lift, elems, j.dst + (int64_t)y * j.dstStep);
    }
    return true;
}

} // namespace vk
