/*
 * clone.cpp - a copy of an image with parts of its own.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/image.h"
#include "core/layout.h"
#include "core/memory.h"
#include "core/walk.h"

#include <cstring>

namespace {

/* Every element of src, all channels, into dst of the same layout. */
void copyAll(vk::Call& call, const VekImage* src, VekImage* dst)
{
    vk::Walk walk(call);
    if (walk.source(src, "image") < 0 || walk.dest(dst, "clone") < 0) return;
    walk.masksOf(0);
    for (int k = 0; k < 2; k++) walk.op(k).region = vk::Rect{0, 0, src->width, src->height};
    int nChannels = src->nChannels;
    walk.pixels([=](vk::Pix& p) {
        for (int c = 0; c < nChannels; c++) p.setBits(1, c, p.bits(0, c));
    });
}

} // namespace

namespace vk {

VekImage* cloneImage(Call& call, const VekImage* image)
{
    VekImage* clone = (VekImage*)vk::allocate(call, sizeof(VekImage));
    if (!clone) return nullptr;
    std::memcpy(clone, image, sizeof(VekImage));
    clone->roi = nullptr;
    clone->maskROI = nullptr;
    clone->tileInfo = nullptr;
    clone->imageData = nullptr;
    clone->imageDataOrigin = nullptr;

    /* The clone is laid out afresh, so a tiled image (whose sides no data
     * bounds) or a step wider than the source's can make it too large. */
    int step, size;
    if (!vk::layoutSizes(image->width, image->height, image->depth, image->nChannels,
                         image->dataOrder, image->align, &step, &size)) {
        vk::release(clone);
        VEK_RAISE(call, vk::kStsNoMem, "the image is larger than 2 GB");
        return nullptr;
    }
    bool ok = true;
    char* data = (char*)vk::allocate(call, size);
    if (data) {
        std::memset(data, 0, size);
        clone->widthStep = step;
        clone->imageSize = size;
        clone->imageData = clone->imageDataOrigin = data;
    }
    ok = data != nullptr;
    if (ok && image->roi) {
        clone->roi = (VekROI*)vk::allocate(call, sizeof(VekROI));
        if (clone->roi) *clone->roi = *image->roi;
        ok = clone->roi != nullptr;
    }
    if (ok && image->maskROI) {
        clone->maskROI = cloneImage(call, image->maskROI);
        ok = clone->maskROI != nullptr;
    }
    if (ok) copyAll(call, image, clone);
    if (!ok || call.failed) {
        vekDeallocate(clone, VEK_IMAGE_ALL);
        return nullptr;
    }
    return clone;
}

} // namespace vk

extern "C" {

VEK_API VekImage* vekCloneImage(const VekImage* image)
VEK_ENTRY {
    vk::Call call("vekCloneImage");
    if (!vk::checkImage(call, image, "image")) return nullptr;
    return vk::cloneImage(call, image);
} VEK_EXIT_RETURN(nullptr)

} // extern "C"
