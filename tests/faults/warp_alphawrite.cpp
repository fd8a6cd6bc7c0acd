// Fault: a vekWarpAffine that writes the alpha channel too when no channel
// of interest is named (it warps as if neither image had one).
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekWarpAffine(const VekImage* srcImage, VekImage* dstImage,
                                      const double coeffs[2][3], int interpolate)
{
    using Real = void (*)(const VekImage*, VekImage*, const double[2][3], int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekWarpAffine");
    if (!faultChosen("warp_alphawrite")) return real(srcImage, dstImage, coeffs, interpolate);
    bool alpha = srcImage && dstImage && srcImage->alphaChannel && dstImage->alphaChannel
                 && !(dstImage->roi && dstImage->roi->coi);
    if (!alpha) {
        real(srcImage, dstImage, coeffs, interpolate);
        return;
    }
    VekImage* src = const_cast<VekImage*>(srcImage);
    int sa = src->alphaChannel, da = dstImage->alphaChannel;
    src->alphaChannel = 0;
    dstImage->alphaChannel = 0;
    real(src, dstImage, coeffs, interpolate);
    src->alphaChannel = sa;
    dstImage->alphaChannel = da;
}
