/*
 * decimateblur.cpp - vekDecimateBlur: a blur followed by a resize.
 */
#include "vek.h"
#include "error.h"

#include <cstring>

extern "C" {

/* The source blurred with an xMaskSize x yMaskSize mean anchored at
 * (xMaskSize / 2, yMaskSize / 2) into a temporary of the source's size,
 * ROI, channel of interest and border settings, then resized by xDst/xSrc
 * and yDst/ySrc into the destination with the interpolation given.  The
 * argument rules are vekBlur's and vekResize's, which refuse in their own
 * names. */
VEK_API void vekDecimateBlur(const VekImage* srcImage, VekImage* dstImage, int xDst, int xSrc,
                             int yDst, int ySrc, int interpolate, int xMaskSize, int yMaskSize)
{
    vk::Call call("vekDecimateBlur");
    if (!srcImage || !dstImage) {
        VEK_RAISE(call, vk::kStsBadArg, srcImage ? "dstImage is NULL" : "srcImage is NULL");
        return;
    }
    if (xMaskSize < 1 || yMaskSize < 1) {
        VEK_RAISE(call, vk::kStsBadArg, "the mask sizes must be positive");
        return;
    }
    if (vekCheckImageHeader(srcImage) != 0) return;
    VekROI* roi = nullptr;
    if (srcImage->roi) {
        const VekROI* r = srcImage->roi;
        roi = vekCreateROI(r->coi, r->xOffset, r->yOffset, r->width, r->height);
        if (!roi) return;
    }
    char model[5] = {0}, seq[5] = {0};
    std::memcpy(model, srcImage->colorModel, 4);
    std::memcpy(seq, srcImage->channelSeq, 4);
    VekImage* tmp = vekCreateImageHeader(srcImage->nChannels, srcImage->alphaChannel,
                                         srcImage->depth, model, seq, srcImage->dataOrder,
                                         srcImage->origin, srcImage->align, srcImage->width,
                                         srcImage->height, roi, nullptr, nullptr, nullptr);
    if (!tmp) {
        if (roi) vekDeleteROI(roi);
        return;
    }
    for (int i = 0; i < 4; i++) {
        tmp->BorderMode[i] = srcImage->BorderMode[i];
        tmp->BorderConst[i] = srcImage->BorderConst[i];
    }
    if (tmp->depth == VEK_DEPTH_32F)
        vekAllocateImageFP(tmp, 0, 0);
    else
        vekAllocateImage(tmp, 0, 0);
    if (tmp->imageData) {
        vekBlur(srcImage, tmp, xMaskSize, yMaskSize, xMaskSize / 2, yMaskSize / 2);
        vekResize(tmp, dstImage, xDst, xSrc, yDst, ySrc, interpolate);
    }
    vekDeallocate(tmp, VEK_IMAGE_HEADER | VEK_IMAGE_DATA | VEK_IMAGE_ROI);
}

} // extern "C"
