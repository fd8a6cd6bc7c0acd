// Fault: vekMaxFilter writes its result at the source ROI's offset instead
// of the destination's.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" {

VEK_API void vekMaxFilter(const VekImage* srcImage, VekImage* dstImage, int nCols, int nRows,
                          int anchorX, int anchorY)
{
    using Real = void (*)(const VekImage*, VekImage*, int, int, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekMaxFilter");
    if (!faultChosen("nlf_maxsrcroi"))
        return real(srcImage, dstImage, nCols, nRows, anchorX, anchorY);
    // Without a destination ROI there is no offset to replace.
    if (!srcImage || !dstImage || !dstImage->roi) {
        real(srcImage, dstImage, nCols, nRows, anchorX, anchorY);
        return;
    }
    // Copied by value, because the caller's own ROI struct is edited below and must be put back
    // after the call.
    VekROI saved = *dstImage->roi;
    // Width and height stay the destination's. With the source ROI at (2, 3) and the destination's
    // at (10, 10), the result lands at (2, 3).
    dstImage->roi->xOffset = srcImage->roi ? srcImage->roi->xOffset : 0;
    dstImage->roi->yOffset = srcImage->roi ? srcImage->roi->yOffset : 0;
    real(srcImage, dstImage, nCols, nRows, anchorX, anchorY);
    *dstImage->roi = saved;
}

} // extern "C"
