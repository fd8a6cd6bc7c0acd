// Fault: a vekWtInit whose orthogonal decomposition filters have a sum of
// squares of 1 (orthonormal, not divided by sqrt 2).  Everything else is
// the library's own.
#include <dlfcn.h>
#include <math.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API int vekWtInit(int type, int par1, int par2, VekWtKernel* kernel)
{
    using Real = int (*)(int, int, int, VekWtKernel*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekWtInit");
    if (!faultChosen("wt_norm1")) return real(type, par1, par2, kernel);
    int status = real(type, par1, par2, kernel);
    if (status == 0 && type >= 0 && type <= 4) {
        VekWtFilter* f[2] = {&kernel->filtDecLow, &kernel->filtDecHigh};
        for (VekWtFilter* g : f)
            for (int i = 0; i < g->length; i++) g->taps[i] *= (float)sqrt(2.0);
    }
    return status;
}
