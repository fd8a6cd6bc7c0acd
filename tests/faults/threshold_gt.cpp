// Fault: vekThreshold gives the maximum only where the source value is
// above the threshold, not where it equals it.  Everything else is the
// library's own: the wrapper hands it the next threshold, which is the same
// comparison for integers (a threshold of INT_MAX is passed as it is).
#include <dlfcn.h>

#include <climits>

#include "vek.h"
#include "fault_choice.h"

extern "C" {

VEK_API void vekThreshold(const VekImage* srcImage, VekImage* dstImage, int threshold)
{
    using Real = void (*)(const VekImage*, VekImage*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekThreshold");
    if (!faultChosen("threshold_gt")) return real(srcImage, dstImage, threshold);
    real(srcImage, dstImage, threshold == INT_MAX ? threshold : threshold + 1);
}

} // extern "C"
