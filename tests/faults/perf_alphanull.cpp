// Fault: vekAlphaComposite refuses a NULL alpha image for a source B
// without an alpha channel, as a library that cannot take B's alpha from
// A's would. Everything else is the library's own.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekAlphaComposite(const VekImage* srcImageA, const VekImage* srcImageB,
                                          VekImage* dstImage, int compositeType,
                                          const VekImage* alphaImageA,
                                          const VekImage* alphaImageB, VekImage* alphaImageDst,
                                          int premulAlpha, int divideMode)
{
    using Real = void (*)(const VekImage*, const VekImage*, VekImage*, int, const VekImage*,
                          const VekImage*, VekImage*, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekAlphaComposite");
    if (!faultChosen("perf_alphanull"))
        return real(srcImageA, srcImageB, dstImage, compositeType, alphaImageA, alphaImageB,
                    alphaImageDst, premulAlpha, divideMode);
    if (srcImageB && srcImageB->alphaChannel == 0 && !alphaImageB) {
        vekError(-5, "vekAlphaComposite", "srcImageB has no alpha channel and no alpha image",
                 __FILE__, __LINE__);
        return;
    }
    real(srcImageA, srcImageB, dstImage, compositeType, alphaImageA, alphaImageB,
         alphaImageDst, premulAlpha, divideMode);
}
