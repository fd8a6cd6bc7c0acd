// Fault: vekRemap reads its maps from their first element, as if they had
// no ROI.  The wrapper hides the maps' ROIs from the library for the call.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" {

VEK_API void vekRemap(const VekImage* srcImage, const VekImage* xMap, const VekImage* yMap,
                      VekImage* dstImage, int interpolate)
{
    using Real = void (*)(const VekImage*, const VekImage*, const VekImage*, VekImage*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekRemap");
    if (!faultChosen("remap_mapstart")) return real(srcImage, xMap, yMap, dstImage, interpolate);
    VekImage* x = const_cast<VekImage*>(xMap);
    VekImage* y = const_cast<VekImage*>(yMap);
    if (!x || !y || x == dstImage || y == dstImage) {
        real(srcImage, xMap, yMap, dstImage, interpolate);
        return;
    }
    VekROI* xr = x->roi;
    VekROI* yr = y->roi;
    x->roi = nullptr;
    y->roi = nullptr;
    real(srcImage, x, y, dstImage, interpolate);
    x->roi = xr;
    y->roi = yr;
}

} // extern "C"
