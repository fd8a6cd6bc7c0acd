/*
 * alpha.cpp - premultiplication by alpha, Porter-Duff compositing and the
 * alpha-scaled products.
 *
 * These functions work on 8u and 16u images, where an alpha value a stands
 * for the fraction a / max (max 255 or 65535).  Every fraction is formed as
 * a * (1.0 / max) in double precision and every result is truncated toward
 * zero and saturated, so that results are reproducible to the last unit.
 * Of the masks only the destination's selects.
 *
 * An image's alpha channel, when it has one, is its last channel: the
 * colour channels come first.  Colour channels pair as the walker pairs
 * them (the channel of interest alone, or every channel but the alpha
 * channel); the destination's alpha channel never receives a colour.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/walk.h"
#include "core/rowkernel.h"
#include "core/cpu.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <immintrin.h>

namespace {

/* The operands already share their depth; it must be one with a maximum. */
bool depthSupported(vk::Call& call, const VekImage* img, const char* name)
{
    if (img->depth == VEK_DEPTH_8U || img->depth == VEK_DEPTH_16U) return true;
    return VEK_REFUSE(call, std::string(name) + "->depth is not 8u or 16u");
}

bool flag(vk::Call& call, int value, const char* name)
{
    if (value == 0 || value == 1) return true;
    return VEK_REFUSE(call, std::string(name) + " is not 0 or 1");
}

int depthMax(int depth) { return depth == VEK_DEPTH_8U ? 255 : 65535; }

/* The element type of a depth depthSupported takes, as a zero to fn: the
 * kernels exist for 8u and 16u only, as no call reaches another depth. */
template <class Fn> void alphaByDepth(int depth, Fn fn)
{
    if (depth == VEK_DEPTH_8U)
        fn(uint8_t());
    else if (depth == VEK_DEPTH_16U)
        fn(uint16_t());
}

/* rule(span, i, zero) for every pixel i of the walk's pixel spans, the
 * depth picked once per span. */
template <class Rule> void alphaEachPixel(vk::Walk& walk, int depth, Rule rule)
{
    walk.spans([&](const vk::Span& s) {
        alphaByDepth(depth, [&](auto zero) {
            for (int i = 0; i < s.n; i++) rule(s, i, zero);
        });
    }, vk::kSpanPixels);
}

/* One compositing operation: fa and fb are the fractions of A and B.  The
 * operation is a template argument (see byType), so the per-pixel loops
 * carry no switch. */
struct Blend {
    int type;
    bool premultiplied;
    bool divide;
    double eps;      /* a result alpha at or below this leaves C undivided */

    /* The result alpha. */
    template <int Type> static double alpha(double fa, double fb)
    {
        if constexpr (Type == VEK_COMPOSITE_OVER) return (1 - fa) * fb + fa;
        if constexpr (Type == VEK_COMPOSITE_IN) return fa * fb;
        if constexpr (Type == VEK_COMPOSITE_OUT) return (1 - fb) * fa;
        if constexpr (Type == VEK_COMPOSITE_ATOP) return fa * fb + (1 - fa) * fb;
        if constexpr (Type == VEK_COMPOSITE_XOR) return (1 - fb) * fa + (1 - fa) * fb;
        if constexpr (Type == VEK_COMPOSITE_PLUS) return fa + fb;
        return 0;
    }

    /* The colour of one element; ac is alpha(fa, fb), used in divide mode. */
    template <int Type> double colour(double a, double b, double fa, double fb, double ac) const
    {
        if (!premultiplied) {
            a = a * fa;
            b = b * fb;
        }
        double c = 0;
        if constexpr (Type == VEK_COMPOSITE_OVER) c = (1 - fa) * b + a;
        if constexpr (Type == VEK_COMPOSITE_IN) c = a * fb;
        if constexpr (Type == VEK_COMPOSITE_OUT) c = (1 - fb) * a;
        if constexpr (Type == VEK_COMPOSITE_ATOP) c = a * fb + (1 - fa) * b;
        if constexpr (Type == VEK_COMPOSITE_XOR) c = (1 - fb) * a + (1 - fa) * b;
        if constexpr (Type == VEK_COMPOSITE_PLUS) c = a + b;
        if (divide && ac > eps) c = c / ac;
        return c;
    }
};

/* Calls fn with the operation as a compile-time constant. */
template <class Fn> void byType(int type, Fn fn)
{
    switch (type) {
    case VEK_COMPOSITE_OVER: fn(std::integral_constant<int, VEK_COMPOSITE_OVER>()); return;
    case VEK_COMPOSITE_IN:   fn(std::integral_constant<int, VEK_COMPOSITE_IN>()); return;
    case VEK_COMPOSITE_OUT:  fn(std::integral_constant<int, VEK_COMPOSITE_OUT>()); return;
    case VEK_COMPOSITE_ATOP: fn(std::integral_constant<int, VEK_COMPOSITE_ATOP>()); return;
    case VEK_COMPOSITE_XOR:  fn(std::integral_constant<int, VEK_COMPOSITE_XOR>()); return;
    case VEK_COMPOSITE_PLUS: fn(std::integral_constant<int, VEK_COMPOSITE_PLUS>()); return;
    }
}

/* Checks the operation's arguments; the operands' depth sets the maximum. */
bool makeBlend(vk::Call& call, Blend& blend, int depth, int compositeType,
               int premulAlpha, int divideMode)
{
    if (compositeType < VEK_COMPOSITE_OVER || compositeType > VEK_COMPOSITE_PLUS)
        return VEK_REFUSE(call, "compositeType is not an operation");
    if (!flag(call, premulAlpha, "premulAlpha") || !flag(call, divideMode, "divideMode"))
        return false;
    double max = depthMax(depth);
    blend.type = compositeType;
    blend.premultiplied = premulAlpha != 0;
    blend.divide = divideMode != 0;
    blend.eps = (0.5 / max) / max;
    return true;
}

/* The colour channels of one compositing call: position q pairs channel
 * a[q] of A, b[q] of B and d[q] of the destination. */
struct Pairs {
    std::vector<int> a, b, d;
};

Pairs colourPairs(vk::Walk& walk, int opA, int opB, int opD)
{
    Pairs pairs;
    const VekImage* dst = walk.op(opD).img;
    const std::vector<int>& d = walk.op(opD).channels;
    for (size_t q = 0; q < d.size(); q++) {
        if (d[q] == dst->alphaChannel - 1) continue;
        pairs.a.push_back(walk.op(opA).channels[q]);
        pairs.b.push_back(walk.op(opB).channels[q]);
        pairs.d.push_back(d[q]);
    }
    return pairs;
}

/* The channel check of the compositing calls.  Under a destination COI a
 * source without a ROI, or with a ROI without a COI, takes the
 * destination's COI; then every operand walks as many channels. */
bool compositeChannels(vk::Call& call, vk::Walk& walk, int opA, int opB, int opD)
{
    const VekImage* dst = walk.op(opD).img;
    int coi = dst->roi ? dst->roi->coi : 0;
    for (int k : {opA, opB}) {
        vk::Operand& o = walk.op(k);
        if (coi > 0 && (!o.img->roi || o.img->roi->coi == 0)) {
            if (coi > o.img->nChannels)
                return VEK_REFUSE(call, std::string(o.name) + " has no channel of the COI");
            o.channels = {coi - 1};
        }
        if (o.channels.size() != walk.op(opD).channels.size())
            return VEK_REFUSE(call, std::string("the channels of ") + o.name + " and "
                                + walk.op(opD).name + " differ");
    }
    return true;
}

/* Adds an alpha image as an operand; returns its index, or -1 when absent
 * or refused (then the call has failed). */
int addAlphaImage(vk::Walk& walk, const VekImage* img, bool write, const char* name)
{
    if (!img) return -1;
    return write ? walk.dest(const_cast<VekImage*>(img), name) : walk.source(img, name);
}

/* An alpha destination of several channels must say which one takes the
 * result alpha; one of a single channel may leave its alpha channel 0. */
bool alphaDstNamed(vk::Call& call, const VekImage* img)
{
    if (!img || img->nChannels == 1 || img->alphaChannel > 0) return true;
    return VEK_REFUSE(call, "alphaImageDst has several channels and no alpha channel");
}

/* Channel of an alpha image that holds the alpha: its alpha channel, or
 * its first channel when it names none. */
int alphaImageChannel(const VekImage* img)
{
    return img->alphaChannel > 0 ? img->alphaChannel - 1 : 0;
}

/* Which (alpha, B) pairs of 8u elements can give another result in the
 * double path than the integer kernel below, for colour and alpha channels
 * apart: only pairs where max divides (max - alpha) x B can (see there),
 * a few hundred of the 65536, so most marked elements keep the integer
 * result without any double work. */
struct OverRisky {
    uint8_t colour[65536 / 8], alpha[65536 / 8];
    OverRisky()
    {
        const double inv = 1.0 / 255;
        std::memset(colour, 0, sizeof colour);
        std::memset(alpha, 0, sizeof alpha);
        for (int i = 0; i < 65536; i++) {
            const int al = i >> 8, bv = i & 255, x = (255 - al) * bv, q = x / 255;
            if (x != q * 255) continue;
            const double fa = al * inv;
            bool c = false;
            for (int av = 0; av <= 255 && !c; av++)
                c = vk::satReal<uint8_t>((1 - fa) * bv + av) != (av + q > 255 ? 255 : av + q);
            bool a = vk::satReal<uint8_t>(255.0 * ((1 - fa) * (bv * inv) + fa))
                     != (al + q > 255 ? 255 : al + q);
            colour[i >> 3] = (uint8_t)(colour[i >> 3] | (c ? 1u << (i & 7) : 0u));
            alpha[i >> 3] = (uint8_t)(alpha[i >> 3] | (a ? 1u << (i & 7) : 0u));
        }
    }
};

/* A OVER B, premultiplied, without divide, where each image keeps its
 * alpha in its last channel and walks every channel in pixel order: then
 * every element of the destination, its alpha included, is
 *     A + (max - alpha of A) x B / max,
 * with A and B the same channel of the two sources.  The exact quotient's
 * floor equals the double result of Blend whenever (max - alpha) x B is
 * not a multiple of max: the double path errs by less than 1e-10 (a few
 * roundings of values below 2^17), while the exact result then lies at
 * least 1/max from an integer.  Where it is a multiple, the double path
 * may land just below the integer, so those elements take the double
 * formula itself.  Checked against the double path over every 8u value
 * triple and on a large random 16u sample with the edge values. */
template <class T, int K> struct OverKernel {
    /* 16 bits hold an 8-bit product, 32 bits a 16-bit one. */
    using W = typename std::conditional<sizeof(T) == 1, uint16_t, uint32_t>::type;
    static constexpr int kBits = 8 * sizeof(T);
    static constexpr W kMax = (W)((1u << kBits) - 1);
    static constexpr int kChunk = 256;   /* pixels per pass */

    /* x / max for x <= max * max, without a division. */
    static W divMax(W x) { return (W)((x + (x >> kBits) + 1) >> kBits); }

    /* The double path of Blend for one element: a colour channel, or the
     * alpha channel (from both sources' alphas). */
    static T exact(double inv, W alpha, W a, W b, bool alphaChannel)
    {
        double fa = alpha * inv;
        if (alphaChannel) return vk::satReal<T>((double)kMax * ((1 - fa) * (b * inv) + fa));
        return vk::satReal<T>((1 - fa) * b + a);
    }

    /* The risk tables (8u), or null: every marked element is then risky. */
    static const OverRisky* riskTables()
    {
        if constexpr (sizeof(T) == 1) {
            static const OverRisky risky{};
            return &risky;
        }
        return nullptr;
    }

    /* Masks of kChunk pixels that pick, for element t, the element k
     * places further on: the pixel's alpha is K - 1 - t % K places on. */
    struct AlphaPlaces {
        T pick[K][kChunk * K];
        W alpha[kChunk * K];   /* ones at the alpha channel's elements */
        AlphaPlaces()
        {
            for (int t = 0; t < kChunk * K; t++) {
                for (int k = 0; k < K; k++) pick[k][t] = K - 1 - t % K == k ? (T)~T(0) : T(0);
                alpha[t] = t % K == K - 1 ? 1 : 0;
            }
        }
    };

    /* Byte masks over 32 x K bytes (a whole number of pixels and of
     * vectors of either width): pick[k] selects the bytes whose pixel's
     * alpha lies k bytes on, alpha the alpha channel's bytes. */
    struct BytePlaces {
        uint8_t pick[K][32 * K + 32], alpha[32 * K + 32];
        BytePlaces()
        {
            for (int u = 0; u < 32 * K + 32; u++) {
                for (int k = 0; k < K; k++) pick[k][u] = K - 1 - u % K == k ? 0xFF : 0;
                alpha[u] = u % K == K - 1 ? 0xFF : 0;
            }
        }
    };

    /* Element t of e at 8u, one at a time: the integer result, or the double
     * one where the element is marked and its pair is risky. */
    static uint8_t byteElement(const uint8_t* a, const uint8_t* b, int t,
                               const OverRisky& risky)
    {
        const int al = a[t + K - 1 - t % K], bv = b[t], alphaChannel = t % K == K - 1;
        const int x = (255 - al) * bv, q = (int)divMax((W)x), r = a[t] + q;
        const bool marked = x == q * 255 && al != 255 && ((al != 0 && bv != 0) || alphaChannel);
        if (marked) {
            const int i = al << 8 | bv;
            const uint8_t* bits = alphaChannel ? risky.alpha : risky.colour;
            if (bits[i >> 3] >> (i & 7) & 1) return exact(1.0 / 255, (W)al, (W)a[t], (W)bv, alphaChannel);
        }
        return (uint8_t)(r > 255 ? 255 : r);
    }

    /* The marked elements of the vector at t (bits of its mask, alphas its
     * pixels' alphas, u its place in the masks): each keeps the integer
     * result unless its pair is risky. */
    static void fixRisky(const uint8_t* a, const uint8_t* b, uint8_t* d, int t, uint32_t bits,
                         const uint8_t* alphas, const uint8_t* alphaPlaces, const OverRisky& risky)
    {
        for (; bits; bits &= bits - 1) {
            const int j = __builtin_ctz(bits), i = alphas[j] << 8 | b[t + j];
            const bool alphaChannel = alphaPlaces[j] != 0;
            const uint8_t* risk = alphaChannel ? risky.alpha : risky.colour;
            if (risk[i >> 3] >> (i & 7) & 1)
                d[t + j] = exact(1.0 / 255, (W)alphas[j], (W)a[t + j], (W)b[t + j], alphaChannel);
        }
    }

    /* The AVX2 form of runBytes' vector loop, thirty-two elements at a
     * time: the unpacks and packs work within 128-bit halves, so each half
     * computes what the SSE2 loop computes for its sixteen.  Returns where
     * it stopped. */
    __attribute__((target("avx2"))) static int runBytesAvx2(const uint8_t* a, const uint8_t* b,
                                                            uint8_t* d, int e,
                                                            const BytePlaces& places,
                                                            const OverRisky& risky)
    {
        const __m256i zero = _mm256_setzero_si256(), ones = _mm256_set1_epi16(1);
        const __m256i max16 = _mm256_set1_epi16(255), max8 = _mm256_set1_epi8((char)0xFF);
        int t = 0;
        for (; t + 32 + K - 1 <= e; t += 32) {
            const int u = t % (32 * K);
            const __m256i av = _mm256_loadu_si256((const __m256i*)(a + t));
            const __m256i bv = _mm256_loadu_si256((const __m256i*)(b + t));
            __m256i al = zero;
#pragma GCC unroll 4
            for (int k = 0; k < K; k++)
                al = _mm256_or_si256(al, _mm256_and_si256(_mm256_loadu_si256((const __m256i*)(a + t + k)),
                                                          _mm256_loadu_si256((const __m256i*)(places.pick[k] + u))));
            __m256i res[2], mult[2];
            for (int h = 0; h < 2; h++) {
                const __m256i a16 = h ? _mm256_unpackhi_epi8(av, zero) : _mm256_unpacklo_epi8(av, zero);
                const __m256i b16 = h ? _mm256_unpackhi_epi8(bv, zero) : _mm256_unpacklo_epi8(bv, zero);
                const __m256i al16 = h ? _mm256_unpackhi_epi8(al, zero) : _mm256_unpacklo_epi8(al, zero);
                const __m256i x = _mm256_mullo_epi16(_mm256_sub_epi16(max16, al16), b16);
                const __m256i q = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), ones), 8);
                res[h] = _mm256_add_epi16(a16, q);
                mult[h] = _mm256_cmpeq_epi16(x, _mm256_sub_epi16(_mm256_slli_epi16(q, 8), q));
            }
            _mm256_storeu_si256((__m256i*)(d + t), _mm256_packus_epi16(res[0], res[1]));
            const __m256i plain = _mm256_and_si256(_mm256_xor_si256(_mm256_cmpeq_epi8(al, zero), max8),
                                                   _mm256_xor_si256(_mm256_cmpeq_epi8(bv, zero), max8));
            const __m256i where = _mm256_or_si256(plain, _mm256_loadu_si256((const __m256i*)(places.alpha + u)));
            const __m256i marked = _mm256_andnot_si256(_mm256_cmpeq_epi8(al, max8),
                                                       _mm256_and_si256(_mm256_packs_epi16(mult[0], mult[1]), where));
            const uint32_t bits = (uint32_t)_mm256_movemask_epi8(marked);
            if (!bits) continue;
            alignas(32) uint8_t alphas[32];
            _mm256_store_si256((__m256i*)alphas, al);
            fixRisky(a, b, d, t, bits, alphas, places.alpha + u, risky);
        }
        return t;
    }

    /* e contiguous 8u elements (whole pixels) into a destination that
     * overlaps neither source, sixteen at a time in SSE2 (thirty-two with
     * AVX2). */
    static void runBytes(const uint8_t* a, const uint8_t* b, uint8_t* d, int e,
                         const OverRisky& risky)
    {
        static const BytePlaces places;
        const bool avx2 = vk::cpuHas(vk::CpuUnit::Avx2);
        const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi16(1);
        const __m128i max16 = _mm_set1_epi16(255), max8 = _mm_set1_epi8((char)0xFF);
        int t = avx2 ? runBytesAvx2(a, b, d, e, places, risky) : 0;
        /* The masked reads reach K - 1 bytes past the sixteen. */
        for (; t + 16 + K - 1 <= e; t += 16) {
            const int u = t % (16 * K);
            const __m128i av = _mm_loadu_si128((const __m128i*)(a + t));
            const __m128i bv = _mm_loadu_si128((const __m128i*)(b + t));
            __m128i al = zero;
#pragma GCC unroll 4
            for (int k = 0; k < K; k++)
                al = _mm_or_si128(al, _mm_and_si128(_mm_loadu_si128((const __m128i*)(a + t + k)),
                                                    _mm_loadu_si128((const __m128i*)(places.pick[k] + u))));
            __m128i res[2], mult[2];
            for (int h = 0; h < 2; h++) {
                const __m128i a16 = h ? _mm_unpackhi_epi8(av, zero) : _mm_unpacklo_epi8(av, zero);
                const __m128i b16 = h ? _mm_unpackhi_epi8(bv, zero) : _mm_unpacklo_epi8(bv, zero);
                const __m128i al16 = h ? _mm_unpackhi_epi8(al, zero) : _mm_unpacklo_epi8(al, zero);
                const __m128i x = _mm_mullo_epi16(_mm_sub_epi16(max16, al16), b16);
                const __m128i q = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), ones), 8);
                res[h] = _mm_add_epi16(a16, q);
                mult[h] = _mm_cmpeq_epi16(x, _mm_sub_epi16(_mm_slli_epi16(q, 8), q));
            }
            _mm_storeu_si128((__m128i*)(d + t), _mm_packus_epi16(res[0], res[1]));
            /* Marked: a multiple of max, alpha not max, and alpha and B not 0
             * unless at the alpha channel. */
            const __m128i plain = _mm_and_si128(_mm_xor_si128(_mm_cmpeq_epi8(al, zero), max8),
                                                _mm_xor_si128(_mm_cmpeq_epi8(bv, zero), max8));
            const __m128i where = _mm_or_si128(plain, _mm_loadu_si128((const __m128i*)(places.alpha + u)));
            const __m128i marked = _mm_andnot_si128(_mm_cmpeq_epi8(al, max8),
                                                    _mm_and_si128(_mm_packs_epi16(mult[0], mult[1]), where));
            const uint32_t bits = (uint32_t)_mm_movemask_epi8(marked);
            if (!bits) continue;
            alignas(16) uint8_t alphas[16];
            _mm_store_si128((__m128i*)alphas, al);
            fixRisky(a, b, d, t, bits, alphas, places.alpha + u, risky);
        }
        for (; t < e; t++) d[t] = byteElement(a, b, t, risky);
    }

    /* Word masks over 8 x K elements (a whole number of pixels and
     * vectors), as BytePlaces for 16u. */
    struct WordPlaces {
        uint16_t pick[K][8 * K + 8], alpha[8 * K + 8];
        WordPlaces()
        {
            for (int u = 0; u < 8 * K + 8; u++) {
                for (int k = 0; k < K; k++) pick[k][u] = K - 1 - u % K == k ? 0xFFFF : 0;
                alpha[u] = u % K == K - 1 ? 0xFFFF : 0;
            }
        }
    };

    /* Element t at 16u, one at a time: the integer result, or the double
     * one where the element is marked. */
    static uint16_t wordElement(vk::CPtr<uint16_t> a, vk::CPtr<uint16_t> b, int t)
    {
        const uint32_t al = a[t + K - 1 - t % K], bv = b[t];
        const bool alphaChannel = t % K == K - 1;
        const uint32_t x = (65535 - al) * bv, q = divMax(x), r = a[t] + q;
        if (x == q * 65535 && al != 65535 && ((al != 0 && bv != 0) || alphaChannel))
            return exact(1.0 / 65535, al, a[t], bv, alphaChannel);
        return (uint16_t)(r > 65535 ? 65535 : r);
    }

    /* e contiguous 16u elements (whole pixels) into a destination that
     * overlaps neither source, eight at a time in SSE2.  With hi and lo the
     * halves of x = (max - alpha) x B, divMax(x) is hi plus the carry of
     * lo + hi + 1 out of 16 bits, and x is a multiple of max exactly when
     * lo + hi is 0 or max. */
    static void runWords(vk::CPtr<uint16_t> a, vk::CPtr<uint16_t> b, vk::Ptr<uint16_t> d, int e)
    {
        static const WordPlaces places;
        const __m128i zero = _mm_setzero_si128(), max = _mm_set1_epi16(-1);
        int t = 0;
        /* The masked reads reach K - 1 elements past the eight. */
        for (; t + 8 + K - 1 <= e; t += 8) {
            const int u = t % (8 * K);
            const __m128i av = _mm_loadu_si128((const __m128i*)(a + t));
            const __m128i bv = _mm_loadu_si128((const __m128i*)(b + t));
            __m128i al = zero;
#pragma GCC unroll 4
            for (int k = 0; k < K; k++)
                al = _mm_or_si128(al, _mm_and_si128(_mm_loadu_si128((const __m128i*)(a + t + k)),
                                                    _mm_loadu_si128((const __m128i*)(places.pick[k] + u))));
            const __m128i rest = _mm_xor_si128(al, max);
            const __m128i hi = _mm_mulhi_epu16(rest, bv), lo = _mm_mullo_epi16(rest, bv);
            const __m128i notHi = _mm_xor_si128(hi, max);
            const __m128i carry = _mm_cmpeq_epi16(_mm_subs_epu16(notHi, lo), zero);
            _mm_storeu_si128((__m128i*)(d + t), _mm_adds_epu16(av, _mm_sub_epi16(hi, carry)));
            const __m128i mult = _mm_or_si128(_mm_cmpeq_epi16(lo, notHi),
                                              _mm_cmpeq_epi16(_mm_or_si128(lo, hi), zero));
            /* Marked: a multiple of max, alpha not max, and alpha and B not 0
             * unless at the alpha channel. */
            const __m128i plain = _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi16(al, zero), _mm_cmpeq_epi16(bv, zero)), max);
            const __m128i where = _mm_or_si128(plain, _mm_loadu_si128((const __m128i*)(places.alpha + u)));
            const __m128i marked = _mm_andnot_si128(_mm_cmpeq_epi16(al, max), _mm_and_si128(mult, where));
            for (int bits = _mm_movemask_epi8(marked) & 0x5555; bits; bits &= bits - 1) {
                const int j = t + (__builtin_ctz((unsigned)bits) >> 1);
                d[j] = wordElement(a, b, j);
            }
        }
        for (; t < e; t++) d[t] = wordElement(a, b, t);
    }

    /* n pixels, contiguous in all three operands.  Alpha max gives A (the
     * double path's fraction max x (1 / max) is 1 at both depths), alpha 0
     * gives A + B in the colour channels; the other multiples of max are
     * marked and take the double formula where the risk table (8u) says the
     * two may differ. */
    static void run(vk::CPtr<T> pa, vk::CPtr<T> pb, vk::Ptr<T> pd, int n)
    {
        static const AlphaPlaces places;
        const OverRisky* risky = riskTables();
        const double inv = 1.0 / kMax;
        T alph[kChunk * K], out[kChunk * K];
        uint8_t marked[kChunk * K + 8];
        /* Written in place unless the destination overlaps a source. */
        const char *d0 = (const char*)pd, *d1 = (const char*)(pd + (int64_t)n * K);
        auto overlaps = [&](vk::CPtr<T> p) {
            return (const char*)p < d1 && d0 < (const char*)(p + (int64_t)n * K);
        };
        const bool aliased = overlaps(pa) || overlaps(pb);
        if constexpr (sizeof(T) == 1) {
            if (!aliased) return runBytes((const uint8_t*)pa, (const uint8_t*)pb, (uint8_t*)pd,
                                          n * K, *risky);
        } else {
            if (!aliased) return runWords((vk::CPtr<uint16_t>)pa, (vk::CPtr<uint16_t>)pb,
                                          (vk::Ptr<uint16_t>)pd, n * K);
        }
        for (int base = 0; base < n; base += kChunk) {
            const int m = n - base < kChunk ? n - base : kChunk;
            const int e = m * K;
            vk::CPtr<T> a = pa + (int64_t)base * K;
            vk::CPtr<T> b = pb + (int64_t)base * K;
            vk::Ptr<T> d = pd + (int64_t)base * K;
            vk::Ptr<T> to = aliased ? (vk::Ptr<T>)out : d;
            /* Each pixel's alpha in all its K places; the last pixel apart,
             * since the masked reads reach K - 1 elements on. */
            const int body = e - K;
            for (int t = 0; t < body; t++) {
                T v = 0;
                for (int k = 0; k < K; k++) v = (T)(v | (a[t + k] & places.pick[k][t]));
                alph[t] = v;
            }
            for (int t = body < 0 ? 0 : body; t < e; t++) alph[t] = a[t + K - 1 - t % K];
            W any = 0;
            for (int t = 0; t < e; t++) {
                const W al = alph[t];
                W x = (W)((W)(kMax - al) * (W)b[t]);
                W q = divMax(x);
                W r = (W)(a[t] + q);
                to[t] = (T)(r > kMax ? kMax : r);
                W mark = (W)((x == (W)(q * kMax)) & (al != kMax)
                             & (((al != 0) & (b[t] != 0)) | places.alpha[t]));
                marked[t] = (uint8_t)mark;
                any |= mark;
            }
            if (any) {
                for (int t = e; t < e + 8; t++) marked[t] = 0;
                for (int t0 = 0; t0 < e; t0 += 8) {
                    uint64_t word;
                    std::memcpy(&word, marked + t0, 8);
                    /* Each marked byte is 1: its lowest set bit is its own. */
                    for (; word; word &= word - 1) {
                        const int t = t0 + (__builtin_ctzll(word) >> 3);
                        const bool alphaChannel = places.alpha[t] != 0;
                        if (risky) {
                            const int i = alph[t] << 8 | b[t];
                            const uint8_t* bits = alphaChannel ? risky->alpha : risky->colour;
                            if (!(bits[i >> 3] >> (i & 7) & 1)) continue;
                        }
                        to[t] = exact(inv, alph[t], a[t], b[t], alphaChannel);
                    }
                }
            }
            if (aliased)
                for (int t = 0; t < e; t++) d[t] = out[t];
        }
    }
};

} // namespace

extern "C" {

/* Each colour element of the ROI becomes v * alpha / max; alpha < 0 takes
 * each pixel's own alpha channel.  With alpha >= 0 (lowered to max) the
 * alpha channel of every selected pixel becomes alpha, whatever the
 * channel of interest, so the image is premultiplied by what it says. */
VEK_API void vekPreMultiplyAlpha(VekImage* image, int alpha)
VEK_ENTRY {
    vk::Call call("vekPreMultiplyAlpha");
    vk::Walk walk(call);
    if (walk.dest(image, "image") < 0 || !depthSupported(call, image, "image")
        || !vk::checkAlphaLast(call, image, "image"))
        return;
    int ach = image->alphaChannel - 1;
    if (alpha < 0 && ach < 0) {
        VEK_REFUSE(call, "alpha < 0 asks for the alpha channel, and image has none");
        return;
    }
    int max = depthMax(image->depth);
    double inv = 1.0 / max;
    if (alpha > max) alpha = max;
    double fixed = alpha * inv;
    std::vector<int> colours;
    for (int c : walk.op(0).channels)
        if (c != ach) colours.push_back(c);
    alphaEachPixel(walk, image->depth, [&](const vk::Span& s, int i, auto zero) {
        using T = decltype(zero);
        double f = alpha < 0 ? vk::pixGet<T>(s, 0, i, ach) * inv : fixed;
        for (int c : colours) vk::pixPut<T>(s, 0, i, c, vk::pixGet<T>(s, 0, i, c) * f);
        if (alpha >= 0 && ach >= 0) vk::pixPut<T>(s, 0, i, ach, alpha);
    });
} VEK_EXIT

/* Composites A and B into the destination with constant alphas aA and aB
 * (lowered to max); a negative constant takes that source's alpha channel
 * pixel by pixel.  The destination's alpha channel is not written. */
VEK_API void vekAlphaCompositeC(const VekImage* srcImageA, const VekImage* srcImageB,
                                VekImage* dstImage, int compositeType, int aA, int aB,
                                int premulAlpha, int divideMode)
VEK_ENTRY {
    vk::Call call("vekAlphaCompositeC");
    vk::Walk walk(call);
    Blend blend;
    if (walk.source(srcImageA, "srcImageA") < 0 || walk.source(srcImageB, "srcImageB") < 0
        || walk.dest(dstImage, "dstImage") < 0 || !walk.sameDepth() || !walk.sameOrder()
        || !compositeChannels(call, walk, 0, 1, 2) || !depthSupported(call, dstImage, "dstImage")
        || !vk::checkAlphaLast(call, srcImageA, "srcImageA") || !vk::checkAlphaLast(call, srcImageB, "srcImageB")
        || !vk::checkAlphaLast(call, dstImage, "dstImage")
        || !makeBlend(call, blend, dstImage->depth, compositeType, premulAlpha, divideMode))
        return;
    int achA = srcImageA->alphaChannel - 1, achB = srcImageB->alphaChannel - 1;
    if ((aA < 0 && achA < 0) || (aB < 0 && achB < 0)) {
        VEK_REFUSE(call, "a negative constant alpha asks for an alpha channel the source lacks");
        return;
    }
    int max = depthMax(dstImage->depth);
    double inv = 1.0 / max;
    double fixedA = (aA > max ? max : aA) * inv;
    double fixedB = (aB > max ? max : aB) * inv;
    Pairs pairs = colourPairs(walk, 0, 1, 2);
    size_t n = pairs.d.size();
    walk.masksOf(1u << 2);
    byType(compositeType, [&](auto type) {
        constexpr int Type = decltype(type)::value;
        alphaEachPixel(walk, dstImage->depth, [&](const vk::Span& s, int i, auto zero) {
            using T = decltype(zero);
            double fa = aA < 0 ? vk::pixGet<T>(s, 0, i, achA) * inv : fixedA;
            double fb = aB < 0 ? vk::pixGet<T>(s, 1, i, achB) * inv : fixedB;
            double ac = blend.divide ? Blend::alpha<Type>(fa, fb) : 0;
            for (size_t q = 0; q < n; q++)
                vk::pixPut<T>(s, 2, i, pairs.d[q],
                       blend.colour<Type>(vk::pixGet<T>(s, 0, i, pairs.a[q]), vk::pixGet<T>(s, 1, i, pairs.b[q]),
                                          fa, fb, ac));
        });
    });
} VEK_EXIT

/* Composites A and B into the destination with alphas taken per pixel:
 *  - A's from alphaImageA (its alpha channel, or its first channel when it
 *    names none), else from A's alpha channel;
 *  - B's from alphaImageB likewise; else from B's alpha channel when there
 *    is no alphaImageA; else B's alpha is the complement of A's;
 *  - the result alpha, max times the operation's alpha, goes to
 *    alphaImageDst's alpha channel (its only channel when it has one and
 *    names none; one of several channels must name it), else to the
 *    destination's alpha channel when it has one.
 * Alpha images go through their own ROIs and share the operands' depth;
 * their masks and channels of interest do not count. */
VEK_API void vekAlphaComposite(const VekImage* srcImageA, const VekImage* srcImageB,
                               VekImage* dstImage, int compositeType,
                               const VekImage* alphaImageA, const VekImage* alphaImageB,
                               VekImage* alphaImageDst, int premulAlpha, int divideMode)
VEK_ENTRY {
    vk::Call call("vekAlphaComposite");
    vk::Walk walk(call);
    Blend blend;
    if (walk.source(srcImageA, "srcImageA") < 0 || walk.source(srcImageB, "srcImageB") < 0
        || walk.dest(dstImage, "dstImage") < 0 || !walk.sameDepth() || !walk.sameOrder()
        || !compositeChannels(call, walk, 0, 1, 2))
        return;
    int opA = addAlphaImage(walk, alphaImageA, false, "alphaImageA");
    int opB = addAlphaImage(walk, alphaImageB, false, "alphaImageB");
    int opD = addAlphaImage(walk, alphaImageDst, true, "alphaImageDst");
    if (call.failed || !walk.sameDepth() || !depthSupported(call, dstImage, "dstImage")
        || !vk::checkAlphaLast(call, srcImageA, "srcImageA") || !vk::checkAlphaLast(call, srcImageB, "srcImageB")
        || !vk::checkAlphaLast(call, dstImage, "dstImage") || !alphaDstNamed(call, alphaImageDst)
        || !makeBlend(call, blend, dstImage->depth, compositeType, premulAlpha, divideMode))
        return;

    /* Where each alpha lives: operand and channel; B's operand -1 is the
     * complement of A's alpha, the destination's -1 none. */
    int srcA = 0, chA = 0, srcB = -1, chB = 0, dstA = -1, chD = 0;
    if (alphaImageA) {
        srcA = opA;
        chA = alphaImageChannel(alphaImageA);
    } else if (srcImageA->alphaChannel > 0) {
        chA = srcImageA->alphaChannel - 1;
    } else {
        VEK_REFUSE(call, "srcImageA has no alpha channel and alphaImageA is NULL");
        return;
    }
    if (alphaImageB) {
        srcB = opB;
        chB = alphaImageChannel(alphaImageB);
    } else if (!alphaImageA && srcImageB->alphaChannel > 0) {
        srcB = 1;
        chB = srcImageB->alphaChannel - 1;
    }
    if (alphaImageDst) {
        dstA = opD;
        chD = alphaImageChannel(alphaImageDst);
    } else if (dstImage->alphaChannel > 0) {
        dstA = 2;
        chD = dstImage->alphaChannel - 1;
    }

    int max = depthMax(dstImage->depth);
    double inv = 1.0 / max;
    Pairs pairs = colourPairs(walk, 0, 1, 2);
    size_t n = pairs.d.size();
    bool needAlpha = blend.divide || dstA >= 0;
    walk.masksOf(1u << 2);

    /* One pixel in double arithmetic, the reference form of every case. */
    auto pixel = [&](auto type, const vk::Span& s, int i, auto zero) {
        constexpr int Type = decltype(type)::value;
        using T = decltype(zero);
        double a = vk::pixGet<T>(s, srcA, i, chA);
        double fa = a * inv;
        double fb = srcB >= 0 ? vk::pixGet<T>(s, srcB, i, chB) * inv : (max - a) * inv;
        double ac = needAlpha ? Blend::alpha<Type>(fa, fb) : 0;
        for (size_t q = 0; q < n; q++)
            vk::pixPut<T>(s, 2, i, pairs.d[q],
                   blend.colour<Type>(vk::pixGet<T>(s, 0, i, pairs.a[q]), vk::pixGet<T>(s, 1, i, pairs.b[q]),
                                      fa, fb, ac));
        if (dstA >= 0) vk::pixPut<T>(s, dstA, i, chD, max * ac);
    };

    /* A OVER B of premultiplied images with their own alphas, every channel
     * walked: an integer kernel over whole pixels where they are contiguous. */
    const int K = dstImage->nChannels;
    bool whole = compositeType == VEK_COMPOSITE_OVER && blend.premultiplied && !blend.divide
                 && srcA == 0 && srcB == 1 && dstA == 2 && K >= 2 && K <= 4
                 && srcImageA->nChannels == K && srcImageB->nChannels == K
                 && srcImageA->alphaChannel == K && srcImageB->alphaChannel == K
                 && dstImage->alphaChannel == K && n == (size_t)K - 1
                 && dstImage->dataOrder == VEK_DATA_ORDER_PIXEL;
    for (size_t q = 0; whole && q < n; q++)
        whole = pairs.a[q] == (int)q && pairs.b[q] == (int)q && pairs.d[q] == (int)q;
    if (whole) {
        walk.spans([&](const vk::Span& s) {
            alphaByDepth(dstImage->depth, [&](auto zero) {
                using T = decltype(zero);
                if constexpr (std::is_same<T, uint8_t>::value || std::is_same<T, uint16_t>::value) {
                    bool packed = true;
                    for (int k = 0; k < 3; k++) packed = packed && s.step[k] == K && s.cstep[k] == 1;
                    if (packed) {
                        vk::CPtr<T> a = vk::at<T>(s, 0), b = vk::at<T>(s, 1);
                        vk::Ptr<T> d = vk::at<T>(s, 2);
                        switch (K) {
                        case 2: OverKernel<T, 2>::run(a, b, d, s.n); return;
                        case 3: OverKernel<T, 3>::run(a, b, d, s.n); return;
                        case 4: OverKernel<T, 4>::run(a, b, d, s.n); return;
                        }
                    }
                    for (int i = 0; i < s.n; i++)
                        pixel(std::integral_constant<int, VEK_COMPOSITE_OVER>(), s, i, zero);
                }
            });
        }, vk::kSpanPixels);
        return;
    }
    byType(compositeType, [&](auto type) {
        alphaEachPixel(walk, dstImage->depth, [&](const vk::Span& s, int i, auto zero) {
            pixel(type, s, i, zero);
        });
    });
} VEK_EXIT

/* dst := A * B / max in integer arithmetic, the quotient truncated. */
VEK_API void vekMultiplyScale(const VekImage* srcImageA, const VekImage* srcImageB,
                              VekImage* dstImage)
VEK_ENTRY {
    vk::Call call("vekMultiplyScale");
    vk::Walk walk(call);
    if (walk.source(srcImageA, "srcImageA") < 0 || walk.source(srcImageB, "srcImageB") < 0
        || walk.dest(dstImage, "dstImage") < 0 || !walk.sameDepth() || !walk.sameOrder()
        || !walk.sameChannels() || !depthSupported(call, dstImage, "dstImage"))
        return;
    uint32_t max = (uint32_t)depthMax(dstImage->depth);
    walk.masksOf(1u << 2);
    walk.spans([max, dstImage](const vk::Span& s) {
        alphaByDepth(dstImage->depth, [&](auto zero) {
            using T = decltype(zero);
            vk::map2<T>(s, 0, 1, 2, [max](T a, T b) {
                return vk::sat<T>((uint32_t)a * (uint32_t)b / max);
            });
        });
    });
} VEK_EXIT

/* dst := src * value / max in integer arithmetic; value counts as
 * unsigned and is lowered to max, so a negative value multiplies by max. */
VEK_API void vekMultiplySScale(const VekImage* srcImage, VekImage* dstImage, int value)
VEK_ENTRY {
    vk::Call call("vekMultiplySScale");
    vk::Walk walk(call);
    if (walk.source(srcImage, "srcImage") < 0 || walk.dest(dstImage, "dstImage") < 0
        || !walk.sameDepth() || !walk.sameOrder() || !walk.sameChannels()
        || !depthSupported(call, dstImage, "dstImage"))
        return;
    uint32_t max = (uint32_t)depthMax(dstImage->depth);
    uint32_t scale = (uint32_t)value > max ? max : (uint32_t)value;
    walk.masksOf(1u << 1);
    walk.spans([max, scale, dstImage](const vk::Span& s) {
        alphaByDepth(dstImage->depth, [&](auto zero) {
            using T = decltype(zero);
            vk::map1<T>(s, 0, 1, [max, scale](T a) { return vk::sat<T>((uint32_t)a * scale / max); });
        });
    });
} VEK_EXIT

} // extern "C"
