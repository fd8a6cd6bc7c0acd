// Fault: vekDecimate refuses a ROI that reaches past its image (a negative
// status and nothing written) instead of clipping it.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

static int reachesPast(const VekImage* img)
{
    const VekROI* r = img ? img->roi : 0;
    return r && (r->xOffset + r->width > img->width || r->yOffset + r->height > img->height);
}

extern "C" {

VEK_API void vekDecimate(const VekImage* srcImage, VekImage* dstImage, int xDst, int xSrc,
                         int yDst, int ySrc, int interpolate)
{
    using Real = void (*)(const VekImage*, VekImage*, int, int, int, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekDecimate");
    if (!faultChosen("decimate_roipast"))
        return real(srcImage, dstImage, xDst, xSrc, yDst, ySrc, interpolate);
    if (reachesPast(srcImage) || reachesPast(dstImage)) {
        vekSetErrStatus(-5);
        return;
    }
    real(srcImage, dstImage, xDst, xSrc, yDst, ySrc, interpolate);
}

} // extern "C"
