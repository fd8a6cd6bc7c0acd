// Fault: a vekThreshold that steps from row to row by the row's bytes
// rounded up to 4 instead of by widthStep, as code that computed the step
// from the width would.  Images whose rows are already so aligned give the
// right result; tiled images go to the library as they are.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

static void demoThreshstepNarrow(VekImage* image)
{
    int bits = image->depth & 0xFF;
    int channels = image->dataOrder == VEK_DATA_ORDER_PIXEL ? image->nChannels : 1;
    int bytes = (int)(((long)image->width * channels * bits + 7) / 8);
    image->widthStep = (bytes + 3) / 4 * 4;
    image->align = 4;
}

extern "C" VEK_API void vekThreshold(const VekImage* srcImage, VekImage* dstImage, int threshold)
{
    using Real = void (*)(const VekImage*, VekImage*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekThreshold");
    if (!faultChosen("demo_threshstep")) return real(srcImage, dstImage, threshold);
    if (!srcImage || !dstImage || srcImage->tileInfo || dstImage->tileInfo) {
        real(srcImage, dstImage, threshold);
        return;
    }
    VekImage src = *srcImage;
    VekImage dst = *dstImage;
    demoThreshstepNarrow(&src);
    demoThreshstepNarrow(&dst);
    real(srcImage == dstImage ? &dst : &src, &dst, threshold);
}
