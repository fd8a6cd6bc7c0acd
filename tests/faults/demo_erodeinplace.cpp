// Fault: a vekErode that, given the source as destination, calls the
// library's erosion one destination row at a time into the image it reads,
// so each row is written before the rows below it have been read.  Separate
// destinations get the library's own erosion.
#include <dlfcn.h>

#include "vek.h"

static bool erodeinplaceSame(const VekImage* src, const VekImage* dst)
{
    if (!src || !dst) return false;
    if (src == dst) return true;
    return src->imageData && src->imageData == dst->imageData;
}

extern "C" VEK_API void vekErode(const VekImage* srcImage, VekImage* dstImage, int nIterations)
{
    using Real = void (*)(const VekImage*, VekImage*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekErode");
    if (!erodeinplaceSame(srcImage, dstImage)) {
        real(srcImage, dstImage, nIterations);
        return;
    }
    VekROI whole = {0, 0, 0, srcImage->width, srcImage->height};
    const VekROI sroi = srcImage->roi ? *srcImage->roi : whole;
    const VekROI droi = dstImage->roi ? *dstImage->roi : whole;
    const int rows = sroi.height < droi.height ? sroi.height : droi.height;
    VekImage src = *srcImage, dst = *dstImage;
    VekROI srow = sroi, drow = droi;
    src.roi = &srow;
    dst.roi = &drow;
    for (int y = 0; y < rows; y++) {
        srow.yOffset = sroi.yOffset + y;
        drow.yOffset = droi.yOffset + y;
        srow.height = drow.height = 1;
        real(&src, &dst, nIterations);
    }
}
