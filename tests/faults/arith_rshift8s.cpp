// Fault: vekRShiftS shifts 8s elements logically, as if they were 8u: -128
// shifted by 1 gives 64 rather than -64, and a shift of 32 or more gives 0
// for negative elements too.  Everything else is the library's own.
//
// The wrapper lets the library take both images as 8u for the call and
// then gives them back their depth.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekRShiftS(const VekImage* srcImage, VekImage* dstImage,
                                   unsigned int shift)
{
    using Real = void (*)(const VekImage*, VekImage*, unsigned int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekRShiftS");
    if (!faultChosen("arith_rshift8s")) return real(srcImage, dstImage, shift);
    if (!srcImage || !dstImage || srcImage->depth != VEK_DEPTH_8S
        || dstImage->depth != VEK_DEPTH_8S) {
        real(srcImage, dstImage, shift);
        return;
    }
    VekImage* src = const_cast<VekImage*>(srcImage);
    src->depth = VEK_DEPTH_8U;
    dstImage->depth = VEK_DEPTH_8U;
    real(srcImage, dstImage, shift);
    src->depth = VEK_DEPTH_8S;
    dstImage->depth = VEK_DEPTH_8S;
}
