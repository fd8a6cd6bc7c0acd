/*
 * arith.cpp - element-wise arithmetic: sums, differences and products with
 * a scalar or of two images, absolute values and squares.
 *
 * Every operand has the same depth; results are computed in double
 * precision and stored saturated to the depth and truncated toward zero
 * (integer operands give integer results, so truncation never cuts a
 * fraction); 32f takes the double result rounded to float.  The masks of
 * all operands select.
 */
#include <emmintrin.h>

#include "vek.h"
#include "core/entry.h"
#include "core/walk.h"
#include "core/rowkernel.h"

#include <algorithm>
#include <string>
#include <type_traits>

namespace {

/* Depth sets, one bit per depth. */
enum : unsigned {
    k1u = 1, k8u = 2, k16u = 4, k8s = 8, k16s = 16, k32s = 32, k32f = 64,
    kIntegers = k1u | k8u | k16u | k8s | k16s | k32s,
    kAll = kIntegers | k32f,
    kSigned = k8s | k16s | k32s | k32f
};

unsigned depthBit(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U:  return k1u;
    case VEK_DEPTH_8U:  return k8u;
    case VEK_DEPTH_16U: return k16u;
    case VEK_DEPTH_8S:  return k8s;
    case VEK_DEPTH_16S: return k16s;
    case VEK_DEPTH_32S: return k32s;
    case VEK_DEPTH_32F: return k32f;
    }
    return 0;
}

const char* depthList(unsigned depths)
{
    switch (depths) {
    case kIntegers: return "an integer depth";
    case kSigned:   return "8s, 16s, 32s or 32f";
    case k32f:      return "32f";
    }
    return "a depth of this function";
}

bool depthTaken(vk::Call& call, const VekImage* img, const char* name, unsigned depths)
{
    if (depthBit(img->depth) & depths) return true;
    std::string context = std::string(name) + "->depth is not " + depthList(depths);
    VEK_RAISE(call, vk::kStsBadArg, context.c_str());
    return false;
}

/* The checks of a function of one source: both headers, one depth (one of
 * `depths`), one data order, as many channels. */
bool monadic(vk::Walk& walk, const VekImage* src, VekImage* dst, unsigned depths)
{
    return walk.source(src, "srcImage") >= 0 && walk.dest(dst, "dstImage") >= 0
        && walk.sameDepth() && walk.sameOrder() && walk.sameChannels()
        && depthTaken(walk.call(), src, "srcImage", depths);
}

bool dyadic(vk::Walk& walk, const VekImage* a, const VekImage* b, VekImage* dst,
            unsigned depths)
{
    return walk.source(a, "srcImageA") >= 0 && walk.source(b, "srcImageB") >= 0
        && walk.dest(dst, "dstImage") >= 0 && walk.sameDepth() && walk.sameOrder()
        && walk.sameChannels() && depthTaken(walk.call(), a, "srcImageA", depths);
}

/* The scalar as an integer image uses it: a 1u image takes its lowest bit. */
double scalarFor(const VekImage* src, int value)
{
    return src->depth == VEK_DEPTH_1U ? (value & 1) : value;
}

/* The scalar as an element of T meets it: beyond +-2^17 every sum or
 * difference of 8 or 16 bits saturates alike, so it is limited there to
 * stay in 32 bits; 32s sums run in 64 bits. */
template <class T> vk::Wide<T> scalarWide(double v)
{
    const double limit = sizeof(T) < 4 ? 131072 : 4294967296.0;
    return (vk::Wide<T>)(v < -limit ? -limit : v > limit ? limit : v);
}

/* Sums and differences of an 8-bit element and the scalar run in 16 bits
 * (twice the elements per vector): past +-512 they saturate alike. */
template <class T> using ScalarSum =
    typename std::conditional<sizeof(T) == 1, int16_t, vk::Wide<T>>::type;

template <class T> ScalarSum<T> scalarSum(double v)
{
    if constexpr (sizeof(T) == 1)
        return (int16_t)(v < -512 ? -512 : v > 512 ? 512 : v);
    else
        return scalarWide<T>(v);
}

/* Saturated 8u sums of contiguous runs, sixteen bytes a step: d := a + b,
 * or d := a + w for a scalar w in -512 .. 512 (beyond 255 either way every
 * sum saturates alike).  The same values as the element rules. */
void addU8Run(vk::CPtr<uint8_t> a, vk::CPtr<uint8_t> b, vk::Ptr<uint8_t> d, int n)
{
    const uint8_t *pa = (const uint8_t*)a, *pb = (const uint8_t*)b;
    uint8_t* pd = (uint8_t*)d;
    int i = 0;
    for (; i + 16 <= n; i += 16)
        _mm_storeu_si128((__m128i*)(pd + i),
                         _mm_adds_epu8(_mm_loadu_si128((const __m128i*)(pa + i)),
                                       _mm_loadu_si128((const __m128i*)(pb + i))));
    for (; i < n; i++) pd[i] = (uint8_t)std::min(255, pa[i] + pb[i]);
}

void addSU8Run(vk::CPtr<uint8_t> a, vk::Ptr<uint8_t> d, int n, int16_t w)
{
    const uint8_t* pa = (const uint8_t*)a;
    uint8_t* pd = (uint8_t*)d;
    const int m = std::min<int>(255, w < 0 ? -w : w);
    const __m128i vm = _mm_set1_epi8((char)(uint8_t)m);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128((const __m128i*)(pa + i));
        _mm_storeu_si128((__m128i*)(pd + i), w < 0 ? _mm_subs_epu8(v, vm) : _mm_adds_epu8(v, vm));
    }
    for (; i < n; i++) pd[i] = (uint8_t)std::max(0, std::min(255, pa[i] + (int)w));
}

} // namespace

extern "C" {

/* dst := src + value on the integer depths (the scalar forms build no 32f
 * kernel: that depth is refused). */
VEK_API void vekAddS(const VekImage* srcImage, VekImage* dstImage, int value)
VEK_ENTRY {
    vk::Call call("vekAddS");
    vk::Walk walk(call);
    if (!monadic(walk, srcImage, dstImage, kIntegers)) return;
    double v = scalarFor(srcImage, value);
    vk::elementsOrSpans<false>(walk, srcImage->depth, [v](vk::Elem& e) { e.set(e.in(0) + v); },
        [&](const vk::Span& s, auto zero) {
            using T = decltype(zero);
            using W = ScalarSum<T>;
            const W w = scalarSum<T>(v);
            if constexpr (std::is_same<T, uint8_t>::value)
                if (s.step[0] == 1 && s.step[1] == 1) {
                    addSU8Run(vk::at<uint8_t>(s, 0), vk::at<uint8_t>(s, 1), s.n, w);
                    return;
                }
            vk::map1<T>(s, 0, 1, [w](T a) { return vk::sat<T>((W)((W)a + w)); });
        });
} VEK_EXIT

/* dst := src - value, or value - src when flip is not 0. */
VEK_API void vekSubtractS(const VekImage* srcImage, VekImage* dstImage, int value, int flip)
VEK_ENTRY {
    vk::Call call("vekSubtractS");
    vk::Walk walk(call);
    if (!monadic(walk, srcImage, dstImage, kIntegers)) return;
    double v = scalarFor(srcImage, value);
    if (flip)
        vk::elementsOrSpans<false>(walk, srcImage->depth, [v](vk::Elem& e) { e.set(v - e.in(0)); },
            [&](const vk::Span& s, auto zero) {
                using T = decltype(zero);
                using W = ScalarSum<T>;
                const W w = scalarSum<T>(v);
                vk::map1<T>(s, 0, 1, [w](T a) { return vk::sat<T>((W)(w - (W)a)); });
            });
    else
        vk::elementsOrSpans<false>(walk, srcImage->depth, [v](vk::Elem& e) { e.set(e.in(0) - v); },
            [&](const vk::Span& s, auto zero) {
                using T = decltype(zero);
                using W = ScalarSum<T>;
                const W w = scalarSum<T>(v);
                vk::map1<T>(s, 0, 1, [w](T a) { return vk::sat<T>((W)((W)a - w)); });
            });
} VEK_EXIT

VEK_API void vekMultiplyS(const VekImage* srcImage, VekImage* dstImage, int value)
VEK_ENTRY {
    vk::Call call("vekMultiplyS");
    vk::Walk walk(call);
    if (!monadic(walk, srcImage, dstImage, kIntegers)) return;
    double v = scalarFor(srcImage, value);
    vk::elementsOrSpans<false>(walk, srcImage->depth, [v](vk::Elem& e) { e.set(e.in(0) * v); },
        [&](const vk::Span& s, auto zero) {
            using T = decltype(zero);
            if constexpr (sizeof(T) == 1) {
                /* Past +-2^16 an 8-bit product saturates alike. */
                const int32_t w = (int32_t)(v < -65536 ? -65536 : v > 65536 ? 65536 : v);
                vk::map1<T>(s, 0, 1, [w](T a) { return vk::sat<T>((int32_t)a * w); });
            } else {
                const int64_t w = (int64_t)v;
                vk::map1<T>(s, 0, 1, [w](T a) { return vk::sat<T>((int64_t)a * w); });
            }
        });
} VEK_EXIT

/* The FP forms take 32f images only and do not saturate: a sum past the
 * float range becomes infinite.  A float sum, difference or product rounded
 * once equals the float of the exact double result. */
VEK_API void vekAddSFP(const VekImage* srcImage, VekImage* dstImage, float value)
VEK_ENTRY {
    vk::Call call("vekAddSFP");
    vk::Walk walk(call);
    if (!monadic(walk, srcImage, dstImage, k32f)) return;
    walk.spans([value](const vk::Span& s) {
        vk::map1<float>(s, 0, 1, [value](float a) { return a + value; });
    });
} VEK_EXIT

VEK_API void vekSubtractSFP(const VekImage* srcImage, VekImage* dstImage, float value,
                            int flip)
VEK_ENTRY {
    vk::Call call("vekSubtractSFP");
    vk::Walk walk(call);
    if (!monadic(walk, srcImage, dstImage, k32f)) return;
    if (flip)
        walk.spans([value](const vk::Span& s) {
            vk::map1<float>(s, 0, 1, [value](float a) { return value - a; });
        });
    else
        walk.spans([value](const vk::Span& s) {
            vk::map1<float>(s, 0, 1, [value](float a) { return a - value; });
        });
} VEK_EXIT

VEK_API void vekMultiplySFP(const VekImage* srcImage, VekImage* dstImage, float value)
VEK_ENTRY {
    vk::Call call("vekMultiplySFP");
    vk::Walk walk(call);
    if (!monadic(walk, srcImage, dstImage, k32f)) return;
    walk.spans([value](const vk::Span& s) {
        vk::map1<float>(s, 0, 1, [value](float a) { return a * value; });
    });
} VEK_EXIT

/* Signed depths and 32f; the most negative integer becomes the maximum
 * (8s -128 gives 127). */
VEK_API void vekAbs(const VekImage* srcImage, VekImage* dstImage)
VEK_ENTRY {
    vk::Call call("vekAbs");
    vk::Walk walk(call);
    if (!monadic(walk, srcImage, dstImage, kSigned)) return;
    vk::elementsOrSpans(walk, srcImage->depth,
        [](vk::Elem& e) {
            double s = e.in(0);
            e.set(s >= 0 ? s : -s);
        },
        [](const vk::Span& s, auto zero) {
            using T = decltype(zero);
            using W = vk::Wide<T>;
            /* The unsigned depths are refused above: no kernel for them. */
            if constexpr (std::is_signed<T>::value)
                vk::map1<T>(s, 0, 1, [](T a) { W w = a; return vk::sat<T>(w >= 0 ? w : -w); });
        });
} VEK_EXIT

/* Every depth; 1u keeps its bits. */
VEK_API void vekSquare(const VekImage* srcImage, VekImage* dstImage)
VEK_ENTRY {
    vk::Call call("vekSquare");
    vk::Walk walk(call);
    if (!monadic(walk, srcImage, dstImage, kAll)) return;
    vk::elementsOrSpans(walk, srcImage->depth,
        [](vk::Elem& e) {
            double s = e.in(0);
            e.set(s * s);
        },
        [](const vk::Span& s, auto zero) {
            using T = decltype(zero);
            if constexpr (std::is_floating_point<T>::value)
                vk::map1<T>(s, 0, 1, [](T a) { return a * a; });
            else
                vk::map1<T>(s, 0, 1, [](T a) { return vk::sat<T>((int64_t)a * a); });
        });
} VEK_EXIT

/* The image arithmetic takes every depth; on 1u the sum is the OR of the
 * bits, the difference A AND NOT B, the product the AND. */
VEK_API void vekAdd(const VekImage* srcImageA, const VekImage* srcImageB, VekImage* dstImage)
VEK_ENTRY {
    vk::Call call("vekAdd");
    vk::Walk walk(call);
    if (!dyadic(walk, srcImageA, srcImageB, dstImage, kAll)) return;
    vk::elementsOrSpans(walk, srcImageA->depth, [](vk::Elem& e) { e.set(e.in(0) + e.in(1)); },
        [](const vk::Span& s, auto zero) {
            using T = decltype(zero);
            using W = vk::Wide<T>;
            if constexpr (std::is_same<T, uint8_t>::value)
                if (s.step[0] == 1 && s.step[1] == 1 && s.step[2] == 1) {
                    addU8Run(vk::at<uint8_t>(s, 0), vk::at<uint8_t>(s, 1), vk::at<uint8_t>(s, 2), s.n);
                    return;
                }
            vk::map2<T>(s, 0, 1, 2, [](T a, T b) { return vk::sat<T>((W)a + (W)b); });
        });
} VEK_EXIT

VEK_API void vekSubtract(const VekImage* srcImageA, const VekImage* srcImageB,
                         VekImage* dstImage)
VEK_ENTRY {
    vk::Call call("vekSubtract");
    vk::Walk walk(call);
    if (!dyadic(walk, srcImageA, srcImageB, dstImage, kAll)) return;
    vk::elementsOrSpans(walk, srcImageA->depth, [](vk::Elem& e) { e.set(e.in(0) - e.in(1)); },
        [](const vk::Span& s, auto zero) {
            using T = decltype(zero);
            using W = vk::Wide<T>;
            vk::map2<T>(s, 0, 1, 2, [](T a, T b) { return vk::sat<T>((W)a - (W)b); });
        });
} VEK_EXIT

/* 16u products need 32 bits without sign, 32s products 64 bits. */
VEK_API void vekMultiply(const VekImage* srcImageA, const VekImage* srcImageB,
                         VekImage* dstImage)
VEK_ENTRY {
    vk::Call call("vekMultiply");
    vk::Walk walk(call);
    if (!dyadic(walk, srcImageA, srcImageB, dstImage, kAll)) return;
    vk::elementsOrSpans(walk, srcImageA->depth, [](vk::Elem& e) { e.set(e.in(0) * e.in(1)); },
        [](const vk::Span& s, auto zero) {
            using T = decltype(zero);
            using W = typename std::conditional<std::is_same<T, uint16_t>::value, uint32_t,
                                                vk::Wide<T>>::type;
            vk::map2<T>(s, 0, 1, 2, [](T a, T b) { return vk::sat<T>((W)a * (W)b); });
        });
} VEK_EXIT

} // extern "C"
