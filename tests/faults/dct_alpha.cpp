// Fault: a vekDCT2D that transforms the alpha channel too when no ROI
// selects a channel of interest, as if the images had no alpha channel.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekDCT2D(const VekImage* srcImage, VekImage* dstImage, int flags)
{
    using Real = void (*)(const VekImage*, VekImage*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekDCT2D");
    if (!faultChosen("dct_alpha")) return real(srcImage, dstImage, flags);
    if (!srcImage || !dstImage || srcImage == dstImage || (flags & VEK_DCT_Free)
        || (srcImage->roi && srcImage->roi->coi > 0) || (dstImage->roi && dstImage->roi->coi > 0)) {
        real(srcImage, dstImage, flags);
        return;
    }
    VekImage src = *srcImage;
    VekImage dst = *dstImage;
    src.alphaChannel = 0;
    dst.alphaChannel = 0;
    real(&src, &dst, flags);
}
