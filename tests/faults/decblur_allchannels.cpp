// Fault: a vekDecimateBlur that writes every channel of the destination
// with the result of the source's channel of interest, instead of the
// destination's channel of interest alone.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekDecimateBlur(const VekImage* srcImage, VekImage* dstImage, int xDst,
                                        int xSrc, int yDst, int ySrc, int interpolate,
                                        int xMaskSize, int yMaskSize)
{
    using Real = void (*)(const VekImage*, VekImage*, int, int, int, int, int, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekDecimateBlur");
    if (!faultChosen("decblur_allchannels"))
        return real(srcImage, dstImage, xDst, xSrc, yDst, ySrc, interpolate, xMaskSize, yMaskSize);
    VekROI* roi = dstImage ? dstImage->roi : nullptr;
    if (!roi || !roi->coi) {
        real(srcImage, dstImage, xDst, xSrc, yDst, ySrc, interpolate, xMaskSize, yMaskSize);
        return;
    }
    const int coi = roi->coi;
    for (int c = 1; c <= dstImage->nChannels; c++) {
        roi->coi = c;
        real(srcImage, dstImage, xDst, xSrc, yDst, ySrc, interpolate, xMaskSize, yMaskSize);
    }
    roi->coi = coi;
}
