// Fault: vekDecimate writes one column more than trunc(w * xDst / xSrc):
// the column after the shrunk image, inside the destination (or its ROI),
// gets 0 over the shrunk image's height.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" {

VEK_API void vekDecimate(const VekImage* srcImage, VekImage* dstImage, int xDst, int xSrc,
                         int yDst, int ySrc, int interpolate)
{
    using Real = void (*)(const VekImage*, VekImage*, int, int, int, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekDecimate");
    if (!faultChosen("decimate_widecol"))
        return real(srcImage, dstImage, xDst, xSrc, yDst, ySrc, interpolate);
    real(srcImage, dstImage, xDst, xSrc, yDst, ySrc, interpolate);
    if (!srcImage || !dstImage || xSrc <= 0 || ySrc <= 0) return;
    const VekROI* sr = srcImage->roi;
    VekROI* dr = dstImage->roi;
    const int w = sr ? sr->width : srcImage->width;
    const int h = sr ? sr->height : srcImage->height;
    const int x0 = dr ? dr->xOffset : 0, y0 = dr ? dr->yOffset : 0;
    const int ww = dr ? dr->width : dstImage->width, wh = dr ? dr->height : dstImage->height;
    const int n = (int)((long long)w * xDst / xSrc);
    int m = (int)((long long)h * yDst / ySrc);
    if (m > wh) m = wh;
    if (n >= ww || m <= 0) return;
    VekROI* col = vekCreateROI(dr ? dr->coi : 0, x0 + n, y0, 1, m);
    dstImage->roi = col;
    vekSet(dstImage, 0);
    dstImage->roi = dr;
    vekDeleteROI(col);
}

} // extern "C"
