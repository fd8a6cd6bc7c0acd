// Fault: vekNormCrossCorr starts the window at the position instead of
// centring it there.  The wrapper moves the source's region by the
// template's half sizes for the call, so the library reads every window
// (tw / 2, th / 2) further on.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" {

VEK_API void vekNormCrossCorr(const VekImage* tplImage, const VekImage* srcImage,
                              VekImage* dstImage)
{
    using Real = void (*)(const VekImage*, const VekImage*, VekImage*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekNormCrossCorr");
    if (!faultChosen("stat_nccwindow")) return real(tplImage, srcImage, dstImage);
    if (!tplImage || !srcImage) {
        real(tplImage, srcImage, dstImage);
        return;
    }
    int tw = tplImage->width, th = tplImage->height;
    if (tplImage->roi) {
        int rw = tplImage->width - tplImage->roi->xOffset;
        int rh = tplImage->height - tplImage->roi->yOffset;
        tw = tplImage->roi->width < rw ? tplImage->roi->width : rw;
        th = tplImage->roi->height < rh ? tplImage->roi->height : rh;
    }
    VekImage* src = const_cast<VekImage*>(srcImage);
    VekROI* saved = src->roi;
    VekROI moved = {0, 0, 0, src->width, src->height};
    if (saved) moved = *saved;
    moved.xOffset += tw / 2;
    moved.yOffset += th / 2;
    src->roi = &moved;
    real(tplImage, src, dstImage);
    src->roi = saved;
}

} // extern "C"
