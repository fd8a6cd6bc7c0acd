// Fault: vekResize clamps 32f results to [0, 1], as if 32f images held
// values of that nominal range only.  The wrapper lets the library resize,
// then clamps every 32f value of the destination's clipped ROI (plain
// images).
#include <dlfcn.h>

#include <algorithm>

#include "vek.h"
#include "fault_choice.h"

extern "C" {

VEK_API void vekResize(const VekImage* srcImage, VekImage* dstImage, int xDst, int xSrc,
                       int yDst, int ySrc, int interpolate)
{
    using Real = void (*)(const VekImage*, VekImage*, int, int, int, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekResize");
    if (!faultChosen("resize_clamp32f"))
        return real(srcImage, dstImage, xDst, xSrc, yDst, ySrc, interpolate);
    real(srcImage, dstImage, xDst, xSrc, yDst, ySrc, interpolate);
    if (!dstImage || dstImage->depth != VEK_DEPTH_32F || !dstImage->imageData) return;
    const VekROI* r = dstImage->roi;
    int x0 = r ? r->xOffset : 0, y0 = r ? r->yOffset : 0;
    int x1 = std::min(dstImage->width, r ? x0 + r->width : dstImage->width);
    int y1 = std::min(dstImage->height, r ? y0 + r->height : dstImage->height);
    const int planes = dstImage->dataOrder == VEK_DATA_ORDER_PLANE ? dstImage->nChannels : 1;
    const int per = dstImage->dataOrder == VEK_DATA_ORDER_PLANE ? 1 : dstImage->nChannels;
    for (int c = 0; c < planes; c++)
        for (int y = y0; y < y1; y++) {
            float* row = (float*)(dstImage->imageData
                                  + ((long)c * dstImage->height + y) * dstImage->widthStep);
            for (int x = x0 * per; x < x1 * per; x++) row[x] = std::min(1.0f, std::max(0.0f, row[x]));
        }
}

} // extern "C"
