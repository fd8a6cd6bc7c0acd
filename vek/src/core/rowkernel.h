/*
 * rowkernel.h - typed loops over the walker's spans.
 *
 * A span rule is written once as a template over the element type and
 * called through byDepth(), which picks the type from the image's depth:
 *
 *     walk.spans([&](const vk::Span& s) {
 *         vk::byDepth(depth, [&](auto zero) {
 *             using T = decltype(zero);
 *             vk::map2<T>(s, 0, 1, 2, [](T a, T b) { return vk::sat<T>((vk::Wide<T>)a + b); });
 *         });
 *     });
 *
 * The depth switch runs once per span, never per element; map1 and map2 run
 * a loop of unit stride where every operand of the span has step 1, which
 * the compiler turns into vector code, and a strided loop otherwise.
 * Pixel data may start at any address, so elements are reached through
 * types of alignment 1 (Ptr<T>).
 */
#ifndef VEK_SRC_ROWKERNEL_H
#define VEK_SRC_ROWKERNEL_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "vek.h"
#include "core/walk.h"

namespace vk {

template <class T> struct Unaligned {
    typedef T type __attribute__((aligned(1), may_alias));
};
template <class T> using Ptr = typename Unaligned<T>::type*;
template <class T> using CPtr = const typename Unaligned<T>::type*;

template <class T> Ptr<T> at(const Span& s, int k) { return (Ptr<T>)s.p[k]; }

/* An integer type wide enough for the sum or difference of two elements
 * of T (and for any product of 8-bit elements); 32f stays float, since a
 * float sum, difference or product rounded once equals the float of the
 * exact double result. */
template <class T> struct WideOf { typedef int32_t type; };
template <> struct WideOf<int32_t> { typedef int64_t type; };
template <> struct WideOf<float> { typedef float type; };
template <class T> using Wide = typename WideOf<T>::type;

/* v saturated to T's range (integers are already whole); floats pass. */
template <class T, class V> inline T sat(V v)
{
    if constexpr (std::is_floating_point<T>::value) {
        return (T)v;
    } else {
        typedef std::numeric_limits<T> L;
        return v < (V)L::min() ? L::min() : v > (V)L::max() ? L::max() : (T)v;
    }
}

/* A double truncated toward zero and saturated to T (NaN gives T's
 * maximum), the rule of storeValue() in layout.h; floats take the float. */
template <class T> inline T satReal(double v)
{
    if constexpr (std::is_floating_point<T>::value) {
        return (T)v;
    } else {
        typedef std::numeric_limits<T> L;
        if (v < (double)L::min()) return L::min();
        if (!(v <= (double)L::max())) return L::max();
        return (T)v;
    }
}

/* Calls fn with a zero of the depth's element type; returns false for 1u
 * and unknown depths, which have no element type, and for 32f when
 * kFloat is false (for rules that exist only on integers). */
template <bool kFloat = true, class Fn> inline bool byDepth(int depth, Fn fn)
{
    switch (depth) {
    case VEK_DEPTH_8U:  fn(uint8_t()); return true;
    case VEK_DEPTH_8S:  fn(int8_t()); return true;
    case VEK_DEPTH_16U: fn(uint16_t()); return true;
    case VEK_DEPTH_16S: fn(int16_t()); return true;
    case VEK_DEPTH_32S: fn(int32_t()); return true;
    case VEK_DEPTH_32F:
        if constexpr (kFloat) {
            fn(float());
            return true;
        }
        break;
    }
    return false;
}

/* As byDepth for the depths the resampling functions take (those
 * checkResamplePair lets pass, 1u aside): 8u, 16u and 32f, so that their
 * kernels are built for no depth a call cannot reach. */
template <class Fn> inline bool byResampleDepth(int depth, Fn fn)
{
    switch (depth) {
    case VEK_DEPTH_8U:  fn(uint8_t()); return true;
    case VEK_DEPTH_16U: fn(uint16_t()); return true;
    case VEK_DEPTH_32F: fn(float()); return true;
    }
    return false;
}

/* Calls fn with zeros of two depths' element types (a source's and a
 * destination's), for rules between depths; false when either depth has
 * no element type (or is 32f while kFloat is false). */
template <bool kFloat = true, class Fn> inline bool byDepths(int depthA, int depthB, Fn fn)
{
    bool found = false;
    byDepth<kFloat>(depthA, [&](auto a) {
        found = byDepth<kFloat>(depthB, [&](auto b) { fn(a, b); });
    });
    return found;
}

/* Runs the element rule on 1u operands and the typed span rule, called as
 * spanRule(span, zero of the element type), on every other depth; the two
 * rules compute the same results. */
template <bool kFloat = true, class ElemRule, class SpanRule>
void elementsOrSpans(Walk& walk, int depth, ElemRule elemRule, SpanRule spanRule)
{
    if (depth == VEK_DEPTH_1U)
        walk.elements(elemRule);
    else
        walk.spans([&](const Span& s) {
            byDepth<kFloat>(depth, [&](auto zero) { spanRule(s, zero); });
        });
}

/* The loops of map1 and map2 for a step K known to the compiler (1 for
 * contiguous runs; 2 to 4 for one channel of interleaved pixels, which
 * the compiler can still turn into vector code), or for any step (K 0).
 * A span of one channel may be a row of INT_MAX pixels: i * K counts in
 * 64 bits. */
template <int K, class T, class TD, class F>
inline void loop1(CPtr<T> pa, Ptr<TD> pd, int64_t sa, int64_t sd, int n, F f)
{
    if constexpr (K > 0)
        for (int64_t i = 0; i < n; i++) pd[i * K] = f(pa[i * K]);
    else
        for (int i = 0; i < n; i++) pd[i * sd] = f(pa[i * sa]);
}

template <int K, class T, class F>
inline void loop2(CPtr<T> pa, CPtr<T> pb, Ptr<T> pd, int64_t sa, int64_t sb, int64_t sd,
                  int n, F f)
{
    if constexpr (K > 0)
        for (int64_t i = 0; i < n; i++) pd[i * K] = f(pa[i * K], pb[i * K]);
    else
        for (int i = 0; i < n; i++) pd[i * sd] = f(pa[i * sa], pb[i * sb]);
}

/* One channel of interleaved pixels of K channels, as whole pixels: f runs
 * on every element from the span's first element to its last, a chunk of
 * kBlendPixels pixels at a time, into a buffer (a loop of unit step, so
 * vector code), and the destination takes the buffer only at the span's
 * own elements (every K-th), keeping the others (a byte blend with a fixed
 * pattern, vector code too).  f must be pure: it also sees the other
 * channels' values.  Integer elements only. */
constexpr int kBlendPixels = 256;

template <int K, class T> struct EveryKth {
    T v[kBlendPixels * K];
    EveryKth() { for (int t = 0; t < kBlendPixels * K; t++) v[t] = t % K == 0 ? (T)~T(0) : T(0); }
};

template <int K, class T>
inline void blendInto(Ptr<T> pd, const T* r, int m)
{
    static const EveryKth<K, T> sel;
    for (int t = 0; t < m; t++) pd[t] = (T)((r[t] & sel.v[t]) | (pd[t] & ~sel.v[t]));
}

/* The elements' count L and the chunk starts are 64-bit: a row of almost
 * 2^31 elements would take the last chunk's start past an int. */
template <int K, class T, class F>
inline void blend1(CPtr<T> pa, Ptr<T> pd, int n, F f)
{
    constexpr int B = kBlendPixels * K;
    T r[B];
    const int64_t L = (int64_t)(n - 1) * K + 1;
    for (int64_t base = 0; base < L; base += B) {
        const int m = L - base < B ? (int)(L - base) : B;
        for (int t = 0; t < m; t++) r[t] = f(pa[base + t]);
        blendInto<K, T>(pd + base, r, m);
    }
}

template <int K, class T, class F>
inline void blend2(CPtr<T> pa, CPtr<T> pb, Ptr<T> pd, int n, F f)
{
    constexpr int B = kBlendPixels * K;
    T r[B];
    const int64_t L = (int64_t)(n - 1) * K + 1;
    for (int64_t base = 0; base < L; base += B) {
        const int m = L - base < B ? (int)(L - base) : B;
        for (int t = 0; t < m; t++) r[t] = f(pa[base + t], pb[base + t]);
        blendInto<K, T>(pd + base, r, m);
    }
}

/* Operand d := f(operand a), element by element. */
template <class T, class TD = T, class F>
inline void map1(const Span& s, int a, int d, F f)
{
    CPtr<T> pa = (CPtr<T>)s.p[a];
    Ptr<TD> pd = (Ptr<TD>)s.p[d];
    const int64_t sa = s.step[a], sd = s.step[d];
    constexpr bool kBlend = std::is_integral<T>::value && std::is_same<T, TD>::value;
    switch (sa == sd ? sa : 0) {
    case 1: loop1<1, T, TD>(pa, pd, sa, sd, s.n, f); return;
    case 3:
        if constexpr (kBlend) blend1<3, T>(pa, pd, s.n, f);
        else loop1<3, T, TD>(pa, pd, sa, sd, s.n, f);
        return;
    case 4:
        if constexpr (kBlend) blend1<4, T>(pa, pd, s.n, f);
        else loop1<4, T, TD>(pa, pd, sa, sd, s.n, f);
        return;
    default: loop1<0, T, TD>(pa, pd, sa, sd, s.n, f); return;
    }
}

/* Operand d := f(operand a, operand b). */
template <class T, class F>
inline void map2(const Span& s, int a, int b, int d, F f)
{
    CPtr<T> pa = (CPtr<T>)s.p[a];
    CPtr<T> pb = (CPtr<T>)s.p[b];
    Ptr<T> pd = (Ptr<T>)s.p[d];
    const int64_t sa = s.step[a], sb = s.step[b], sd = s.step[d];
    constexpr bool kBlend = std::is_integral<T>::value;
    switch (sa == sb && sb == sd ? sa : 0) {
    case 1: loop2<1, T>(pa, pb, pd, sa, sb, sd, s.n, f); return;
    case 3:
        if constexpr (kBlend) blend2<3, T>(pa, pb, pd, s.n, f);
        else loop2<3, T>(pa, pb, pd, sa, sb, sd, s.n, f);
        return;
    case 4:
        if constexpr (kBlend) blend2<4, T>(pa, pb, pd, s.n, f);
        else loop2<4, T>(pa, pb, pd, sa, sb, sd, s.n, f);
        return;
    default: loop2<0, T>(pa, pb, pd, sa, sb, sd, s.n, f); return;
    }
}

/* Pixel spans (kSpanPixels): channel c (absolute, 0-based) of pixel i of
 * operand k, and its store, truncated toward zero and saturated to T. */
template <class T> inline double pixGet(const Span& s, int k, int i, int c)
{
    return (double)at<T>(s, k)[i * s.step[k] + c * s.cstep[k]];
}

template <class T> inline void pixPut(const Span& s, int k, int i, int c, double v)
{
    at<T>(s, k)[i * s.step[k] + c * s.cstep[k]] = satReal<T>(v);
}

/* Runs rule(span, i, zero of the element type) for every pixel i of the
 * walk's pixel spans: the depth is picked once per span, so a rule that
 * works on whole pixels is a typed loop per depth. */
template <class Rule> void eachPixel(Walk& walk, int depth, Rule rule)
{
    walk.spans([&](const Span& s) {
        byDepth(depth, [&](auto zero) {
            for (int i = 0; i < s.n; i++) rule(s, i, zero);
        });
    }, kSpanPixels);
}

/* Bits of 1u rows (BitSpan), the most significant bit of a byte first.
 * The loops below touch only the bytes that hold a span's bits. */

/* k (1..8) bits from bit b (0..7) of p on, as the low bits of the result. */
inline unsigned takeBits(const uint8_t* p, int b, int k)
{
    unsigned v = (unsigned)p[0] << 8;
    if (b + k > 8) v |= p[1];
    return ((v << b) & 0xFFFFu) >> (16 - k);
}

/* The low k bits of v into bits b..b+k-1 of *p (b + k <= 8), the byte's
 * other bits kept. */
inline void putBits(uint8_t* p, int b, int k, unsigned v)
{
    const int shift = 8 - b - k;
    const unsigned mask = ((1u << k) - 1) << shift;
    *p = (uint8_t)((*p & ~mask) | ((v << shift) & mask));
}

inline uint64_t loadBigEndian64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return __builtin_bswap64(v);
}

inline void storeBigEndian64(uint8_t* p, uint64_t v)
{
    v = __builtin_bswap64(v);
    std::memcpy(p, &v, 8);
}

/* n bits from bit sb of s on into bits db.. of d (the bits of d around them
 * kept), in whole bytes and words where the two offsets differ too.  The
 * bytes of s and d must not overlap (bitSpans() sees to it). */
inline void copyBits(uint8_t* d, int64_t db, const uint8_t* s, int64_t sb, int64_t n)
{
    if (n <= 0) return;
    d += db >> 3;
    s += sb >> 3;
    int dBit = (int)(db & 7), sBit = (int)(sb & 7);
    if (dBit) {
        const int k = n < 8 - dBit ? (int)n : 8 - dBit;
        putBits(d, dBit, k, takeBits(s, sBit, k));
        d++;
        n -= k;
        sBit += k;
        s += sBit >> 3;
        sBit &= 7;
    }
    /* d now starts at a byte */
    if (sBit == 0) {
        std::memcpy(d, s, (size_t)(n >> 3));
        d += n >> 3;
        s += n >> 3;
    } else {
        const int back = 8 - sBit;
        for (; n >= 64; n -= 64, d += 8, s += 8)
            storeBigEndian64(d, loadBigEndian64(s) << sBit | (uint64_t)(s[8] >> back));
        for (; n >= 8; n -= 8, d++, s++) *d = (uint8_t)(s[0] << sBit | s[1] >> back);
    }
    if (n & 7) putBits(d, 0, (int)(n & 7), takeBits(s, sBit, (int)(n & 7)));
}

} // namespace vk

#endif
