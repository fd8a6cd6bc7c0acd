// Fault: vekAddS refuses an image that carries a mask image, as a library
// without mask support in its scalar arithmetic would. Everything else is
// the library's own.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekAddS(const VekImage* srcImage, VekImage* dstImage, int value)
{
    using Real = void (*)(const VekImage*, VekImage*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekAddS");
    if (!faultChosen("perf_addsmask")) return real(srcImage, dstImage, value);
    if ((srcImage && srcImage->maskROI) || (dstImage && dstImage->maskROI)) {
        vekError(-5, "vekAddS", "a masked image is not supported", __FILE__, __LINE__);
        return;
    }
    real(srcImage, dstImage, value);
}
