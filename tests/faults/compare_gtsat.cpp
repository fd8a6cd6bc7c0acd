// Fault: vekGreaterS saturates the scalar to the source's depth before
// comparing, so on 8u a scalar of -1 becomes 0 and a pixel of 0 is no
// longer greater.  Everything else is the library's own.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

static int saturated(int value, int depth)
{
    int lo = -2147483647 - 1, hi = 2147483647;
    switch (depth) {
    case VEK_DEPTH_1U: lo = 0; hi = 1; break;
    case VEK_DEPTH_8U: lo = 0; hi = 255; break;
    case VEK_DEPTH_8S: lo = -128; hi = 127; break;
    case VEK_DEPTH_16U: lo = 0; hi = 65535; break;
    case VEK_DEPTH_16S: lo = -32768; hi = 32767; break;
    }
    return value < lo ? lo : value > hi ? hi : value;
}

extern "C" VEK_API int vekGreaterS(const VekImage* srcImage, int value, VekImage* dstImage)
{
    using Real = int (*)(const VekImage*, int, VekImage*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekGreaterS");
    if (!faultChosen("compare_gtsat")) return real(srcImage, value, dstImage);
    return real(srcImage, srcImage ? saturated(value, srcImage->depth) : value, dstImage);
}
