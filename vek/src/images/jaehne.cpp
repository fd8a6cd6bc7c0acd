/*
 * jaehne.cpp - the library's test picture.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/walk.h"

#include <algorithm>
#include <cmath>

extern "C" {

/* f = sin(pi r^2 / (2 R)), r the distance from the centre and R half the
 * longer side: the local frequency r / (2 R) reaches half a cycle per pixel
 * at the middle of the longer side.  f in [-1, 1] spans the depth's range,
 * rounded to the nearest value; 1u keeps f > 0. */
VEK_API VekImage* vekCreateImageJaehne(int depth, int width, int height)
VEK_ENTRY {
    vk::Call call("vekCreateImageJaehne");
    if (!vk::depthValid(depth)) {
        VEK_RAISE(call, vk::kStsBadArg, "depth is not a depth");
        return nullptr;
    }
    if (width <= 0 || height <= 0) {
        VEK_RAISE(call, vk::kStsBadArg, "width or height <= 0");
        return nullptr;
    }
    int before = vekGetErrStatus();
    vekSetErrStatus(0);
    VekImage* image = vekCreateImageHeader(1, 0, depth, "GRAY", "GRAY", VEK_DATA_ORDER_PIXEL,
                                           VEK_ORIGIN_TL, VEK_ALIGN_4BYTES, width, height,
                                           nullptr, nullptr, nullptr, nullptr);
    if (image) vekAllocateImage(image, 0, 0);
    if (!image || !image->imageData || vekGetErrStatus() < 0) {
        if (image) vekDeallocate(image, VEK_IMAGE_ALL);
        call.failed = true;
        return nullptr;
    }
    vekSetErrStatus(before);

    double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0;
    double k = M_PI / std::max(width, height);
    double lo = vk::depthMin(depth), hi = vk::depthMax(depth);
    if (depth == VEK_DEPTH_32F) lo = 0, hi = 1;
    vk::Walk walk(call);
    walk.dest(image, "image");
    walk.pixels([&](vk::Pix& p) {
        double dx = p.x - cx, dy = p.y - cy;
        double f = std::sin(k * (dx * dx + dy * dy));
        if (depth == VEK_DEPTH_1U) {
            p.setBits(0, 0, f > 0);
            return;
        }
        double v = lo + (f + 1) / 2 * (hi - lo);
        p.set(0, 0, depth == VEK_DEPTH_32F ? v : std::floor(v + 0.5));
    });
    return image;
} VEK_EXIT_RETURN(nullptr)

} // extern "C"
