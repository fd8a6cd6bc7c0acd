// Fault: a vekScale that leaves a tiled destination untouched, as one that
// wrote into the image's own data buffer (a tiled image has none) would.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekScale(const VekImage* srcImage, VekImage* dstImage)
{
    using Real = void (*)(const VekImage*, VekImage*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekScale");
    if (!faultChosen("scale_tiledst")) return real(srcImage, dstImage);
    if (dstImage && dstImage->tileInfo) return;
    real(srcImage, dstImage);
}
