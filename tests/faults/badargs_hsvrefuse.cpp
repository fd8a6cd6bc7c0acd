// Fault: a vekRGB2HSV that refuses every call, the valid ones included.
// Every bad argument of its test is then reported whatever the library
// does with it, which proves nothing: the test must fail.
#include "vek.h"
#include "fault_choice.h"

#include <dlfcn.h>

extern "C" VEK_API void vekRGB2HSV(const VekImage* srcImage, VekImage* dstImage)
{
    using Real = void (*)(const VekImage*, VekImage*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekRGB2HSV");
    if (!faultChosen("badargs_hsvrefuse")) return real(srcImage, dstImage);
    vekError(-5, "vekRGB2HSV", "refuses every call", __FILE__, __LINE__);
}
