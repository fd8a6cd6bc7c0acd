// Fault: a vekDCT2D that stores a 16u destination without saturation, so
// negative coefficients wrap to large values (-1 becomes 65535), as a plain
// cast would.
//
// The wrapper hands the library the destination's header marked 16s: the
// library then stores the same 16 bits of every coefficient in its range,
// and a negative one reads back as a large unsigned value.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekDCT2D(const VekImage* srcImage, VekImage* dstImage, int flags)
{
    using Real = void (*)(const VekImage*, VekImage*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekDCT2D");
    if (!faultChosen("dct_wrap16u")) return real(srcImage, dstImage, flags);
    if (!dstImage || dstImage->depth != VEK_DEPTH_16U || dstImage->tileInfo
        || srcImage == dstImage || (flags & VEK_DCT_Free)) {
        real(srcImage, dstImage, flags);
        return;
    }
    VekImage asSigned = *dstImage;
    asSigned.depth = VEK_DEPTH_16S;
    real(srcImage, &asSigned, flags);
}
