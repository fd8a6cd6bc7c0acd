// Fault: a vekAddS that returns at once, leaving the status as it found it,
// when an image is tiled and its tile callback is NULL.  Everything else
// is the library's own.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

static int addstileNoCallback(const VekImage* image)
{
    return image && image->tileInfo && !image->tileInfo->callBack;
}

extern "C" VEK_API void vekAddS(const VekImage* srcImage, VekImage* dstImage, int value)
{
    using Real = void (*)(const VekImage*, VekImage*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekAddS");
    if (!faultChosen("badargs_addstile")) return real(srcImage, dstImage, value);
    if (addstileNoCallback(srcImage) || addstileNoCallback(dstImage)) return;
    real(srcImage, dstImage, value);
}
