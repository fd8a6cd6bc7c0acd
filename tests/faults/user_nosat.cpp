// Fault: a vekUserProcess that does not saturate: the function's result is
// stored in the destination's width, its high bits lost (250 + 33 in 8u
// becomes 27).  Everything else is the library's own.
//
// The wrapper hands the library a function of its own that wraps the
// caller's result into the destination depth's range, so the library's
// saturation finds nothing to do.
#include <dlfcn.h>

#include <cstdint>

#include "vek.h"
#include "fault_choice.h"

namespace {

VekUserFunc gUser;
int gDepth;

int wrapToDepth(int value)
{
    int v = gUser(value);
    switch (gDepth) {
    case VEK_DEPTH_1U: return v & 1;
    case VEK_DEPTH_8U: return (uint8_t)v;
    case VEK_DEPTH_8S: return (int8_t)v;
    case VEK_DEPTH_16U: return (uint16_t)v;
    case VEK_DEPTH_16S: return (int16_t)v;
    }
    return v;
}

} // namespace

extern "C" VEK_API void vekUserProcess(const VekImage* srcImage, VekImage* dstImage,
                                       VekUserFunc userFunc)
{
    using Real = void (*)(const VekImage*, VekImage*, VekUserFunc);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekUserProcess");
    if (!faultChosen("user_nosat")) return real(srcImage, dstImage, userFunc);
    if (!userFunc || !dstImage) {
        real(srcImage, dstImage, userFunc);
        return;
    }
    VekUserFunc outer = gUser;
    int outerDepth = gDepth;
    gUser = userFunc;
    gDepth = dstImage->depth;
    real(srcImage, dstImage, wrapToDepth);
    gUser = outer;
    gDepth = outerDepth;
}
