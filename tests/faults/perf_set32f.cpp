// Fault: vekSet also fills 32f images (with the value as a float), as the
// library once did, so the function takes a depth its timing module does
// not declare.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekSet(VekImage* image, int value)
{
    using Real = void (*)(VekImage*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekSet");
    if (!faultChosen("perf_set32f")) return real(image, value);
    if (image && image->depth == VEK_DEPTH_32F) {
        using RealFP = void (*)(VekImage*, float);
        static RealFP realFP = (RealFP)dlsym(RTLD_NEXT, "vekSetFP");
        realFP(image, (float)value);
        return;
    }
    real(image, value);
}
