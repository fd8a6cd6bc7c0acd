// Fault: a vekCcsFft2D whose VEK_FFT_Inv does not divide by W * H, as if
// VEK_FFT_NoScale were always given.  Everything else is the library's own.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekCcsFft2D(const VekImage* srcImage, VekImage* dstImage, int flags)
{
    using Real = void (*)(const VekImage*, VekImage*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekCcsFft2D");
    if (!faultChosen("fft_invscale")) return real(srcImage, dstImage, flags);
    if ((flags & VEK_FFT_Inv) && !(flags & VEK_FFT_Free)) flags |= VEK_FFT_NoScale;
    real(srcImage, dstImage, flags);
}
