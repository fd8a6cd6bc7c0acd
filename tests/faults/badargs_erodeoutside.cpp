// Fault: a vekErode that refuses a ROI lying wholly beyond its image (it
// sets a negative status and returns) where the library clips it and takes
// the call.  Everything else is the library's own.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

static bool erodeoutsideBeyond(const VekImage* image)
{
    const VekROI* roi = image ? image->roi : nullptr;
    return roi
        && (roi->xOffset >= image->width || roi->yOffset >= image->height
            || roi->xOffset + roi->width <= 0 || roi->yOffset + roi->height <= 0);
}

extern "C" VEK_API void vekErode(const VekImage* srcImage, VekImage* dstImage, int nIterations)
{
    using Real = void (*)(const VekImage*, VekImage*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekErode");
    if (!faultChosen("badargs_erodeoutside")) return real(srcImage, dstImage, nIterations);
    if (erodeoutsideBeyond(srcImage) || erodeoutsideBeyond(dstImage)) {
        vekSetErrStatus(-5);
        return;
    }
    real(srcImage, dstImage, nIterations);
}
