// Fault: a vekRGB2YCrCb that skips the partial tiles at the right and the
// bottom of a tiled source, as a walk over whole tiles only would: the
// destination keeps what it held there.  Everything else is the library's
// own.
//
// The wrapper hands the library a copy of the source header whose region is
// cut to the whole tiles; the run, the smallest of the regions, is cut with
// it.  A tiled source that has a ROI of its own goes to the library as it is.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekRGB2YCrCb(const VekImage* srcImage, VekImage* dstImage)
{
    using Real = void (*)(const VekImage*, VekImage*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekRGB2YCrCb");
    if (!faultChosen("colour_ycrcbedge")) return real(srcImage, dstImage);
    if (!srcImage || !srcImage->tileInfo || srcImage->roi || srcImage->tileInfo->width <= 0
        || srcImage->tileInfo->height <= 0) {
        real(srcImage, dstImage);
        return;
    }
    const VekTileInfo* info = srcImage->tileInfo;
    VekROI whole = {0, 0, 0, srcImage->width / info->width * info->width,
                    srcImage->height / info->height * info->height};
    if (whole.width == 0 || whole.height == 0) return;
    VekImage copy = *srcImage;
    copy.roi = &whole;
    real(&copy, dstImage);
}
