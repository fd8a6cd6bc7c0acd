// Fault: vekWtDecompose holds the sub-band images' whole sizes, not their
// regions, to half the source's region, as the library did before it
// took ROI layouts: a sub-band with a ROI inside a wider image is refused.
// Everything else is the library's own.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API int vekWtDecompose(const VekWtKernel* kernel, const VekImage* srcImage,
                                      VekImage* approx, VekImage* xDetail, VekImage* yDetail,
                                      VekImage* dDetail)
{
    using Real = int (*)(const VekWtKernel*, const VekImage*, VekImage*, VekImage*, VekImage*,
                         VekImage*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekWtDecompose");
    if (!faultChosen("perf_wtwhole"))
        return real(kernel, srcImage, approx, xDetail, yDetail, dDetail);
    if (srcImage) {
        int w = srcImage->width, h = srcImage->height;
        if (srcImage->roi) {
            w = srcImage->roi->width;
            h = srcImage->roi->height;
        }
        const VekImage* bands[4] = {approx, xDetail, yDetail, dDetail};
        for (const VekImage* band : bands) {
            if (band && (band->width != (w + 1) / 2 || band->height != (h + 1) / 2)) {
                vekError(-5, "vekWtDecompose", "a sub-band is not half the region",
                         __FILE__, __LINE__);
                return -5;
            }
        }
    }
    return real(kernel, srcImage, approx, xDetail, yDetail, dDetail);
}
