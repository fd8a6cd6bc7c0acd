// Fault: vekMirror ignores the source's mask and mirrors every source pixel
// (the destination's mask still selects).  The wrapper hides the source's
// mask from the library for the call; in place the one mask is the
// destination's too, and stays.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" {

VEK_API void vekMirror(const VekImage* srcImage, VekImage* dstImage, int flipAxis)
{
    using Real = void (*)(const VekImage*, VekImage*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekMirror");
    if (!faultChosen("mirror_srcmask")) return real(srcImage, dstImage, flipAxis);
    VekImage* src = const_cast<VekImage*>(srcImage);
    if (!src || src == dstImage || !src->maskROI) {
        real(srcImage, dstImage, flipAxis);
        return;
    }
    VekImage* mask = src->maskROI;
    src->maskROI = nullptr;
    real(src, dstImage, flipAxis);
    src->maskROI = mask;
}

} // extern "C"
