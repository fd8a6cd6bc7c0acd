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
#include "vek.h"
#include "walk.h"

#include <string>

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

} // namespace

extern "C" {

/* dst := src + value on the integer depths. */
VEK_API void vekAddS(const VekImage* srcImage, VekImage* dstImage, int value)
{
    vk::Call call("vekAddS");
    vk::Walk walk(call);
    if (!monadic(walk, srcImage, dstImage, kIntegers)) return;
    double v = scalarFor(srcImage, value);
    walk.elements([v](vk::Elem& e) { e.set(e.in(0) + v); });
}

/* dst := src - value, or value - src when flip is not 0. */
VEK_API void vekSubtractS(const VekImage* srcImage, VekImage* dstImage, int value, int flip)
{
    vk::Call call("vekSubtractS");
    vk::Walk walk(call);
    if (!monadic(walk, srcImage, dstImage, kIntegers)) return;
    double v = scalarFor(srcImage, value);
    if (flip)
        walk.elements([v](vk::Elem& e) { e.set(v - e.in(0)); });
    else
        walk.elements([v](vk::Elem& e) { e.set(e.in(0) - v); });
}

VEK_API void vekMultiplyS(const VekImage* srcImage, VekImage* dstImage, int value)
{
    vk::Call call("vekMultiplyS");
    vk::Walk walk(call);
    if (!monadic(walk, srcImage, dstImage, kIntegers)) return;
    double v = scalarFor(srcImage, value);
    walk.elements([v](vk::Elem& e) { e.set(e.in(0) * v); });
}

/* The FP forms take 32f images only and do not saturate: a sum past the
 * float range becomes infinite. */
VEK_API void vekAddSFP(const VekImage* srcImage, VekImage* dstImage, float value)
{
    vk::Call call("vekAddSFP");
    vk::Walk walk(call);
    if (!monadic(walk, srcImage, dstImage, k32f)) return;
    double v = value;
    walk.elements([v](vk::Elem& e) { e.set(e.in(0) + v); });
}

VEK_API void vekSubtractSFP(const VekImage* srcImage, VekImage* dstImage, float value,
                            int flip)
{
    vk::Call call("vekSubtractSFP");
    vk::Walk walk(call);
    if (!monadic(walk, srcImage, dstImage, k32f)) return;
    double v = value;
    if (flip)
        walk.elements([v](vk::Elem& e) { e.set(v - e.in(0)); });
    else
        walk.elements([v](vk::Elem& e) { e.set(e.in(0) - v); });
}

VEK_API void vekMultiplySFP(const VekImage* srcImage, VekImage* dstImage, float value)
{
    vk::Call call("vekMultiplySFP");
    vk::Walk walk(call);
    if (!monadic(walk, srcImage, dstImage, k32f)) return;
    double v = value;
    walk.elements([v](vk::Elem& e) { e.set(e.in(0) * v); });
}

/* Signed depths and 32f; the most negative integer becomes the maximum
 * (8s -128 gives 127). */
VEK_API void vekAbs(const VekImage* srcImage, VekImage* dstImage)
{
    vk::Call call("vekAbs");
    vk::Walk walk(call);
    if (!monadic(walk, srcImage, dstImage, kSigned)) return;
    walk.elements([](vk::Elem& e) {
        double s = e.in(0);
        e.set(s >= 0 ? s : -s);
    });
}

/* Every depth; 1u keeps its bits. */
VEK_API void vekSquare(const VekImage* srcImage, VekImage* dstImage)
{
    vk::Call call("vekSquare");
    vk::Walk walk(call);
    if (!monadic(walk, srcImage, dstImage, kAll)) return;
    walk.elements([](vk::Elem& e) {
        double s = e.in(0);
        e.set(s * s);
    });
}

/* The image arithmetic takes every depth; on 1u the sum is the OR of the
 * bits, the difference A AND NOT B, the product the AND. */
VEK_API void vekAdd(const VekImage* srcImageA, const VekImage* srcImageB, VekImage* dstImage)
{
    vk::Call call("vekAdd");
    vk::Walk walk(call);
    if (!dyadic(walk, srcImageA, srcImageB, dstImage, kAll)) return;
    walk.elements([](vk::Elem& e) { e.set(e.in(0) + e.in(1)); });
}

VEK_API void vekSubtract(const VekImage* srcImageA, const VekImage* srcImageB,
                         VekImage* dstImage)
{
    vk::Call call("vekSubtract");
    vk::Walk walk(call);
    if (!dyadic(walk, srcImageA, srcImageB, dstImage, kAll)) return;
    walk.elements([](vk::Elem& e) { e.set(e.in(0) - e.in(1)); });
}

VEK_API void vekMultiply(const VekImage* srcImageA, const VekImage* srcImageB,
                         VekImage* dstImage)
{
    vk::Call call("vekMultiply");
    vk::Walk walk(call);
    if (!dyadic(walk, srcImageA, srcImageB, dstImage, kAll)) return;
    walk.elements([](vk::Elem& e) { e.set(e.in(0) * e.in(1)); });
}

} // extern "C"
