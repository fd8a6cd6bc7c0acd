/*
 * fltarea.cpp - compatibility, common area and combined mask of a filter
 * test's source and destination.
 */
#include "fltarea.h"
#include "fltpixel.h"

// Works out which part of two images an operation can touch together. The compatibility check
// gates the area computation, and the width and height found there size the single mask built from
// both images' masks. A channel of interest of 0, or no ROI at all, stands for all channels
// throughout.
static int coiOf(const VekImage* image)
{
    return image->roi ? image->roi->coi : 0;
}

int fltImagesCompatible(const VekImage* a, const VekImage* b)
{
    if (a->depth != b->depth) return 0;
    if (a->channelSeq[0] != b->channelSeq[0]) return 0;
    // A 0 on either side agrees with anything: 2 against 0 passes, 2 against 3 does not.
    if (coiOf(a) != 0 && coiOf(b) != 0 && coiOf(a) != coiOf(b)) return 0;
    return 1;
}

static int firstChannelOf(const VekImage* image)
{
    return coiOf(image) ? coiOf(image) : 1;
}

/* The alpha channel, the last one, is left out. */
static int lastChannelOf(const VekImage* image)
{
    if (coiOf(image)) return coiOf(image);
    // Three channels with an alpha channel give 2, without one 3.
    return image->alphaChannel ? image->nChannels - 1 : image->nChannels;
}

static int smaller(int a, int b)
{
    return a < b ? a : b;
}

int fltCommonArea(const VekImage* src, const VekImage* dst, int* width, int* height,
                  int* firstChannel, int* lastChannel)
{
    if (!fltImagesCompatible(src, dst)) return 0;
    int sw, sh, dw, dh;
    fltRoiSize(src, &sw, &sh);
    fltRoiSize(dst, &dw, &dh);
    int w = smaller(sw, dw), h = smaller(sh, dh);
    const VekImage* masks[2] = {src->maskROI, dst->maskROI};
    for (const VekImage* mask : masks) {
        if (!mask) continue;
        int mw, mh;
        fltRoiSize(mask, &mw, &mh);
        // Masks can only shrink the area: ROI widths 20 and 18 with a mask of 19 stay at 18.
        w = smaller(w, mw);
        h = smaller(h, mh);
    }
    *firstChannel = firstChannelOf(src) > firstChannelOf(dst) ? firstChannelOf(src)
                                                              : firstChannelOf(dst);
    *lastChannel = smaller(lastChannelOf(src), lastChannelOf(dst));
    *width = w;
    *height = h;
    return 1;
}

// Takes height before width, the reverse of fltCommonArea. second is set only when both images
// have a mask, which is what selects AND over copy.
VekImage* fltCombineMasks(const VekImage* src, const VekImage* dst, int* height, int* width)
{
    const VekImage* first = src->maskROI ? src->maskROI : dst->maskROI;
    const VekImage* second = src->maskROI ? dst->maskROI : nullptr;
    if (!first) return nullptr;

    VekImage* mask = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "GRAY", "GRAY", first->dataOrder,
                                          VEK_ORIGIN_TL, first->align, *width, *height, nullptr,
                                          nullptr, nullptr, nullptr);
    if (!mask) return nullptr;
    vekAllocateImage(mask, 0, 0);
    if (!mask->imageData) {
        vekDeallocate(mask, VEK_IMAGE_ALL);
        return nullptr;
    }
    /* A refused call would leave the mask's bits undefined. */
    int status = vekGetErrStatus();
    if (second)
        vekAnd(first, second, mask);
    else
        vekCopy(first, mask);
    // Only a status that changed during the call counts, so an older error is not blamed on this
    // mask.
    if (vekGetErrStatus() != status && vekGetErrStatus() < 0) {
        vekDeallocate(mask, VEK_IMAGE_ALL);
        return nullptr;
    }
    return mask;
}
