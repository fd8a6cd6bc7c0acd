// Fault: vekMedianFilter takes the lower of the two middle elements for an
// even count.  The wrapper inverts every value (a bitwise NOT reverses the
// order of every integer depth without overflow), takes the library's
// upper middle of the inverted window and inverts the result back: for an
// odd count that is the same median, for an even one the lower middle.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" {

VEK_API void vekMedianFilter(const VekImage* srcImage, VekImage* dstImage, int nCols,
                             int nRows, int anchorX, int anchorY)
{
    using Real = void (*)(const VekImage*, VekImage*, int, int, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekMedianFilter");
    if (!faultChosen("nlf_lowmedian"))
        return real(srcImage, dstImage, nCols, nRows, anchorX, anchorY);
    VekImage* inverted = srcImage ? vekCloneImage(srcImage) : nullptr;
    if (!inverted || !dstImage) {
        real(srcImage, dstImage, nCols, nRows, anchorX, anchorY);
        if (inverted) vekDeallocate(inverted, VEK_IMAGE_ALL);
        return;
    }
    VekROI* roi = inverted->roi;
    inverted->roi = nullptr;
    vekNot(inverted, inverted);
    inverted->roi = roi;
    for (int side = 0; side < 4; side++) inverted->BorderConst[side] = ~inverted->BorderConst[side];
    real(inverted, dstImage, nCols, nRows, anchorX, anchorY);
    vekNot(dstImage, dstImage);
    vekDeallocate(inverted, VEK_IMAGE_ALL);
}

} // extern "C"
