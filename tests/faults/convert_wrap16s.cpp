// Fault: a vekConvert that wraps 16u values above 32767 into 16s (32768
// becomes -32768) instead of saturating, as a plain cast would.
//
// The wrapper hands the library the source's header marked 16s, so that
// the library copies the stored bits unchanged; everything else (layout,
// origin, tiles of the destination) is the library's own.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekConvert(const VekImage* srcImage, VekImage* dstImage)
{
    using Real = void (*)(const VekImage*, VekImage*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekConvert");
    if (!faultChosen("convert_wrap16s")) return real(srcImage, dstImage);
    if (!srcImage || !dstImage || srcImage->depth != VEK_DEPTH_16U
        || dstImage->depth != VEK_DEPTH_16S || srcImage->tileInfo) {
        real(srcImage, dstImage);
        return;
    }
    VekImage asSigned = *srcImage;
    asSigned.depth = VEK_DEPTH_16S;
    real(&asSigned, dstImage);
}
