/*
 * clone.cpp - a copy of an image with parts of its own.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/image.h"
#include "core/layout.h"
#include "core/memory.h"
#include "core/walk.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

/* The elements of src's rectangle r, every channel, into dst from its
 * first pixel: whole rows, as vekCopy moves them. */
void copyRectInto(vk::Call& call, const VekImage* src, vk::Rect r, VekImage* dst)
{
    vk::Walk walk(call);
    if (walk.source(src, "image") < 0 || walk.dest(dst, "clone") < 0) return;
    walk.masksOf(0);
    for (int k = 0; k < 2; k++) {
        vk::Operand& o = walk.op(k);
        o.region = k == 0 ? r : vk::Rect{0, 0, r.w, r.h};
        o.channels.clear();
        for (int c = 0; c < src->nChannels; c++) o.channels.push_back(c);
    }
    vk::copyStored(walk, src->depth);
}

/* A header like image's for a fresh w x h layout of its pixels, not yet
 * written, without ROI, mask or tiles; NULL when that could not be had (the
 * error raised). */
VekImage* freshLike(vk::Call& call, const VekImage* image, int w, int h)
{
    VekImage* clone = (VekImage*)vk::allocate(call, sizeof(VekImage));
    if (!clone) return nullptr;
    std::memcpy(clone, image, sizeof(VekImage));
    clone->roi = nullptr;
    clone->maskROI = nullptr;
    clone->tileInfo = nullptr;
    clone->imageData = nullptr;
    clone->imageDataOrigin = nullptr;
    clone->width = w;
    clone->height = h;

    /* The clone is laid out afresh, so a tiled image (whose sides no data
     * bounds) or a step wider than the source's can make it too large. */
    int step, size;
    if (!vk::layoutSizes(w, h, image->depth, image->nChannels, image->dataOrder, image->align,
                         &step, &size)) {
        vk::release(clone);
        VEK_RAISE(call, vk::kStsNoMem, "the image is larger than 2 GB");
        return nullptr;
    }
    char* data = (char*)vk::allocateWhole(call, size);
    if (!data) {
        vk::release(clone);
        return nullptr;
    }
    clone->widthStep = step;
    clone->imageSize = size;
    clone->imageData = clone->imageDataOrigin = data;
    return clone;
}

/* Zeroes what lies past each row's elements in the clone: its padding, and
 * of 1u the last byte's unused bits.  The copies write the elements alone,
 * or (a whole block) the source's own padding. */
void clearTails(VekImage* clone)
{
    const int64_t used =
        vk::rowBytes(clone->width, clone->depth, clone->nChannels, clone->dataOrder);
    const int64_t rows = (int64_t)clone->height * vk::planesOf(clone->nChannels, clone->dataOrder);
    const int64_t bits = (int64_t)clone->width * vk::depthBits(clone->depth)
                       * (clone->dataOrder == VEK_DATA_ORDER_PIXEL ? clone->nChannels : 1);
    const uint8_t lastKeeps = bits % 8 ? (uint8_t)(0xFF00 >> (bits % 8)) : 0xFF;
    for (int64_t y = 0; y < rows; y++) {
        char* row = clone->imageData + y * clone->widthStep;
        row[used - 1] = (char)(row[used - 1] & lastKeeps);
        std::memset(row + used, 0, (size_t)(clone->widthStep - used));
    }
}

/* The elements of src's rectangle r, every channel, into the fresh clone:
 * of a plain image laid out as the clone is, its whole block at once. */
void fill(vk::Call& call, const VekImage* src, vk::Rect r, VekImage* clone)
{
    if (!src->tileInfo && r.x == 0 && r.y == 0 && r.w == src->width && r.h == src->height
        && src->widthStep == clone->widthStep)
        std::memcpy(clone->imageData, src->imageData, (size_t)clone->imageSize);
    else
        copyRectInto(call, src, r, clone);
    if (!call.failed) clearTails(clone);
}

} // namespace

namespace vk {

VekImage* cloneRect(Call& call, const VekImage* image, Rect r)
{
    VekImage* clone = freshLike(call, image, r.w, r.h);
    if (!clone) return nullptr;
    fill(call, image, r, clone);
    if (call.failed) {
        vekDeallocate(clone, VEK_IMAGE_ALL);
        return nullptr;
    }
    return clone;
}

VekImage* cloneReach(Call& call, const VekImage* src, int w, int h, int64_t left, int64_t top,
                     int64_t right, int64_t bottom, VekROI* roi)
{
    const Rect sr = regionOf(src);
    int64_t x0 = (int64_t)sr.x - left, x1 = (int64_t)sr.x + w + right;
    int64_t y0 = (int64_t)sr.y - top, y1 = (int64_t)sr.y + h + bottom;
    if (x0 < 0 || x1 > src->width) {
        x0 = 0;
        x1 = src->width;
    }
    if (y0 < 0 || y1 > src->height) {
        y0 = 0;
        y1 = src->height;
    }
    VekImage* copy = cloneRect(call, src, Rect{(int)x0, (int)y0, (int)(x1 - x0), (int)(y1 - y0)});
    if (!copy) return nullptr;
    *roi = VekROI{src->roi ? src->roi->coi : 0, (int)(sr.x - x0), (int)(sr.y - y0), w, h};
    copy->roi = roi;
    copy->maskROI = src->maskROI;
    return copy;
}

void releaseReach(VekImage* copy)
{
    if (!copy) return;
    copy->roi = nullptr;
    copy->maskROI = nullptr;
    vekDeallocate(copy, VEK_IMAGE_ALL);
}

VekImage* cloneWindowReach(Call& call, const VekImage* src, const VekImage* dst, int nCols,
                           int nRows, int anchorX, int anchorY, VekROI* roi)
{
    const Rect sr = regionOf(src), dr = regionOf(dst);
    const int w = std::min(sr.w, dr.w), h = std::min(sr.h, dr.h);
    if (w <= 0 || h <= 0) return nullptr;
    return cloneReach(call, src, w, h, anchorX, anchorY, (int64_t)nCols - 1 - anchorX,
                      (int64_t)nRows - 1 - anchorY, roi);
}

VekImage* cloneImage(Call& call, const VekImage* image)
{
    VekImage* clone = freshLike(call, image, image->width, image->height);
    if (!clone) return nullptr;
    bool ok = true;
    if (image->roi) {
        clone->roi = (VekROI*)vk::allocate(call, sizeof(VekROI));
        if (clone->roi) *clone->roi = *image->roi;
        ok = clone->roi != nullptr;
    }
    if (ok && image->maskROI) {
        clone->maskROI = cloneImage(call, image->maskROI);
        ok = clone->maskROI != nullptr;
    }
    if (ok) fill(call, image, Rect{0, 0, image->width, image->height}, clone);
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
