/*
 * logic.cpp - element-wise bit operations and shifts.
 *
 * They work on the integer depths.  An element takes part as a 32-bit
 * integer (8u and 16u zero-extended, 8s and 16s sign-extended, 1u 0 or 1)
 * and the result's low bits are stored, so nothing saturates: a 1u result is
 * the lowest bit.  The masks of all operands select.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/walk.h"
#include "core/rowkernel.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace {

bool integerDepth(vk::Call& call, const VekImage* img, const char* name)
{
    if (img->depth != VEK_DEPTH_32F) return true;
    std::string context = std::string(name) + "->depth is 32f, not an integer depth";
    VEK_RAISE(call, vk::kStsBadArg, context.c_str());
    return false;
}

bool monadic(vk::Walk& walk, const VekImage* src, VekImage* dst)
{
    return walk.source(src, "srcImage") >= 0 && walk.dest(dst, "dstImage") >= 0
        && walk.sameDepth() && walk.sameOrder() && walk.sameChannels()
        && integerDepth(walk.call(), src, "srcImage");
}

bool dyadic(vk::Walk& walk, const VekImage* a, const VekImage* b, VekImage* dst)
{
    return walk.source(a, "srcImageA") >= 0 && walk.source(b, "srcImageB") >= 0
        && walk.dest(dst, "dstImage") >= 0 && walk.sameDepth() && walk.sameOrder()
        && walk.sameChannels() && integerDepth(walk.call(), a, "srcImageA");
}

/* Bit operations and left shifts leave the same low bits whatever the sign
 * of an element, so they run on the unsigned type of the element's width
 * (kSigned false): one kernel per width, not one per depth.  An arithmetic
 * right shift runs on the signed type (kSigned true), which only signed
 * depths reach.  1u runs the element rule; 32f is refused before. */
template <bool kSigned, class ElemRule, class SpanRule>
void byWidth(vk::Walk& walk, int depth, ElemRule elemRule, SpanRule spanRule)
{
    typedef typename std::conditional<kSigned, int8_t, uint8_t>::type T8;
    typedef typename std::conditional<kSigned, int16_t, uint16_t>::type T16;
    typedef typename std::conditional<kSigned, int32_t, uint32_t>::type T32;
    if (depth == VEK_DEPTH_1U) {
        walk.elements(elemRule);
        return;
    }
    walk.spans([&](const vk::Span& s) {
        switch (depth) {
        case VEK_DEPTH_8U: case VEK_DEPTH_8S: spanRule(s, T8()); break;
        case VEK_DEPTH_16U: case VEK_DEPTH_16S: spanRule(s, T16()); break;
        case VEK_DEPTH_32S: spanRule(s, T32()); break;
        }
    });
}

} // namespace

extern "C" {

VEK_API void vekNot(const VekImage* srcImage, VekImage* dstImage)
VEK_ENTRY {
    vk::Call call("vekNot");
    vk::Walk walk(call);
    if (!monadic(walk, srcImage, dstImage)) return;
    byWidth<false>(walk, srcImage->depth, [](vk::Elem& e) { e.setBits(~e.bits(0)); },
        [](const vk::Span& s, auto zero) {
            using T = decltype(zero);
            vk::map1<T>(s, 0, 1, [](T a) { return (T)~a; });
        });
} VEK_EXIT

/* The value is used whole, also on 1u: AndS with 2 clears every bit. */
VEK_API void vekAndS(const VekImage* srcImage, VekImage* dstImage, int value)
VEK_ENTRY {
    vk::Call call("vekAndS");
    vk::Walk walk(call);
    if (!monadic(walk, srcImage, dstImage)) return;
    byWidth<false>(walk, srcImage->depth,
        [value](vk::Elem& e) { e.setBits(e.bits(0) & value); },
        [value](const vk::Span& s, auto zero) {
            using T = decltype(zero);
            vk::map1<T>(s, 0, 1, [value](T a) { return (T)((int32_t)a & value); });
        });
} VEK_EXIT

VEK_API void vekOrS(const VekImage* srcImage, VekImage* dstImage, int value)
VEK_ENTRY {
    vk::Call call("vekOrS");
    vk::Walk walk(call);
    if (!monadic(walk, srcImage, dstImage)) return;
    byWidth<false>(walk, srcImage->depth,
        [value](vk::Elem& e) { e.setBits(e.bits(0) | value); },
        [value](const vk::Span& s, auto zero) {
            using T = decltype(zero);
            vk::map1<T>(s, 0, 1, [value](T a) { return (T)((int32_t)a | value); });
        });
} VEK_EXIT

VEK_API void vekXorS(const VekImage* srcImage, VekImage* dstImage, int value)
VEK_ENTRY {
    vk::Call call("vekXorS");
    vk::Walk walk(call);
    if (!monadic(walk, srcImage, dstImage)) return;
    byWidth<false>(walk, srcImage->depth,
        [value](vk::Elem& e) { e.setBits(e.bits(0) ^ value); },
        [value](const vk::Span& s, auto zero) {
            using T = decltype(zero);
            vk::map1<T>(s, 0, 1, [value](T a) { return (T)((int32_t)a ^ value); });
        });
} VEK_EXIT

/* A shift of 32 or more clears every element. */
VEK_API void vekLShiftS(const VekImage* srcImage, VekImage* dstImage, unsigned int shift)
VEK_ENTRY {
    vk::Call call("vekLShiftS");
    vk::Walk walk(call);
    if (!monadic(walk, srcImage, dstImage)) return;
    if (shift >= 32) {
        byWidth<false>(walk, srcImage->depth, [](vk::Elem& e) { e.setBits(0); },
            [](const vk::Span& s, auto zero) {
                using T = decltype(zero);
                vk::map1<T>(s, 0, 1, [](T) { return (T)0; });
            });
        return;
    }
    byWidth<false>(walk, srcImage->depth,
        [shift](vk::Elem& e) { e.setBits((uint32_t)e.bits(0) << shift); },
        [shift](const vk::Span& s, auto zero) {
            using T = decltype(zero);
            vk::map1<T>(s, 0, 1, [shift](T a) { return (T)((uint32_t)(int32_t)a << shift); });
        });
} VEK_EXIT

/* Signed depths shift arithmetically (a shift of 32 or more leaves -1 in
 * negative elements and 0 in the others); unsigned depths shift in zeros. */
VEK_API void vekRShiftS(const VekImage* srcImage, VekImage* dstImage, unsigned int shift)
VEK_ENTRY {
    vk::Call call("vekRShiftS");
    vk::Walk walk(call);
    if (!monadic(walk, srcImage, dstImage)) return;
    bool arithmetic = (dstImage->depth & VEK_DEPTH_SIGN) != 0;
    /* A 32-bit integer shifted by 31 is its sign alone. */
    unsigned n = shift >= 32 ? 31 : shift;
    if (arithmetic)
        byWidth<true>(walk, srcImage->depth,
            [n](vk::Elem& e) { e.setBits((int32_t)e.bits(0) >> n); },
            [n](const vk::Span& s, auto zero) {
                using T = decltype(zero);
                vk::map1<T>(s, 0, 1, [n](T a) { return (T)((int32_t)a >> n); });
            });
    else if (shift >= 32)
        byWidth<false>(walk, srcImage->depth, [](vk::Elem& e) { e.setBits(0); },
            [](const vk::Span& s, auto zero) {
                using T = decltype(zero);
                vk::map1<T>(s, 0, 1, [](T) { return (T)0; });
            });
    else
        byWidth<false>(walk, srcImage->depth,
            [n](vk::Elem& e) { e.setBits((uint32_t)e.bits(0) >> n); },
            [n](const vk::Span& s, auto zero) {
                using T = decltype(zero);
                vk::map1<T>(s, 0, 1, [n](T a) { return (T)((uint32_t)(int32_t)a >> n); });
            });
} VEK_EXIT

VEK_API void vekAnd(const VekImage* srcImageA, const VekImage* srcImageB, VekImage* dstImage)
VEK_ENTRY {
    vk::Call call("vekAnd");
    vk::Walk walk(call);
    if (!dyadic(walk, srcImageA, srcImageB, dstImage)) return;
    byWidth<false>(walk, srcImageA->depth,
        [](vk::Elem& e) { e.setBits(e.bits(0) & e.bits(1)); },
        [](const vk::Span& s, auto zero) {
            using T = decltype(zero);
            vk::map2<T>(s, 0, 1, 2, [](T a, T b) { return (T)(a & b); });
        });
} VEK_EXIT

VEK_API void vekOr(const VekImage* srcImageA, const VekImage* srcImageB, VekImage* dstImage)
VEK_ENTRY {
    vk::Call call("vekOr");
    vk::Walk walk(call);
    if (!dyadic(walk, srcImageA, srcImageB, dstImage)) return;
    byWidth<false>(walk, srcImageA->depth,
        [](vk::Elem& e) { e.setBits(e.bits(0) | e.bits(1)); },
        [](const vk::Span& s, auto zero) {
            using T = decltype(zero);
            vk::map2<T>(s, 0, 1, 2, [](T a, T b) { return (T)(a | b); });
        });
} VEK_EXIT

VEK_API void vekXor(const VekImage* srcImageA, const VekImage* srcImageB, VekImage* dstImage)
VEK_ENTRY {
    vk::Call call("vekXor");
    vk::Walk walk(call);
    if (!dyadic(walk, srcImageA, srcImageB, dstImage)) return;
    byWidth<false>(walk, srcImageA->depth,
        [](vk::Elem& e) { e.setBits(e.bits(0) ^ e.bits(1)); },
        [](const vk::Span& s, auto zero) {
            using T = decltype(zero);
            vk::map2<T>(s, 0, 1, 2, [](T a, T b) { return (T)(a ^ b); });
        });
} VEK_EXIT

} // extern "C"
