// Fault: a vekWarpPerspectiveQ that ignores its warp flag and always takes
// the quadrangle as flag 0 does (in destination coordinates).
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekWarpPerspectiveQ(const VekImage* srcImage, VekImage* dstImage,
                                            const double quad[4][2], int warpFlag,
                                            int interpolate)
{
    using Real = void (*)(const VekImage*, VekImage*, const double[4][2], int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekWarpPerspectiveQ");
    if (!faultChosen("warp_perspqflag"))
        return real(srcImage, dstImage, quad, warpFlag, interpolate);
    (void)warpFlag;
    real(srcImage, dstImage, quad, 0, interpolate);
}
