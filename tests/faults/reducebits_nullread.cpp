// Fault: a vekReduceBits that reads through a null pointer on tiled images,
// for the exception guard of the tiled bit-reduction test.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

// Read back at run time, so the compiler cannot see that it is null.
static int* volatile nowhere = nullptr;

extern "C" VEK_API void vekReduceBits(const VekImage* srcImage, VekImage* dstImage, int noise,
                                      int ditherType, int levels)
{
    using Real = void (*)(const VekImage*, VekImage*, int, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekReduceBits");
    if (!faultChosen("reducebits_nullread"))
        return real(srcImage, dstImage, noise, ditherType, levels);
    if ((srcImage && srcImage->tileInfo) || (dstImage && dstImage->tileInfo)) noise += *nowhere;
    real(srcImage, dstImage, noise, ditherType, levels);
}
