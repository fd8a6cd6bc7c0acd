// Fault: a vekSpatialMoment that checks each moment order against 0..3 but
// not their sum: orders of a sum above 3 give 0 with the status as it was
// found.  Everything else is the library's own.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API double vekSpatialMoment(const VekImage* image, int mOrd, int nOrd)
{
    using Real = double (*)(const VekImage*, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekSpatialMoment");
    if (!faultChosen("badargs_smomsum")) return real(image, mOrd, nOrd);
    if (mOrd >= 0 && mOrd <= 3 && nOrd >= 0 && nOrd <= 3 && mOrd + nOrd > 3) return 0.0;
    return real(image, mOrd, nOrd);
}
