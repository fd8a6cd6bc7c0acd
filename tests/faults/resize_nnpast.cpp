// Fault: vekResize's nearest sample takes the mapping X * xSrc / xDst,
// rounds it to the nearest column and reads 0 past the source's last
// column (row). Modelled on the correct result: the output columns (rows)
// whose rounded position falls past the source get 0.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

static void zeroRect(VekImage* img, int x, int y, int w, int h)
{
    VekROI* keep = img->roi;
    VekROI* r = vekCreateROI(keep ? keep->coi : 0, x, y, w, h);
    img->roi = r;
    vekSet(img, 0);
    img->roi = keep;
    vekDeleteROI(r);
}

extern "C" {

VEK_API void vekResize(const VekImage* srcImage, VekImage* dstImage, int xDst, int xSrc,
                       int yDst, int ySrc, int interpolate)
{
    using Real = void (*)(const VekImage*, VekImage*, int, int, int, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekResize");
    if (!faultChosen("resize_nnpast"))
        return real(srcImage, dstImage, xDst, xSrc, yDst, ySrc, interpolate);
    real(srcImage, dstImage, xDst, xSrc, yDst, ySrc, interpolate);
    if (interpolate != VEK_INTER_NN || !srcImage || !dstImage || xDst <= 0 || yDst <= 0 ||
        xSrc <= 0 || ySrc <= 0)
        return;
    const VekROI* sr = srcImage->roi;
    const VekROI* dr = dstImage->roi;
    const int w = sr ? sr->width : srcImage->width;
    const int h = sr ? sr->height : srcImage->height;
    const int x0 = dr ? dr->xOffset : 0, y0 = dr ? dr->yOffset : 0;
    int n = (int)((long long)w * xDst / xSrc), m = (int)((long long)h * yDst / ySrc);
    const int ww = dr ? dr->width : dstImage->width, wh = dr ? dr->height : dstImage->height;
    if (n > ww) n = ww;
    if (m > wh) m = wh;
    for (int X = 0; X < n; X++)
        if ((int)((double)X * xSrc / xDst + 0.5) >= w) zeroRect(dstImage, x0 + X, y0, 1, m);
    for (int Y = 0; Y < m; Y++)
        if ((int)((double)Y * ySrc / yDst + 0.5) >= h) zeroRect(dstImage, x0, y0 + Y, n, 1);
}

} // extern "C"
