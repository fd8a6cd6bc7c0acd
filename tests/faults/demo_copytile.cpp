// Fault: a vekCopy that, for a tiled destination, starts the destination's
// ROI at the left edge of the tile that holds it instead of at its own x
// offset, as a copy that addressed tiles and forgot the offset within the
// first one would.  Plain destinations get the library's own copy.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekCopy(const VekImage* srcImage, VekImage* dstImage)
{
    using Real = void (*)(const VekImage*, VekImage*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekCopy");
    if (!faultChosen("demo_copytile")) return real(srcImage, dstImage);
    if (!dstImage || !dstImage->tileInfo || !dstImage->roi || dstImage->tileInfo->width <= 0) {
        real(srcImage, dstImage);
        return;
    }
    VekROI* own = dstImage->roi;
    VekROI shifted = *own;
    shifted.xOffset -= shifted.xOffset % dstImage->tileInfo->width;
    dstImage->roi = &shifted;
    real(srcImage, dstImage);
    dstImage->roi = own;
}
