/*
 * noise.cpp - uniform and Gaussian noise added to the elements of a region.
 *
 * The generator is counter based: the k-th random word of a record is a
 * 64-bit mix of (base + k x golden gamma), base coming from the seed - the
 * sequence of a SplitMix64-style generator, taken at any position.  The
 * element at run column x, row y and channel position q has the number
 * n = (y x width + x) x channels + q, with width and channels those of the
 * image's ROI, and draws its noise from word n (uniform) or words 2n and
 * 2n + 1 (Gaussian).  So the noise of an element does not depend on tiles,
 * masks or the order of the walk, and a record gives the same noise on
 * every call.
 *
 * Integer uniform noise, the common case, draws its words faster: element
 * numbers fall in blocks of kBlock, and block g's words are the outputs of
 * four generators run side by side in SSE2 registers (xorshift128+, or
 * xorshift128 for ranges within +-16384), seeded from words 8g to 8g + 7
 * of a stream of their own.  An element's noise still depends on its
 * number alone.
 */
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include <immintrin.h>

#include "vek.h"
#include "core/entry.h"
#include "core/walk.h"
#include "core/rowkernel.h"
#include "core/cpu.h"

namespace {

const uint64_t kGamma = 0x9E3779B97F4A7C15ull;

uint64_t mix64(uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

struct Stream {
    uint64_t base;
    uint64_t word(uint64_t k) const { return mix64(base + (k + 1) * kGamma); }
};

/* Distinct seeds give unrelated bases, so their streams do not run along
 * each other. */
Stream streamOf(unsigned int seed)
{
    return Stream{mix64((uint64_t)seed * kGamma + 0x6A09E667F3BCC909ull)};
}

/* 53 random bits as a double in (0, 1] (for the logarithm) or [0, 1). */
double openLow(uint64_t w) { return (double)((w >> 11) + 1) * 0x1p-53; }
double closedLow(uint64_t w) { return (double)(w >> 11) * 0x1p-53; }

double gaussian(const Stream& s, uint64_t n)
{
    const double kTwoPi = 6.283185307179586476925286766559;
    double r = std::sqrt(-2.0 * std::log(openLow(s.word(2 * n))));
    return r * std::cos(kTwoPi * closedLow(s.word(2 * n + 1)));
}

/* Integer uniform noise by blocks: low + floor(w x count / 2^32) for 32-bit
 * words w, count (1 to 2^32) the number of integers in [low, high]. */
constexpr int kBlock = 1024;
/* Blocks drawn together, for the vector forms that draw several at once. */
constexpr int kGroup = 4;
/* Regions of up to this many blocks may have their noise drawn whole. */
constexpr uint64_t kWholeBlocks = 16384;

struct UniformBlocks {
    Stream seeds;
    int32_t low;
    uint64_t count;

    /* The kBlock noise values of block g, in element order: as int32_t, or
     * as int16_t limited to [-16384, 16384] (for 8-bit elements, where
     * noise beyond saturates alike and sums stay in 16 bits). */
    template <class Out> void fill(uint64_t g, Out* out) const
    {
        uint64_t st[8];
        for (int j = 0; j < 8; j++) st[j] = seeds.word(g * 8 + j);
        /* xorshift128+ stops on an all-zero state. */
        for (int j = 0; j < 4; j++)
            if ((st[j] | st[j + 4]) == 0) st[j + 4] = 1;
        __m128i a0 = _mm_set_epi64x((long long)st[1], (long long)st[0]);
        __m128i a1 = _mm_set_epi64x((long long)st[5], (long long)st[4]);
        __m128i b0 = _mm_set_epi64x((long long)st[3], (long long)st[2]);
        __m128i b1 = _mm_set_epi64x((long long)st[7], (long long)st[6]);
        const __m128i c = _mm_set1_epi32((int)(uint32_t)count);
        const __m128i hiMask = _mm_set_epi32(-1, 0, -1, 0);
        const __m128i lowV = _mm_set1_epi32(low);
        const bool whole = count == (uint64_t)1 << 32;
        for (int t = 0; t < kBlock; t += 8) {
            __m128i w[2];
            for (int v = 0; v < 2; v++) {
                __m128i& s0 = v ? b0 : a0;
                __m128i& s1 = v ? b1 : a1;
                __m128i x = s0, y = s1;
                s0 = y;
                x = _mm_xor_si128(x, _mm_slli_epi64(x, 23));
                s1 = _mm_xor_si128(_mm_xor_si128(x, y),
                                   _mm_xor_si128(_mm_srli_epi64(x, 17), _mm_srli_epi64(y, 26)));
                w[v] = _mm_add_epi64(s1, y);
            }
            __m128i r[2];
            for (int v = 0; v < 2; v++) {
                r[v] = w[v];
                if (!whole) {
                    /* The high halves of the 64-bit products of each 32-bit
                     * word with count. */
                    __m128i even = _mm_srli_epi64(_mm_mul_epu32(w[v], c), 32);
                    __m128i odd = _mm_and_si128(_mm_mul_epu32(_mm_srli_epi64(w[v], 32), c), hiMask);
                    r[v] = _mm_or_si128(even, odd);
                }
                r[v] = _mm_add_epi32(r[v], lowV);
            }
            if constexpr (sizeof(Out) == 2) {
                __m128i h = _mm_packs_epi32(r[0], r[1]);
                h = _mm_min_epi16(_mm_max_epi16(h, _mm_set1_epi16(-16384)), _mm_set1_epi16(16384));
                _mm_storeu_si128((__m128i*)(out + t), h);
            } else {
                _mm_storeu_si128((__m128i*)(out + t), r[0]);
                _mm_storeu_si128((__m128i*)(out + t + 4), r[1]);
            }
        }
    }

    /* Blocks g to g + kGroup - 1, one after the other. */
    template <class Out> void fillGroup(uint64_t g, Out* out) const
    {
        for (int j = 0; j < kGroup; j++) fill(g + j, out + j * kBlock);
    }
};

/* The same for ranges inside [-16384, 16384], as int16_t: the 32-bit word
 * of element e of a group of eight is the e-th 16-bit lane of one output
 * of four xorshift128 generators (32-bit lanes, each output plus the state
 * word two steps before it) over the e-th lane of the next, and the
 * product with count is taken in 16-bit lanes, eight elements at once.
 * With AVX2 two consecutive blocks run side by side, one in each 128-bit
 * half of the registers: every operation works within 32- or 16-bit lanes,
 * so each half computes what the SSE2 form computes for its block. */
struct NarrowBlocks {
    Stream seeds;
    int16_t low;
    uint16_t count;   /* at most 32769 */

    /* Up to this many integers one 16-bit word per element serves:
     * floor(w x count / 2^16) is uniform once the words whose product's low
     * half falls below 2^16 mod count are set aside (at most one in 16);
     * those elements draw 32 bits of their own from the spare stream. */
    static constexpr unsigned kSmallCount = 4096;

    /* The generators' four state vectors of block g, one after the other. */
    void seed(uint64_t g, uint32_t st[16]) const
    {
        for (int j = 0; j < 8; j++) {
            uint64_t v = seeds.word(g * 8 + j);
            // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): j < 8
            st[2 * j] = (uint32_t)v;
            st[2 * j + 1] = (uint32_t)(v >> 32);
        }
        /* xorshift128 stops on an all-zero state. */
        for (int j = 0; j < 4; j++)
            if ((st[j] | st[j + 4] | st[j + 8] | st[j + 12]) == 0) st[j + 12] = 1;
    }

    /* Element t of block g, set aside by the 16-bit draw, from the spare
     * stream. */
    int16_t spareValue(uint64_t g, int t) const
    {
        const Stream spare{seeds.base ^ 0x5851F42D4C957F2Dull};
        uint64_t word = spare.word(g * kBlock + (uint64_t)t) >> 32;
        return (int16_t)(low + (int)((word * count) >> 32));
    }

    template <class Step>
    void fillSmall(__m128i x, __m128i y, __m128i z, __m128i w, Step step, uint64_t g,
                   int16_t* out) const
    {
        const __m128i c = _mm_set1_epi16((short)count);
        const __m128i lowV = _mm_set1_epi16(low);
        const __m128i flip = _mm_set1_epi16((short)0x8000);
        /* Low halves below the threshold, compared with signs flipped. */
        const __m128i limit = _mm_set1_epi16((short)((65536u % count) ^ 0x8000u));
        /* Stores eight values and returns the mask of those set aside. */
        auto draw = [&](__m128i v, int t) {
            _mm_storeu_si128((__m128i*)(out + t), _mm_add_epi16(_mm_mulhi_epu16(v, c), lowV));
            return _mm_cmpgt_epi16(limit, _mm_xor_si128(_mm_mullo_epi16(v, c), flip));
        };
        auto redraw = [&](__m128i setAside, int t) {
            const int bits = _mm_movemask_epi8(setAside);
            for (int e = 0; e < 8; e++)
                if (bits >> (2 * e) & 1) out[t + e] = spareValue(g, t + e);
        };
        for (int t = 0; t < kBlock; t += 32) {
            const __m128i n0 = step(x, w), n1 = step(y, n0), n2 = step(z, n1), n3 = step(w, n2);
            const __m128i s0 = draw(_mm_add_epi32(n0, z), t);
            const __m128i s1 = draw(_mm_add_epi32(n1, w), t + 8);
            const __m128i s2 = draw(_mm_add_epi32(n2, n0), t + 16);
            const __m128i s3 = draw(_mm_add_epi32(n3, n1), t + 24);
            if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(s0, s1), _mm_or_si128(s2, s3)))) {
                redraw(s0, t);
                redraw(s1, t + 8);
                redraw(s2, t + 16);
                redraw(s3, t + 24);
            }
            x = n0;
            y = n1;
            z = n2;
            w = n3;
        }
    }

    void fill(uint64_t g, int16_t* out) const
    {
        uint32_t st[16];
        seed(g, st);
        __m128i x = _mm_loadu_si128((const __m128i*)st);
        __m128i y = _mm_loadu_si128((const __m128i*)(st + 4));
        __m128i z = _mm_loadu_si128((const __m128i*)(st + 8));
        __m128i w = _mm_loadu_si128((const __m128i*)(st + 12));
        const __m128i c = _mm_set1_epi16((short)count);
        const __m128i lowPlusOne = _mm_set1_epi16((short)(low + 1));
        const __m128i zero = _mm_setzero_si128();
        /* One xorshift128 step: the state (a, b, c, d) becomes (b, c, d, e). */
        auto step = [](__m128i a, __m128i d) {
            __m128i t = _mm_xor_si128(a, _mm_slli_epi32(a, 11));
            return _mm_xor_si128(_mm_xor_si128(d, _mm_srli_epi32(d, 19)),
                                 _mm_xor_si128(t, _mm_srli_epi32(t, 8)));
        };
        /* floor((hi x 2^16 + lo) x count / 2^32) + low for eight elements:
         * hi x count in two halves, plus the carry of its low half and
         * lo x count's high half. */
        auto scale = [&](__m128i hi, __m128i lo, int16_t* to) {
            const __m128i ph = _mm_mulhi_epu16(hi, c), pl = _mm_mullo_epi16(hi, c);
            const __m128i sum = _mm_add_epi16(pl, _mm_mulhi_epu16(lo, c));
            const __m128i noCarry = _mm_cmpeq_epi16(_mm_subs_epu16(pl, sum), zero);
            _mm_storeu_si128((__m128i*)to,
                             _mm_add_epi16(_mm_add_epi16(ph, noCarry), lowPlusOne));
        };
        if (count <= kSmallCount) {
            fillSmall(x, y, z, w, step, g, out);
            return;
        }
        /* Four steps a round, each output plus the state word two steps
         * before it. */
        for (int t = 0; t < kBlock; t += 16) {
            const __m128i n0 = step(x, w), n1 = step(y, n0), n2 = step(z, n1), n3 = step(w, n2);
            scale(_mm_add_epi32(n0, z), _mm_add_epi32(n1, w), out + t);
            scale(_mm_add_epi32(n2, n0), _mm_add_epi32(n3, n1), out + t + 8);
            x = n0;
            y = n1;
            z = n2;
            w = n3;
        }
    }

    /* The AVX2 forms of step, draw and scale above, block g in the low
     * halves and block g + 1 in the high ones. */
    __attribute__((target("avx2"))) static __m256i step2(__m256i a, __m256i d)
    {
        __m256i t = _mm256_xor_si256(a, _mm256_slli_epi32(a, 11));
        return _mm256_xor_si256(_mm256_xor_si256(d, _mm256_srli_epi32(d, 19)),
                                _mm256_xor_si256(t, _mm256_srli_epi32(t, 8)));
    }

    __attribute__((target("avx2"))) static void store2(__m256i v, int16_t* to)
    {
        _mm_storeu_si128((__m128i*)to, _mm256_castsi256_si128(v));
        _mm_storeu_si128((__m128i*)(to + kBlock), _mm256_extracti128_si256(v, 1));
    }

    /* The constants of the AVX2 draws; a product's low half below
     * threshold (2^16 mod count) sets its element aside. */
    struct Consts2 {
        __m256i c, low, lowPlusOne, threshold, zero;
    };

    /* Stores eight values of each block and returns the low halves of the
     * products. */
    __attribute__((target("avx2"))) static __m256i draw2(const Consts2& k, __m256i v, int16_t* to)
    {
        store2(_mm256_add_epi16(_mm256_mulhi_epu16(v, k.c), k.low), to);
        return _mm256_mullo_epi16(v, k.c);
    }

    /* Lanes whose low half lies below the threshold. */
    __attribute__((target("avx2"))) static __m256i below2(const Consts2& k, __m256i lowHalf)
    {
        return _mm256_andnot_si256(_mm256_cmpeq_epi16(_mm256_max_epu16(lowHalf, k.threshold), lowHalf),
                                   _mm256_set1_epi16(-1));
    }

    __attribute__((target("avx2"))) static void scale2(const Consts2& k, __m256i hi, __m256i lo,
                                                       int16_t* to)
    {
        const __m256i ph = _mm256_mulhi_epu16(hi, k.c), pl = _mm256_mullo_epi16(hi, k.c);
        const __m256i sum = _mm256_add_epi16(pl, _mm256_mulhi_epu16(lo, k.c));
        const __m256i noCarry = _mm256_cmpeq_epi16(_mm256_subs_epu16(pl, sum), k.zero);
        store2(_mm256_add_epi16(_mm256_add_epi16(ph, noCarry), k.lowPlusOne), to);
    }

    /* The four state vectors of two blocks' generators, side by side. */
    struct Pair2 {
        __m256i x, y, z, w;
    };

    __attribute__((target("avx2"))) Pair2 seed2(uint64_t g) const
    {
        uint32_t st[2][16];
        seed(g, st[0]);
        seed(g + 1, st[1]);
        __m256i v[4];
        // NOLINTBEGIN(bugprone-implicit-widening-of-multiplication-result): j < 4
        for (int j = 0; j < 4; j++)
            v[j] = _mm256_set_m128i(_mm_loadu_si128((const __m128i*)(st[1] + 4 * j)),
                                    _mm_loadu_si128((const __m128i*)(st[0] + 4 * j)));
        // NOLINTEND(bugprone-implicit-widening-of-multiplication-result)
        return Pair2{v[0], v[1], v[2], v[3]};
    }

    /* Four steps of s, each output plus the state word two steps before
     * it: the words of the next thirty-two (or sixteen) elements. */
    __attribute__((target("avx2"))) static void round2(Pair2& s, __m256i v[4])
    {
        const __m256i n0 = step2(s.x, s.w), n1 = step2(s.y, n0), n2 = step2(s.z, n1),
                      n3 = step2(s.w, n2);
        v[0] = _mm256_add_epi32(n0, s.z);
        v[1] = _mm256_add_epi32(n1, s.w);
        v[2] = _mm256_add_epi32(n2, n0);
        v[3] = _mm256_add_epi32(n3, n1);
        s = Pair2{n0, n1, n2, n3};
    }

    /* Thirty-two elements of each of the pair's blocks from t on; returns
     * the least low half of each lane. */
    __attribute__((target("avx2"))) static __m256i drawSmall2(const Consts2& k, Pair2& s,
                                                              int16_t* to)
    {
        __m256i v[4];
        round2(s, v);
        const __m256i s0 = draw2(k, v[0], to), s1 = draw2(k, v[1], to + 8);
        const __m256i s2 = draw2(k, v[2], to + 16), s3 = draw2(k, v[3], to + 24);
        return _mm256_min_epu16(_mm256_min_epu16(s0, s1), _mm256_min_epu16(s2, s3));
    }

    /* The set-aside elements of the pair g, g + 1 from t on, their state
     * before the round being s (rare: taken again from it). */
    __attribute__((target("avx2"), noinline)) void redraw2(const Consts2& k, Pair2 s, uint64_t g,
                                                           int t, int16_t* out) const
    {
        __m256i v[4];
        round2(s, v);
        for (int r = 0; r < 4; r++) {
            const uint32_t bits =
                (uint32_t)_mm256_movemask_epi8(below2(k, _mm256_mullo_epi16(v[r], k.c)));
            for (int e = 0; e < 16; e++)
                if (bits >> (2 * e) & 1) {
                    const int b = e / 8, u = t + 8 * r + e % 8;
                    out[b * kBlock + u] = spareValue(g + b, u);
                }
        }
    }

    /* Blocks g to g + 3: two pairs, so that two chains of steps run at
     * once (each step waits on the one before it). */
    __attribute__((target("avx2"))) void fillGroupAvx2(uint64_t g, int16_t* out) const
    {
        Pair2 p = seed2(g), r = seed2(g + 2);
        int16_t* const outR = out + (ptrdiff_t)2 * kBlock;
        const unsigned threshold = 65536u % count;
        const Consts2 k{_mm256_set1_epi16((short)count), _mm256_set1_epi16(low),
                        _mm256_set1_epi16((short)(low + 1)), _mm256_set1_epi16((short)threshold),
                        _mm256_setzero_si256()};
        if (count > kSmallCount) {
            for (int t = 0; t < kBlock; t += 16) {
                __m256i v[4], u[4];
                round2(p, v);
                round2(r, u);
                scale2(k, v[0], v[1], out + t);
                scale2(k, v[2], v[3], out + t + 8);
                scale2(k, u[0], u[1], outR + t);
                scale2(k, u[2], u[3], outR + t + 8);
            }
            return;
        }
        for (int t = 0; t < kBlock; t += 32) {
            const Pair2 p0 = p, r0 = r;
            const __m256i mp = drawSmall2(k, p, out + t), mr = drawSmall2(k, r, outR + t);
            /* One test for both pairs. */
            if (threshold == 0 || !_mm256_movemask_epi8(below2(k, _mm256_min_epu16(mp, mr))))
                continue;
            if (_mm256_movemask_epi8(below2(k, mp))) redraw2(k, p0, g, t, out);
            if (_mm256_movemask_epi8(below2(k, mr))) redraw2(k, r0, g + 2, t, outR);
        }
    }

    /* Blocks g to g + kGroup - 1, one after the other. */
    void fillGroup(uint64_t g, int16_t* out) const
    {
        const bool avx2 = vk::cpuHas(vk::CpuUnit::Avx2);
        if (avx2) return fillGroupAvx2(g, out);
        for (int j = 0; j < kGroup; j++) fill(g + j, out + (ptrdiff_t)j * kBlock);
    }
};

UniformBlocks uniformBlocks(const Stream& s, int64_t low, uint64_t count)
{
    return UniformBlocks{Stream{mix64(s.base ^ 0xD1B54A32D192ED03ull)}, (int32_t)low, count};
}

/* p[t] := p[t] + noise[t], saturated, for 8-bit elements, sixteen at a
 * time (the noise lies within [-16384, 16384], so sums fit 16 bits and the
 * saturating packs give the depth's saturation); returns how many it did. */
template <bool kSigned> int addBytes(char* p, const int16_t* noise, int n)
{
    int t = 0;
    for (; t + 16 <= n; t += 16) {
        const __m128i v = _mm_loadu_si128((const __m128i*)(p + t));
        __m128i lo, hi;
        if constexpr (kSigned) {
            lo = _mm_srai_epi16(_mm_unpacklo_epi8(v, v), 8);
            hi = _mm_srai_epi16(_mm_unpackhi_epi8(v, v), 8);
        } else {
            lo = _mm_unpacklo_epi8(v, _mm_setzero_si128());
            hi = _mm_unpackhi_epi8(v, _mm_setzero_si128());
        }
        lo = _mm_add_epi16(lo, _mm_loadu_si128((const __m128i*)(noise + t)));
        hi = _mm_add_epi16(hi, _mm_loadu_si128((const __m128i*)(noise + t + 8)));
        _mm_storeu_si128((__m128i*)(p + t),
                         kSigned ? _mm_packs_epi16(lo, hi) : _mm_packus_epi16(lo, hi));
    }
    return t;
}

/* The same for 16-bit elements and noise within [-16384, 16384], eight at
 * a time: signed elements take the saturating signed add; unsigned ones
 * add the noise's positive part and subtract its negative part, each
 * saturating, so the one bound the exact sum passes is the one it takes. */
template <bool kSigned> int addWords(char* p, const int16_t* noise, int n)
{
    const __m128i zero = _mm_setzero_si128();
    int t = 0;
    for (; t + 8 <= n; t += 8) {
        const __m128i v = _mm_loadu_si128((const __m128i*)(p + 2 * (ptrdiff_t)t));
        const __m128i e = _mm_loadu_si128((const __m128i*)(noise + t));
        __m128i r;
        if constexpr (kSigned)
            r = _mm_adds_epi16(v, e);
        else
            r = _mm_subs_epu16(_mm_adds_epu16(v, _mm_max_epi16(e, zero)),
                               _mm_max_epi16(_mm_sub_epi16(zero, e), zero));
        _mm_storeu_si128((__m128i*)(p + 2 * (ptrdiff_t)t), r);
    }
    return t;
}

/* The AVX2 forms of addBytes and addWords, thirty-two and sixteen elements
 * at a time. */
template <bool kSigned>
__attribute__((target("avx2"))) int addBytesAvx2(char* p, const int16_t* noise, int n)
{
    int t = 0;
    for (; t + 32 <= n; t += 32) {
        const __m128i v0 = _mm_loadu_si128((const __m128i*)(p + t));
        const __m128i v1 = _mm_loadu_si128((const __m128i*)(p + t + 16));
        __m256i lo = kSigned ? _mm256_cvtepi8_epi16(v0) : _mm256_cvtepu8_epi16(v0);
        __m256i hi = kSigned ? _mm256_cvtepi8_epi16(v1) : _mm256_cvtepu8_epi16(v1);
        lo = _mm256_add_epi16(lo, _mm256_loadu_si256((const __m256i*)(noise + t)));
        hi = _mm256_add_epi16(hi, _mm256_loadu_si256((const __m256i*)(noise + t + 16)));
        /* The packs work within 128-bit halves: put the quarters back in
         * order. */
        const __m256i r = kSigned ? _mm256_packs_epi16(lo, hi) : _mm256_packus_epi16(lo, hi);
        _mm256_storeu_si256((__m256i*)(p + t), _mm256_permute4x64_epi64(r, 0xD8));
    }
    return t;
}

template <bool kSigned>
__attribute__((target("avx2"))) int addWordsAvx2(char* p, const int16_t* noise, int n)
{
    const __m256i zero = _mm256_setzero_si256();
    int t = 0;
    for (; t + 16 <= n; t += 16) {
        const __m256i v = _mm256_loadu_si256((const __m256i*)(p + 2 * (ptrdiff_t)t));
        const __m256i e = _mm256_loadu_si256((const __m256i*)(noise + t));
        __m256i r;
        if constexpr (kSigned)
            r = _mm256_adds_epi16(v, e);
        else
            r = _mm256_subs_epu16(_mm256_adds_epu16(v, _mm256_max_epi16(e, zero)),
                                  _mm256_max_epi16(_mm256_sub_epi16(zero, e), zero));
        _mm256_storeu_si256((__m256i*)(p + 2 * (ptrdiff_t)t), r);
    }
    return t;
}

/* p[t] := p[t] + noise[t] for 8- and 16-bit elements; returns how many it
 * did (all but a few at the end). */
template <class T> int addNarrow(char* p, const int16_t* noise, int n)
{
    const bool avx2 = vk::cpuHas(vk::CpuUnit::Avx2);
    constexpr bool kSigned = std::is_signed<T>::value;
    int t = 0;
    if constexpr (sizeof(T) == 1) {
        if (avx2) t = addBytesAvx2<kSigned>(p, noise, n);
        return t + addBytes<kSigned>(p + t, noise + t, n - t);
    } else {
        if (avx2) t = addWordsAvx2<kSigned>(p, noise, n);
        return t + addWords<kSigned>(p + 2 * (ptrdiff_t)t, noise + t, n - t);
    }
}

/* Adds the block noise to every element of the walk's one operand, numbered
 * as in addNoise below. */
template <class Blocks>
void addUniformBlocks(vk::Walk& walk, const Blocks& blocks, int64_t low, int64_t high)
{
    const uint64_t width = (uint64_t)walk.op(0).region.w;
    const uint64_t channels = walk.op(0).channels.size();
    const int depth = walk.op(0).img->depth;
    /* 8- and 16-bit sums stay in 32 bits while the noise does. */
    const bool narrow = low >= -(1 << 30) && high <= (1 << 30);
    /* The last group of blocks drawn (kGroup h to kGroup h + kGroup - 1),
     * kept for the next span (a row's last block is the next row's first);
     * its element type is fixed for the call. */
    constexpr int kGroupElements = kGroup * kBlock;
    alignas(16) int32_t drawn[kGroupElements];
    uint64_t drawnGroup = UINT64_MAX;
    /* A walk in pieces (tiles) visits a band of rows, as high as a tile at
     * most, piece by piece, so a group comes back once for every piece
     * across the band: such a walk keeps the groups it draws, group h in
     * slot h mod the number of slots, one slot for each group a band can
     * touch (a band's groups are consecutive, so none of them shares a
     * slot), allocated as first used. */
    constexpr uint64_t kKeptGroups = kWholeBlocks / kGroup;
    std::vector<std::unique_ptr<int32_t[]>> kept;
    std::vector<uint64_t> keptGroup;
    /* A walk whose first span is not a whole row (tiles, a mask, a channel
     * of interest, a skipped alpha channel, plane order) would draw blocks
     * again and again: the region's noise is then drawn once, whole, where
     * it is not too large.  The values are the same either way. */
    const uint64_t total = width * (uint64_t)walk.op(0).region.h * channels;
    const uint64_t wholeBlocks = (total + kBlock - 1) / kBlock;
    std::unique_ptr<int32_t[]> whole;
    bool first = true;
    walk.spans([&](const vk::Span& sp) {
        vk::byDepth(depth, [&](auto zero) {
            using T = decltype(zero);
            auto run = [&](auto wide) {
                using W = decltype(wide);
                using N = typename std::conditional<
                    sizeof(W) == 2 || std::is_same<Blocks, NarrowBlocks>::value, int16_t,
                    int32_t>::type;
                N* noise = reinterpret_cast<N*>(drawn);
                /* Group h's values: kept, or drawn into the one buffer when
                 * the walk keeps none or its slot cannot be had. */
                auto groupOf = [&](uint64_t h, N* buffer) -> const N* {
                    if (!kept.empty()) {
                        const size_t slot = (size_t)(h % kept.size());
                        if (keptGroup[slot] == h) return reinterpret_cast<const N*>(kept[slot].get());
                        if (!kept[slot]) kept[slot].reset(new (std::nothrow) int32_t[kGroupElements]);
                        if (kept[slot]) {
                            N* to = reinterpret_cast<N*>(kept[slot].get());
                            blocks.fillGroup(kGroup * h, to);
                            keptGroup[slot] = h;
                            return to;
                        }
                    }
                    if (h != drawnGroup) {
                        drawnGroup = h;
                        blocks.fillGroup(kGroup * h, buffer);
                    }
                    return buffer;
                };
                if (first) {
                    first = false;
                    const bool wholeRow = sp.q < 0 && sp.x == 0 && (uint64_t)sp.n >= width * channels;
                    const VekImage* img = walk.op(0).img;
                    uint64_t band = (uint64_t)walk.op(0).region.h;
                    for (const VekImage* o : {img, (const VekImage*)img->maskROI})
                        if (o && o->tileInfo && o->tileInfo->height > 0
                            && (uint64_t)o->tileInfo->height < band)
                            band = (uint64_t)o->tileInfo->height;
                    const bool inPieces =
                        img->tileInfo || (img->maskROI && img->maskROI->tileInfo);
                    if (!wholeRow && inPieces && wholeBlocks > kWholeBlocks) {
                        const uint64_t slots = band * width * channels / kGroupElements + 2;
                        kept.resize(slots < kKeptGroups ? slots : kKeptGroups);
                        keptGroup.assign(kept.size(), UINT64_MAX);
                    }
                    if (!wholeRow && wholeBlocks <= kWholeBlocks) {
                        /* int32_t storage, as many N values as the blocks hold. */
                        whole.reset(new (std::nothrow) int32_t[(wholeBlocks * kBlock * sizeof(N) + 3) / 4]);
                        if (whole) {
                            N* to = reinterpret_cast<N*>(whole.get());
                            uint64_t g = 0;
                            for (; g + kGroup <= wholeBlocks; g += kGroup)
                                blocks.fillGroup(g, to + g * kBlock);
                            for (; g < wholeBlocks; g++) blocks.fill(g, to + g * kBlock);
                        }
                    }
                }
                vk::Ptr<T> p = vk::at<T>(sp, 0);
                const int64_t step = sp.step[0];
                const uint64_t k0 = ((uint64_t)sp.y * width + (uint64_t)sp.x) * channels;
                const uint64_t kstep = sp.q < 0 ? 1 : channels;
                const uint64_t kfirst = sp.q < 0 ? k0 : k0 + sp.q;
                for (int i = 0; i < sp.n;) {
                    const uint64_t k = kfirst + (uint64_t)i * kstep;
                    const N* src;
                    int m;
                    if (whole) {
                        src = reinterpret_cast<const N*>(whole.get()) + k;
                        m = sp.n - i;
                    } else {
                        const int j = (int)(k % kGroupElements);
                        const uint64_t h = k / kGroupElements;
                        const N* group = groupOf(h, noise);
                        const int left = (int)((kGroupElements - 1 - j) / kstep) + 1;
                        m = sp.n - i < left ? sp.n - i : left;
                        src = group + j;
                    }
                    vk::Ptr<T> q = p + i * step;
                    if constexpr (std::is_floating_point<T>::value)
                        for (int t = 0; t < m; t++)
                            q[t * step] = (T)((double)q[t * step] + (double)src[t * kstep]);
                    else if (kstep == 1 && step == 1) {
                        int t = 0;
                        if constexpr (sizeof(N) == 2 && sizeof(T) <= 2)
                            t = addNarrow<T>((char*)&q[0], src, m);
                        for (; t < m; t++) q[t] = vk::sat<T>((W)((W)q[t] + (W)src[t]));
                    }
                    else
                        for (int t = 0; t < m; t++)
                            q[t * step] = vk::sat<T>((W)((W)q[t * step] + (W)src[t * kstep]));
                    i += m;
                }
            };
            if constexpr (sizeof(T) == 1) run(int16_t());
            else if (sizeof(T) == 2 && narrow) run(int32_t());
            else run(int64_t());
        });
    });
}

/* Uniform float noise added to runs of 32f elements, several words at a
 * time in 64-bit lanes: the same words, scalings and roundings as the
 * element form in vekNoiseImage, so the same floats.  A word's top 24 bits
 * are those of the mix's last product (the final xor with the product
 * shifted right by 31 leaves them alone), and the 64-bit products are
 * formed from 32-bit ones.  The element form adds two floats in double and
 * rounds the sum to float; here they add as floats, which gives the same
 * float: a double holds more than twice a float's bits, so rounding the
 * exact sum first to double and then to float equals rounding it once
 * (and in every rounding mode, each of which rounds the same way twice). */
struct UniformFloats {
    Stream s;
    double first, span;   /* span = second - first */
    float high, top;
    /* Whether a sample can round up to high: the samples grow with the
     * word, so the largest word decides for all. */
    bool clamps;

    UniformFloats(const Stream& stream, double lo, double hi, float highF, float topF)
        : s(stream), first(lo), span(hi - lo), high(highF), top(topF)
    {
        clamps = !((float)(first + (1.0 - 0x1p-24) * span) < high);
    }

    static constexpr uint64_t kMul1 = 0xBF58476D1CE4E5B9ull, kMul2 = 0x94D049BB133111EBull;

    static __m128i mul64(__m128i a, uint64_t c)
    {
        const __m128i cLo = _mm_set1_epi64x((long long)(c & 0xFFFFFFFFu));
        const __m128i cHi = _mm_set1_epi64x((long long)(c >> 32));
        const __m128i cross = _mm_add_epi64(_mm_mul_epu32(_mm_srli_epi64(a, 32), cLo),
                                            _mm_mul_epu32(a, cHi));
        return _mm_add_epi64(_mm_mul_epu32(a, cLo), _mm_slli_epi64(cross, 32));
    }

    /* Two elements from the counters x (base + (k + 1) x gamma). */
    __m128 pair(__m128i x) const
    {
        __m128i z = mul64(_mm_xor_si128(x, _mm_srli_epi64(x, 30)), kMul1);
        z = mul64(_mm_xor_si128(z, _mm_srli_epi64(z, 27)), kMul2);
        /* The 24 bits as a double, exactly, through the exponent of 2^52. */
        const __m128i magic = _mm_set1_epi64x(0x4330000000000000ll);
        const __m128d u = _mm_mul_pd(_mm_sub_pd(_mm_castsi128_pd(_mm_or_si128(_mm_srli_epi64(z, 40), magic)),
                                                _mm_castsi128_pd(magic)),
                                     _mm_set1_pd(0x1p-24));
        const __m128 f = _mm_cvtpd_ps(_mm_add_pd(_mm_set1_pd(first), _mm_mul_pd(u, _mm_set1_pd(span))));
        if (!clamps) return f;
        const __m128 below = _mm_cmplt_ps(f, _mm_set1_ps(high));
        return _mm_or_ps(_mm_and_ps(below, f), _mm_andnot_ps(below, _mm_set1_ps(top)));
    }

    static __m128i counters(uint64_t c0, uint64_t c1)
    {
        return _mm_set_epi64x((long long)c1, (long long)c0);
    }

    /* p[i] += noise of element k + i for i < n, four at a time; returns how
     * many it did. */
    int add(vk::Ptr<float> p, uint64_t k, int n) const
    {
        const bool avx2 = vk::cpuHas(vk::CpuUnit::Avx2);
        if (avx2) return addAvx2(p, k, n);
        // NOLINTNEXTLINE(bugprone-misplaced-widening-cast): the counters step modulo 2^64
        const __m128i g2 = _mm_set1_epi64x((long long)(2 * kGamma));
        __m128i x0 = counters(s.base + (k + 1) * kGamma, s.base + (k + 2) * kGamma);
        __m128i x1 = _mm_add_epi64(x0, g2);
        const __m128i g4 = _mm_add_epi64(g2, g2);
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            const __m128 f = _mm_movelh_ps(pair(x0), pair(x1));
            _mm_storeu_ps(&p[i], _mm_add_ps(_mm_loadu_ps(&p[i]), f));
            x0 = _mm_add_epi64(x0, g4);
            x1 = _mm_add_epi64(x1, g4);
        }
        return i;
    }

    __attribute__((target("avx2"))) static __m256i mul64x4(__m256i a, uint64_t c)
    {
        const __m256i cLo = _mm256_set1_epi64x((long long)(c & 0xFFFFFFFFu));
        const __m256i cHi = _mm256_set1_epi64x((long long)(c >> 32));
        const __m256i cross = _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(a, 32), cLo),
                                               _mm256_mul_epu32(a, cHi));
        return _mm256_add_epi64(_mm256_mul_epu32(a, cLo), _mm256_slli_epi64(cross, 32));
    }

    __attribute__((target("avx2"))) __m128 quad(__m256i x) const
    {
        __m256i z = mul64x4(_mm256_xor_si256(x, _mm256_srli_epi64(x, 30)), kMul1);
        z = mul64x4(_mm256_xor_si256(z, _mm256_srli_epi64(z, 27)), kMul2);
        const __m256i magic = _mm256_set1_epi64x(0x4330000000000000ll);
        const __m256d u = _mm256_mul_pd(_mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(_mm256_srli_epi64(z, 40), magic)),
                                                      _mm256_castsi256_pd(magic)),
                                        _mm256_set1_pd(0x1p-24));
        const __m128 f = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_set1_pd(first), _mm256_mul_pd(u, _mm256_set1_pd(span))));
        if (!clamps) return f;
        const __m128 below = _mm_cmplt_ps(f, _mm_set1_ps(high));
        return _mm_or_ps(_mm_and_ps(below, f), _mm_andnot_ps(below, _mm_set1_ps(top)));
    }

    __attribute__((target("avx2"))) int addAvx2(vk::Ptr<float> p, uint64_t k, int n) const
    {
        // NOLINTBEGIN(bugprone-misplaced-widening-cast): the counters step modulo 2^64
        const __m256i g4 = _mm256_set1_epi64x((long long)(4 * kGamma));
        const __m256i g8 = _mm256_add_epi64(g4, g4);
        __m256i x0 = _mm256_set_epi64x((long long)(s.base + (k + 4) * kGamma),
                                       (long long)(s.base + (k + 3) * kGamma),
                                       (long long)(s.base + (k + 2) * kGamma),
                                       (long long)(s.base + (k + 1) * kGamma));
        // NOLINTEND(bugprone-misplaced-widening-cast)
        __m256i x1 = _mm256_add_epi64(x0, g4);
        int i = 0;
        for (; i + 8 <= n; i += 8) {
            const __m256 f = _mm256_set_m128(quad(x1), quad(x0));
            _mm256_storeu_ps(&p[i], _mm256_add_ps(_mm256_loadu_ps(&p[i]), f));
            x0 = _mm256_add_epi64(x0, g8);
            x1 = _mm256_add_epi64(x1, g8);
        }
        return i;
    }
};

/* A run rule of addNoise for the cases without one. */
struct NoRun {
    int add(vk::Ptr<float>, uint64_t, int) const { return 0; }
};

/* Adds sample(k) to every element of the walk's one operand, k numbering
 * the elements of the region row by row, pixel by pixel, channel by
 * channel, so that an element's noise does not depend on how the walk
 * visits it.  The sum goes to the depth rounded to the nearest integer and
 * saturated, or to a float; integer samples add in integer arithmetic. */
template <class Sample, class Run = NoRun>
void addNoise(vk::Walk& walk, Sample sample, const Run& run = Run())
{
    const uint64_t width = (uint64_t)walk.op(0).region.w;
    const uint64_t channels = walk.op(0).channels.size();
    const int depth = walk.op(0).img->depth;
    walk.spans([&](const vk::Span& sp) {
        vk::byDepth(depth, [&](auto zero) {
            using T = decltype(zero);
            vk::Ptr<T> p = vk::at<T>(sp, 0);
            const int64_t step = sp.step[0];
            const uint64_t k0 = ((uint64_t)sp.y * width + (uint64_t)sp.x) * channels;
            const uint64_t kstep = sp.q < 0 ? 1 : channels;
            const uint64_t kfirst = sp.q < 0 ? k0 : k0 + sp.q;
            int i = 0;
            /* Contiguous runs of 32f elements may take the run rule. */
            if constexpr (std::is_same<T, float>::value)
                if (kstep == 1 && step == 1) i = run.add(p, kfirst, sp.n);
            for (; i < sp.n; i++) {
                auto noise = sample(kfirst + i * kstep);
                if constexpr (std::is_floating_point<T>::value)
                    p[i * step] = (T)((double)p[i * step] + (double)noise);
                else if constexpr (std::is_integral<decltype(noise)>::value)
                    p[i * step] = vk::sat<T>((int64_t)p[i * step] + noise);
                else
                    p[i * step] = vk::satReal<T>(std::round((double)p[i * step] + noise));
            }
        });
    });
}

void noiseRefuse(vk::Call& call, VekNoiseParam* param, const char* context)
{
    if (param) param->noise = 0;
    VEK_RAISE(call, vk::kStsBadArg, context);
}

void fill(VekNoiseParam* param, int noise, bool fp, unsigned int seed, double first,
          double second)
{
    param->noise = noise;
    param->isFP = fp ? 1 : 0;
    param->seed = seed;
    param->first = first;
    param->second = second;
}

/* What the initialisers can have left in a record; anything else is a
 * record that was never initialised or was changed since. */
bool usable(const VekNoiseParam* p)
{
    double a = p->first, b = p->second;
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    if (p->noise == VEK_NOISE_GAUSSIAN) return b >= 0;
    if (p->noise != VEK_NOISE_UNIFORM) return false;
    if (p->isFP) return a < b;
    return a == std::trunc(a) && b == std::trunc(b) && a >= INT32_MIN && b <= INT32_MAX
           && a <= b;
}

} // namespace

extern "C" {

VEK_API void vekNoiseUniformInit(VekNoiseParam* param, unsigned int seed, int low, int high)
VEK_ENTRY {
    vk::Call call("vekNoiseUniformInit");
    if (!param) return noiseRefuse(call, param, "param == NULL");
    if (low > high) return noiseRefuse(call, param, "low > high");
    fill(param, VEK_NOISE_UNIFORM, false, seed, low, high);
} VEK_EXIT

/* Values fall in [low, high), so the range may not be empty. */
VEK_API void vekNoiseUniformInitFP(VekNoiseParam* param, unsigned int seed, float low,
                                   float high)
VEK_ENTRY {
    vk::Call call("vekNoiseUniformInitFP");
    if (!param) return noiseRefuse(call, param, "param == NULL");
    if (!std::isfinite(low) || !std::isfinite(high))
        return noiseRefuse(call, param, "low or high is not finite");
    if (!(low < high)) return noiseRefuse(call, param, "low >= high");
    fill(param, VEK_NOISE_UNIFORM, true, seed, low, high);
} VEK_EXIT

/* A deviation of 0 adds the mean alone. */
VEK_API void vekNoiseGaussianInit(VekNoiseParam* param, unsigned int seed, int mean,
                                  int stDev)
VEK_ENTRY {
    vk::Call call("vekNoiseGaussianInit");
    if (!param) return noiseRefuse(call, param, "param == NULL");
    if (stDev < 0) return noiseRefuse(call, param, "stDev < 0");
    fill(param, VEK_NOISE_GAUSSIAN, false, seed, mean, stDev);
} VEK_EXIT

VEK_API void vekNoiseGaussianInitFP(VekNoiseParam* param, unsigned int seed, float mean,
                                    float stDev)
VEK_ENTRY {
    vk::Call call("vekNoiseGaussianInitFP");
    if (!param) return noiseRefuse(call, param, "param == NULL");
    if (!std::isfinite(mean) || !std::isfinite(stDev))
        return noiseRefuse(call, param, "mean or stDev is not finite");
    if (stDev < 0) return noiseRefuse(call, param, "stDev < 0");
    fill(param, VEK_NOISE_GAUSSIAN, true, seed, mean, stDev);
} VEK_EXIT

VEK_API void vekNoiseImage(VekImage* image, const VekNoiseParam* param)
VEK_ENTRY {
    vk::Call call("vekNoiseImage");
    if (!param) {
        VEK_RAISE(call, vk::kStsBadArg, "param == NULL");
        return;
    }
    if (!usable(param)) {
        VEK_RAISE(call, vk::kStsBadArg, "param is not initialised");
        return;
    }
    vk::Walk walk(call);
    if (walk.dest(image, "image") < 0) return;
    if (image->depth == VEK_DEPTH_1U) {
        VEK_RAISE(call, vk::kStsBadArg, "image->depth == VEK_DEPTH_1U");
        return;
    }

    const Stream s = streamOf(param->seed);
    const bool fp = image->depth == VEK_DEPTH_32F;
    const double first = param->first, second = param->second;
    if (param->noise == VEK_NOISE_GAUSSIAN) {
        addNoise(walk, [&](uint64_t k) {
            double g = first + second * gaussian(s, k);
            return fp ? (double)(float)g : g;
        });
    } else if (param->isFP) {
        /* 24 random bits, the resolution of a float in [0, 1); a sample that
         * rounds up to high is taken back to the float below it. */
        const float high = (float)second;
        const float top = std::nextafter(high, -INFINITY);
        addNoise(walk, [&](uint64_t k) {
            double u = (double)(s.word(k) >> 40) * 0x1p-24;
            float f = (float)(first + u * (second - first));
            return (double)(f < high ? f : top);
        }, UniformFloats(s, first, second, high, top));
    } else {
        /* 32-bit words scaled to the count of integers, which is at most
         * 2^32, so the product fits 64 bits. */
        const int64_t low = (int64_t)first, high = (int64_t)second;
        const uint64_t count = (uint64_t)(high - low + 1);
        if (low >= -16384 && high <= 16384)
            addUniformBlocks(walk, NarrowBlocks{uniformBlocks(s, low, count).seeds, (int16_t)low,
                                                (uint16_t)count}, low, high);
        else
            addUniformBlocks(walk, uniformBlocks(s, low, count), low, high);
    }
} VEK_EXIT

} // extern "C"
