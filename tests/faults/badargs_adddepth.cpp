// Fault: a vekAdd that checks each image alone but not that the sources and
// the destination agree in depth: when the depths differ it returns at
// once, leaving the status as it found it.  Everything else is the
// library's own.
//
// Each image is checked alone by a norm of it, a call that reads the image
// and refuses a bad header as vekAdd would.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekAdd(const VekImage* srcImageA, const VekImage* srcImageB,
                               VekImage* dstImage)
{
    using Real = void (*)(const VekImage*, const VekImage*, VekImage*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekAdd");
    if (!faultChosen("badargs_adddepth")) return real(srcImageA, srcImageB, dstImage);
    if (srcImageA && srcImageB && dstImage
        && (srcImageA->depth != srcImageB->depth || srcImageA->depth != dstImage->depth)) {
        const VekImage* images[3] = {srcImageA, srcImageB, dstImage};
        for (const VekImage* image : images) {
            vekNorm(image, NULL, VEK_NORM_C);
            if (vekGetErrStatus() != 0) return;
        }
        return;
    }
    real(srcImageA, srcImageB, dstImage);
}
