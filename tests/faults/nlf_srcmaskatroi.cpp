// Fault: vekMaxFilter reads the source's mask from the source ROI's offsets
// (as though the mask lay over the whole source image) instead of from the
// mask's own origin.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" {

VEK_API void vekMaxFilter(const VekImage* srcImage, VekImage* dstImage, int nCols, int nRows,
                          int anchorX, int anchorY)
{
    using Real = void (*)(const VekImage*, VekImage*, int, int, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekMaxFilter");
    if (!faultChosen("nlf_srcmaskatroi"))
        return real(srcImage, dstImage, nCols, nRows, anchorX, anchorY);
    VekImage* mask = srcImage ? srcImage->maskROI : nullptr;
    if (!mask || !srcImage->roi) {
        real(srcImage, dstImage, nCols, nRows, anchorX, anchorY);
        return;
    }
    VekROI* saved = mask->roi;
    VekROI shifted = {0, srcImage->roi->xOffset, srcImage->roi->yOffset,
                      mask->width - srcImage->roi->xOffset,
                      mask->height - srcImage->roi->yOffset};
    if (saved) {
        shifted = *saved;
        shifted.xOffset += srcImage->roi->xOffset;
        shifted.yOffset += srcImage->roi->yOffset;
    }
    mask->roi = &shifted;
    real(srcImage, dstImage, nCols, nRows, anchorX, anchorY);
    mask->roi = saved;
}

} // extern "C"
