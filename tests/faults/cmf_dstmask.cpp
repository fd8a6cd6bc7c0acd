// Fault: a colour median filter that ignores the destination's mask: the
// call runs with the destination's mask taken off, then it is put back.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekColorMedianFilter(const VekImage* src, VekImage* dst, int nCols,
                                             int nRows, int anchorX, int anchorY)
{
    using Fn = void (*)(const VekImage*, VekImage*, int, int, int, int);
    static Fn real = (Fn)dlsym(RTLD_NEXT, "vekColorMedianFilter");
    if (!faultChosen("cmf_dstmask")) return real(src, dst, nCols, nRows, anchorX, anchorY);
    VekImage* mask = dst ? dst->maskROI : nullptr;
    if (dst) dst->maskROI = nullptr;
    real(src, dst, nCols, nRows, anchorX, anchorY);
    if (dst) dst->maskROI = mask;
}
