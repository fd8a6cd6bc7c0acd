// Fault: a vekWtDecompose that writes the x detail into yDetail and the y
// detail into xDetail.  Everything else is the library's own.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API int vekWtDecompose(const VekWtKernel* kernel, const VekImage* srcImage,
                                      VekImage* approx, VekImage* xDetail, VekImage* yDetail,
                                      VekImage* dDetail)
{
    using Real = int (*)(const VekWtKernel*, const VekImage*, VekImage*, VekImage*, VekImage*,
                         VekImage*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekWtDecompose");
    if (!faultChosen("wt_swapxy")) return real(kernel, srcImage, approx, xDetail, yDetail, dDetail);
    return real(kernel, srcImage, approx, yDetail, xDetail, dDetail);
}
