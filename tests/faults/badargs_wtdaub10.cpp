// Fault: a vekWtInit whose daublet orders end at 9, not 10 (a range cut by
// one): order 10 is refused as out of range.  Everything else is the
// library's own.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API int vekWtInit(int type, int par1, int par2, VekWtKernel* kernel)
{
    using Real = int (*)(int, int, int, VekWtKernel*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekWtInit");
    if (!faultChosen("badargs_wtdaub10")) return real(type, par1, par2, kernel);
    if (type == VEK_WT_DAUBLET && par1 == 10 && kernel)
        return vekError(-5, "vekWtInit", "daublet order out of range 1..9", __FILE__, __LINE__);
    return real(type, par1, par2, kernel);
}
