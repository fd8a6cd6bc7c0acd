/*
 * decimateblur.cpp - vekDecimateBlur: a blur followed by a resize.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/error.h"
#include "core/image.h"

#include <cstring>

namespace {

/* What the call itself refuses, in its own name, before either stage runs:
 * the headers, the mask sides, the fractions (each in (0, 1]), the
 * interpolation, the depths and the agreement of the two images.  What
 * only a stage can see (the alpha channel's place, say) that stage
 * refuses. */
bool checkCall(vk::Call& call, const VekImage* src, const VekImage* dst, int xDst, int xSrc,
               int yDst, int ySrc, int interpolate, int xMaskSize, int yMaskSize)
{
    if (!src) return VEK_REFUSE(call, "srcImage is NULL");
    if (!dst) return VEK_REFUSE(call, "dstImage is NULL");
    if (!vk::checkImageOnly(call, src, "srcImage") || !vk::checkImageOnly(call, dst, "dstImage"))
        return false;
    if (xMaskSize < 0) return VEK_REFUSE(call, "xMaskSize < 0");
    if (yMaskSize < 0) return VEK_REFUSE(call, "yMaskSize < 0");
    if (xDst <= 0 || xSrc <= 0 || yDst <= 0 || ySrc <= 0)
        return VEK_REFUSE(call, "a fraction term is not positive");
    if (xDst > xSrc || yDst > ySrc) return VEK_REFUSE(call, "a fraction is above 1");
    if (interpolate < VEK_INTER_NN || interpolate > VEK_INTER_SUPER_SAMPLING)
        return VEK_REFUSE(call, "interpolate is not 0, 1, 2 or 3");
    if (!vk::checkResamplePair(call, src, dst)) return false;
    if (vk::effectiveChannels(src) != vk::effectiveChannels(dst))
        return VEK_REFUSE(call, "the channels of srcImage and dstImage differ");
    return true;
}

} // namespace

extern "C" {

/* The source blurred with an xMaskSize x yMaskSize mean anchored at
 * (xMaskSize / 2, yMaskSize / 2) into a temporary of the source's size,
 * ROI, channel of interest and border settings, then resized by xDst/xSrc
 * and yDst/ySrc into the destination with the interpolation given.  A mask
 * side of 0 counts as 1 (no smoothing that way).  The temporary starts at
 * 0, so what the blur does not write (outside the source's ROI, or where
 * the source's mask is clear) is 0.  A blur that refuses leaves the
 * destination as it was. */
VEK_API void vekDecimateBlur(const VekImage* srcImage, VekImage* dstImage, int xDst, int xSrc,
                             int yDst, int ySrc, int interpolate, int xMaskSize, int yMaskSize)
VEK_ENTRY {
    vk::Call call("vekDecimateBlur");
    if (!checkCall(call, srcImage, dstImage, xDst, xSrc, yDst, ySrc, interpolate, xMaskSize,
                   yMaskSize))
        return;
    if (xMaskSize == 0) xMaskSize = 1;
    if (yMaskSize == 0) yMaskSize = 1;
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
        vekAllocateImageFP(tmp, 1, 0);
    else
        vekAllocateImage(tmp, 1, 0);
    if (tmp->imageData) {
        const unsigned long raised = vk::raisedCount();
        vekBlur(srcImage, tmp, xMaskSize, yMaskSize, xMaskSize / 2, yMaskSize / 2);
        if (vk::raisedCount() == raised)
            vekResize(tmp, dstImage, xDst, xSrc, yDst, ySrc, interpolate);
    }
    vekDeallocate(tmp, VEK_IMAGE_HEADER | VEK_IMAGE_DATA | VEK_IMAGE_ROI);
} VEK_EXIT

} // extern "C"
