// Fault: vekAlphaCompositeC throws a C++ exception that is no std::exception
// (an int), as a library written in C++ may let one escape.  The test that
// calls it must fail with the exception named, and the run must go on.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekAlphaCompositeC(const VekImage* srcImageA, const VekImage* srcImageB,
                                           VekImage* dstImage, int compositeType, int aA, int aB,
                                           int premulAlpha, int divideMode)
{
    using Real = void (*)(const VekImage*, const VekImage*, VekImage*, int, int, int, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekAlphaCompositeC");
    if (!faultChosen("alpha_throw"))
        return real(srcImageA, srcImageB, dstImage, compositeType, aA, aB, premulAlpha,
                    divideMode);
    throw 42;
}
