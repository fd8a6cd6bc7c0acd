// Fault: vekMedianFilter refuses bitonal (1u) images, as a library whose
// median filter handles whole-byte depths only would. Everything else is
// the library's own.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekMedianFilter(const VekImage* srcImage, VekImage* dstImage, int nCols,
                                        int nRows, int anchorX, int anchorY)
{
    using Real = void (*)(const VekImage*, VekImage*, int, int, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekMedianFilter");
    if (!faultChosen("perf_median1u"))
        return real(srcImage, dstImage, nCols, nRows, anchorX, anchorY);
    if ((srcImage && srcImage->depth == VEK_DEPTH_1U) ||
        (dstImage && dstImage->depth == VEK_DEPTH_1U)) {
        vekError(-5, "vekMedianFilter", "1u images are not supported", __FILE__, __LINE__);
        return;
    }
    real(srcImage, dstImage, nCols, nRows, anchorX, anchorY);
}
