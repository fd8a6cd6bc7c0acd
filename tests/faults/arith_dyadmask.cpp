// Fault: vekAdd ignores source B's mask; A's and the destination's still
// select.  Everything else is the library's own.
//
// The wrapper takes B's mask off for the call and puts it back; when B is
// also A or the destination, its mask stays, since it counts as theirs.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekAdd(const VekImage* srcImageA, const VekImage* srcImageB,
                               VekImage* dstImage)
{
    using Real = void (*)(const VekImage*, const VekImage*, VekImage*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekAdd");
    if (!faultChosen("arith_dyadmask")) return real(srcImageA, srcImageB, dstImage);
    if (!srcImageB || srcImageB == srcImageA || srcImageB == dstImage) {
        real(srcImageA, srcImageB, dstImage);
        return;
    }
    VekImage* b = const_cast<VekImage*>(srcImageB);
    VekImage* mask = b->maskROI;
    b->maskROI = nullptr;
    real(srcImageA, srcImageB, dstImage);
    b->maskROI = mask;
}
