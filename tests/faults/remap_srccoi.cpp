// Fault: vekRemap writes into the destination channel that the source's
// channel of interest numbers, not the destination's own.  The wrapper
// gives the destination's ROI the source's COI for the call (where the
// destination has that channel, so the call is still accepted).
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" {

VEK_API void vekRemap(const VekImage* srcImage, const VekImage* xMap, const VekImage* yMap,
                      VekImage* dstImage, int interpolate)
{
    using Real = void (*)(const VekImage*, const VekImage*, const VekImage*, VekImage*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekRemap");
    if (!faultChosen("remap_srccoi")) return real(srcImage, xMap, yMap, dstImage, interpolate);
    if (!srcImage || !dstImage || !srcImage->roi || !dstImage->roi || !srcImage->roi->coi
        || !dstImage->roi->coi || srcImage->roi->coi > dstImage->nChannels
        || srcImage->roi == dstImage->roi) {
        real(srcImage, xMap, yMap, dstImage, interpolate);
        return;
    }
    int own = dstImage->roi->coi;
    dstImage->roi->coi = srcImage->roi->coi;
    real(srcImage, xMap, yMap, dstImage, interpolate);
    dstImage->roi->coi = own;
}

} // extern "C"
