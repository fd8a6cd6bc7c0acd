// Fault: a vekAllocateImage that never has memory: the image is left
// without data, as when the allocation fails.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekAllocateImage(VekImage* image, int doFill, int fillValue)
{
    using Real = void (*)(VekImage*, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekAllocateImage");
    if (!faultChosen("image_noalloc")) return real(image, doFill, fillValue);
}
