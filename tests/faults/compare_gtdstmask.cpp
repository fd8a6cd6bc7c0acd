// Fault: vekGreater ignores the result image's mask and writes every bit
// of the region the other operands select.  Everything else is the
// library's own.
//
// The wrapper takes the result's mask off for the call and puts it back;
// when the result is also a source, its mask stays, since it counts as
// theirs.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API int vekGreater(const VekImage* srcImageA, const VekImage* srcImageB,
                                  VekImage* dstImage)
{
    using Real = int (*)(const VekImage*, const VekImage*, VekImage*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekGreater");
    if (!faultChosen("compare_gtdstmask")) return real(srcImageA, srcImageB, dstImage);
    if (!dstImage || dstImage == srcImageA || dstImage == srcImageB)
        return real(srcImageA, srcImageB, dstImage);
    VekImage* mask = dstImage->maskROI;
    dstImage->maskROI = nullptr;
    int status = real(srcImageA, srcImageB, dstImage);
    dstImage->maskROI = mask;
    return status;
}
