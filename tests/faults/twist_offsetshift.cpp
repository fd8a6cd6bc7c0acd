// Fault: vekApplyColorTwist adds the offset to the twisted sum before the
// scaling shift, (sum + offset) >> scalingValue, so the offset shrinks with
// the scaling.  The wrapper folds the offset into each row's constant (held
// to the int range) and passes offset 0.
#include <dlfcn.h>

#include <climits>

#include "vek.h"
#include "fault_choice.h"

extern "C" {

VEK_API void vekApplyColorTwist(const VekImage* srcImage, VekImage* dstImage,
                                const VekColorTwist* cTwist, int offset)
{
    using Real = void (*)(const VekImage*, VekImage*, const VekColorTwist*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekApplyColorTwist");
    if (!faultChosen("twist_offsetshift")) return real(srcImage, dstImage, cTwist, offset);
    if (!cTwist || offset == 0) {
        real(srcImage, dstImage, cTwist, offset);
        return;
    }
    VekColorTwist inside = *cTwist;
    for (int c = 0; c < 3; c++) {
        long long v = (long long)inside.data[4 * c + 3] + offset;
        inside.data[4 * c + 3] = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : (int)v;
    }
    real(srcImage, dstImage, &inside, 0);
}

} // extern "C"
