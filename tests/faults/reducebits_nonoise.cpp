// Fault: a vekReduceBits that ignores the noise: it dithers without jitter.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

// Passes the call on with the noise set to 0 when it lies in 0 to 100 and dithering is on, so 40
// becomes 0. A noise of 101 goes through unchanged, leaving the library to judge it.
extern "C" VEK_API void vekReduceBits(const VekImage* srcImage, VekImage* dstImage, int noise,
                                      int ditherType, int levels)
{
    using Real = void (*)(const VekImage*, VekImage*, int, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekReduceBits");
    if (!faultChosen("reducebits_nonoise"))
        return real(srcImage, dstImage, noise, ditherType, levels);
    const bool valid = noise >= 0 && noise <= 100;
    real(srcImage, dstImage, valid && ditherType != VEK_DITHER_NONE ? 0 : noise, ditherType,
         levels);
}
