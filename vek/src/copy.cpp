/*
 * copy.cpp - setting and copying the elements of a region.
 */
#include "vek.h"
#include "walk.h"

extern "C" {

/* Every selected element of the image's ROI (its channel of interest, or
 * every channel but the alpha channel) becomes value, saturated to the
 * depth; 1u takes 1 for a positive value and 0 otherwise. */
VEK_API void vekSet(VekImage* image, int value)
{
    vk::Call call("vekSet");
    vk::Walk walk(call);
    if (walk.dest(image, "image") < 0) return;
    double v = value;
    walk.elements([v](vk::Elem& e) { e.set(v); });
}

VEK_API void vekSetFP(VekImage* image, float value)
{
    vk::Call call("vekSetFP");
    vk::Walk walk(call);
    if (walk.dest(image, "image") < 0) return;
    double v = value;
    walk.elements([v](vk::Elem& e) { e.set(v); });
}

/* The source ROI's elements into the destination ROI, both masks
 * selecting; elements move as they are stored (32f by bit pattern). */
VEK_API void vekCopy(const VekImage* srcImage, VekImage* dstImage)
{
    vk::Call call("vekCopy");
    vk::Walk walk(call);
    if (walk.source(srcImage, "srcImage") < 0 || walk.dest(dstImage, "dstImage") < 0
        || !walk.sameDepth() || !walk.sameOrder() || !walk.sameChannels())
        return;
    walk.elements([](vk::Elem& e) { e.setBits(e.bits(0)); });
}

} // extern "C"
