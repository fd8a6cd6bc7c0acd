/*
 * copy.cpp - setting and copying the elements of a region.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/walk.h"
#include "core/rowkernel.h"

#include <type_traits>

namespace {

/* Every walked element of the image becomes v, saturated and truncated as
 * the depth stores it. */
void setAll(vk::Walk& walk, int depth, double v)
{
    vk::elementsOrSpans(walk, depth, [v](vk::Elem& e) { e.set(v); },
        [v](const vk::Span& s, auto zero) {
            using T = decltype(zero);
            const T t = vk::satReal<T>(v);
            vk::Ptr<T> p = vk::at<T>(s, 0);
            const int64_t step = s.step[0];
            for (int i = 0; i < s.n; i++) p[i * step] = t;
        });
}

} // namespace

void vk::copyStored(vk::Walk& walk, int depth)
{
    if (depth == VEK_DEPTH_1U) {
        walk.bitSpans([](const vk::BitSpan& s) {
            vk::copyBits(s.p[1], s.bit[1], s.p[0], s.bit[0], s.n);
        });
        return;
    }
    walk.spans([&](const vk::Span& s) {
        vk::byDepth(depth, [&](auto zero) {
            using T = decltype(zero);
            using B = typename std::conditional<std::is_floating_point<T>::value, int32_t, T>::type;
            vk::map1<B>(s, 0, 1, [](B a) { return a; });
        });
    });
}

extern "C" {

/* Every selected element of the image's ROI (its channel of interest, or
 * every channel but the alpha channel) becomes value, saturated to the
 * depth; 1u takes 1 for a positive value and 0 otherwise.  vekSet fills
 * the six integer depths; 32f images take vekSetFP. */
VEK_API void vekSet(VekImage* image, int value)
VEK_ENTRY {
    vk::Call call("vekSet");
    vk::Walk walk(call);
    if (walk.dest(image, "image") < 0) return;
    if (image->depth == VEK_DEPTH_32F) {
        VEK_RAISE(call, vk::kStsBadArg, "image->depth is not an integer depth");
        return;
    }
    setAll(walk, image->depth, value);
} VEK_EXIT

/* The floating-point fill takes 32f images only. */
VEK_API void vekSetFP(VekImage* image, float value)
VEK_ENTRY {
    vk::Call call("vekSetFP");
    vk::Walk walk(call);
    if (walk.dest(image, "image") < 0) return;
    if (image->depth != VEK_DEPTH_32F) {
        VEK_RAISE(call, vk::kStsBadArg, "image->depth is not 32f");
        return;
    }
    setAll(walk, image->depth, value);
} VEK_EXIT

/* The source ROI's elements into the destination ROI, both masks
 * selecting; elements move as they are stored (32f by bit pattern, 1u
 * rows as runs of bits from each ROI's own bit offset). */
VEK_API void vekCopy(const VekImage* srcImage, VekImage* dstImage)
VEK_ENTRY {
    vk::Call call("vekCopy");
    vk::Walk walk(call);
    if (walk.source(srcImage, "srcImage") < 0 || walk.dest(dstImage, "dstImage") < 0
        || !walk.sameDepth() || !walk.sameOrder() || !walk.sameChannels())
        return;
    vk::copyStored(walk, srcImage->depth);
} VEK_EXIT

/* Both operands are written, so tiled ones take their tiles for writing;
 * elements move as they are stored (32f by bit pattern, 1u bit by bit at
 * each ROI's own bit offset). */
VEK_API void vekExchange(VekImage* imageA, VekImage* imageB)
VEK_ENTRY {
    vk::Call call("vekExchange");
    vk::Walk walk(call);
    if (walk.dest(imageA, "imageA") < 0 || walk.dest(imageB, "imageB") < 0
        || !walk.sameDepth() || !walk.sameOrder() || !walk.sameChannels())
        return;
    vk::elementsOrSpans(walk, imageA->depth,
        [](vk::Elem& e) {
            int64_t a = e.bits(0), b = e.bits(1);
            e.setBits(0, b);
            e.setBits(1, a);
        },
        [](const vk::Span& s, auto zero) {
            using T = decltype(zero);
            using B = typename std::conditional<std::is_floating_point<T>::value, int32_t, T>::type;
            vk::Ptr<B> pa = vk::at<B>(s, 0);
            vk::Ptr<B> pb = vk::at<B>(s, 1);
            const int64_t sa = s.step[0], sb = s.step[1];
            if (sa == 1 && sb == 1) {
                for (int i = 0; i < s.n; i++) {
                    B t = pa[i];
                    pa[i] = pb[i];
                    pb[i] = t;
                }
            } else {
                for (int i = 0; i < s.n; i++) {
                    B t = pa[i * sa];
                    pa[i * sa] = pb[i * sb];
                    pb[i * sb] = t;
                }
            }
        });
} VEK_EXIT

} // extern "C"
