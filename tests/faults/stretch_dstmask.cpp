// Fault: vekContrastStretch ignores the destination's mask.  The wrapper
// hides the destination's mask image from the library for the call.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" {

VEK_API void vekContrastStretch(const VekImage* srcImage, VekImage* dstImage, VekLUT** lut)
{
    using Real = void (*)(const VekImage*, VekImage*, VekLUT**);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekContrastStretch");
    if (!faultChosen("stretch_dstmask")) return real(srcImage, dstImage, lut);
    if (!dstImage || dstImage == srcImage) {
        real(srcImage, dstImage, lut);
        return;
    }
    VekImage* mask = dstImage->maskROI;
    dstImage->maskROI = nullptr;
    real(srcImage, dstImage, lut);
    dstImage->maskROI = mask;
}

} // extern "C"
