// Fault: vekErode reads the adjacent edge pixel for a wrap border, as a
// replicate border does, instead of the opposite edge.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" {

VEK_API void vekErode(const VekImage* srcImage, VekImage* dstImage, int nIterations)
{
    using Real = void (*)(const VekImage*, VekImage*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekErode");
    if (!faultChosen("morf_wrap")) return real(srcImage, dstImage, nIterations);
    if (!srcImage) {
        real(srcImage, dstImage, nIterations);
        return;
    }
    VekImage* src = const_cast<VekImage*>(srcImage);
    int saved[4];
    for (int s = 0; s < 4; s++) {
        saved[s] = src->BorderMode[s];
        if (saved[s] == VEK_BORDER_WRAP) src->BorderMode[s] = VEK_BORDER_REPLICATE;
    }
    real(srcImage, dstImage, nIterations);
    for (int s = 0; s < 4; s++) src->BorderMode[s] = saved[s];
}

} // extern "C"
