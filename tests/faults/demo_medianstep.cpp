// Fault: a vekMedianFilter that steps from row to row by the row's bytes
// rounded up to 4 instead of the image's widthStep.  Images aligned to 4
// bytes are filtered as they should be; wider alignments (a 265-pixel 8u
// row at alignment 32: 268 against 288 bytes) are read and written on
// rows that drift.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

static int medianstepRowBytes(const VekImage* image)
{
    long bits = image->depth & ~VEK_DEPTH_SIGN;
    long channels = image->dataOrder == VEK_DATA_ORDER_PIXEL ? image->nChannels : 1;
    long bytes = (image->width * channels * bits + 7) / 8;
    return (int)((bytes + 3) & ~3L);
}

extern "C" VEK_API void vekMedianFilter(const VekImage* srcImage, VekImage* dstImage,
                                        int nCols, int nRows, int anchorX, int anchorY)
{
    using Real = void (*)(const VekImage*, VekImage*, int, int, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekMedianFilter");
    if (!faultChosen("demo_medianstep"))
        return real(srcImage, dstImage, nCols, nRows, anchorX, anchorY);
    if (!srcImage || !dstImage || !srcImage->imageData || !dstImage->imageData) {
        real(srcImage, dstImage, nCols, nRows, anchorX, anchorY);
        return;
    }
    VekImage src = *srcImage, dst = *dstImage;
    src.widthStep = medianstepRowBytes(srcImage);
    dst.widthStep = medianstepRowBytes(dstImage);
    real(&src, &dst, nCols, nRows, anchorX, anchorY);
}
