/*
 * norm.cpp - norms of images and of their differences, and extremes.
 */
#include "vek.h"
#include "walk.h"

#include <cfloat>
#include <cmath>

extern "C" {

// Both functions fold the elements of a walk into local accumulators in one pass and check
// call.failed before giving a result. The norm sums a - b, or a alone without imageB, and returns
// -1 on failure. For a = {3, 0} and b = {0, 4}, C gives 4, L1 gives 7 and L2 gives 5.
VEK_API double vekNorm(const VekImage* imageA, const VekImage* imageB, int normType)
{
    vk::Call call("vekNorm");
    int kind = normType & ~VEK_NORM_RELATIVE;
    bool relative = (normType & VEK_NORM_RELATIVE) != 0;
    if (kind != VEK_NORM_C && kind != VEK_NORM_L1 && kind != VEK_NORM_L2) {
        VEK_RAISE(call, vk::kStsBadArg, "normType is not a norm type");
        return -1;
    }
    if (relative && !imageB) {
        VEK_RAISE(call, vk::kStsBadArg, "a relative norm needs imageB");
        return -1;
    }
    vk::Walk walk(call);
    if (walk.source(imageA, "imageA") < 0) return -1;
    if (imageB && (walk.source(imageB, "imageB") < 0 || !walk.sameDepth()
                   || !walk.sameChannels()))
        return -1;

    /* diff accumulates over a - b (or a alone), base over b. */
    double diff = 0, base = 0;
    auto add = [kind](double& sum, double v) {
        v = std::fabs(v);
        /* a NaN stays, as it does in the sums (fmax would drop it) */
        if (kind == VEK_NORM_C) sum = std::isnan(v) || v > sum ? v : sum;
        else if (kind == VEK_NORM_L1) sum += v;
        else sum += v * v;
    };
    if (imageB) {
        walk.elements([&](vk::Elem& e) {
            double b = e.in(1);
            add(diff, e.in(0) - b);
            add(base, b);
        });
    } else {
        walk.elements([&](vk::Elem& e) { add(diff, e.in(0)); });
    }
    if (call.failed) return -1;
    // The roots come before the division, so a relative L2 is a ratio of norms, not of squared
    // sums: 5 / 4 = 1.25 in the example above.
    if (kind == VEK_NORM_L2) {
        diff = std::sqrt(diff);
        base = std::sqrt(base);
    }
    // The epsilon keeps the divisor above zero when every b is 0.
    return relative ? diff / (base + DBL_EPSILON) : diff;
}

VEK_API int vekMinMaxFP(const VekImage* image, float* minVal, float* maxVal)
{
    vk::Call call("vekMinMaxFP");
    vk::Walk walk(call);
    if (walk.source(image, "image") < 0) return vekGetErrStatus();
    if (image->depth != VEK_DEPTH_32F)
        return VEK_RAISE(call, vk::kStsBadArg, "image->depth is not 32f");
    if (!minVal) return VEK_RAISE(call, vk::kStsBadArg, "minVal == NULL");
    if (!maxVal) return VEK_RAISE(call, vk::kStsBadArg, "maxVal == NULL");
    bool any = false;
    // These zeros are the result when no element other than NaN is visited.
    float lo = 0, hi = 0;
    walk.elements([&](vk::Elem& e) {
        float v = (float)e.in(0);
        if (std::isnan(v)) return;
        // The first number seeds both extremes; otherwise {5, 7} would report a minimum of 0.
        if (!any || v < lo) lo = v;
        if (!any || v > hi) hi = v;
        any = true;
    });
    // A failed walk leaves *minVal and *maxVal unwritten.
    if (call.failed) return vekGetErrStatus();
    *minVal = lo;
    *maxVal = hi;
    return 0;
}

} // extern "C"
