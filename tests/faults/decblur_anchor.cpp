// Fault: a vekDecimateBlur whose blur takes its anchor one more than the
// mask's half, (xMaskSize / 2 + 1, yMaskSize / 2 + 1), where it fits in the
// mask; the temporary and the resize are as the library's own.
#include <dlfcn.h>

#include <cstring>

#include "vek.h"
#include "fault_choice.h"

// Blurs the source into a temporary image of the same layout, then resizes that into the
// destination. The temporary owns its header, data and ROI, and all three are freed at the end.
extern "C" VEK_API void vekDecimateBlur(const VekImage* srcImage, VekImage* dstImage, int xDst,
                                        int xSrc, int yDst, int ySrc, int interpolate,
                                        int xMaskSize, int yMaskSize)
{
    using Real = void (*)(const VekImage*, VekImage*, int, int, int, int, int, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekDecimateBlur");
    if (!faultChosen("decblur_anchor"))
        return real(srcImage, dstImage, xDst, xSrc, yDst, ySrc, interpolate, xMaskSize,
                    yMaskSize);
    // Negative mask sizes and null images are refused before anything is allocated; a size of 0
    // passes and counts as 1.
    if (!srcImage || !dstImage || xMaskSize < 0 || yMaskSize < 0) {
        vekSetErrStatus(-5);
        return;
    }
    if (xMaskSize == 0) xMaskSize = 1;
    if (yMaskSize == 0) yMaskSize = 1;
    // A mask of 5 gets anchor 3 instead of 2. Sizes 1 and 2 would get 1 and 2, outside the mask,
    // so they are pulled back to 0 and 1.
    int ax = xMaskSize / 2 + 1, ay = yMaskSize / 2 + 1;
    if (ax >= xMaskSize) ax = xMaskSize - 1;
    if (ay >= yMaskSize) ay = yMaskSize - 1;
    // The temporary needs a ROI record of its own, because the final deallocation frees it.
    VekROI* roi = nullptr;
    if (srcImage->roi) {
        const VekROI* r = srcImage->roi;
        roi = vekCreateROI(r->coi, r->xOffset, r->yOffset, r->width, r->height);
    }
    char model[5] = {0}, seq[5] = {0};
    std::memcpy(model, srcImage->colorModel, 4);
    std::memcpy(seq, srcImage->channelSeq, 4);
    VekImage* tmp = vekCreateImageHeader(srcImage->nChannels, srcImage->alphaChannel,
                                         srcImage->depth, model, seq, srcImage->dataOrder,
                                         srcImage->origin, srcImage->align, srcImage->width,
                                         srcImage->height, roi, nullptr, nullptr, nullptr);
    // The header call takes no border settings, so they are carried over by hand for the resize,
    // which reads the temporary and not the source.
    for (int i = 0; i < 4; i++) {
        tmp->BorderMode[i] = srcImage->BorderMode[i];
        tmp->BorderConst[i] = srcImage->BorderConst[i];
    }
    // Float images have their own allocation call; both branches fill with zero.
    if (tmp->depth == VEK_DEPTH_32F)
        vekAllocateImageFP(tmp, 1, 0);
    else
        vekAllocateImage(tmp, 1, 0);
    vekBlur(srcImage, tmp, xMaskSize, yMaskSize, ax, ay);
    vekResize(tmp, dstImage, xDst, xSrc, yDst, ySrc, interpolate);
    vekDeallocate(tmp, VEK_IMAGE_HEADER | VEK_IMAGE_DATA | VEK_IMAGE_ROI);
}
