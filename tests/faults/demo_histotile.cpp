// Fault: a vekComputeHisto that, for a tiled source, counts every pixel of
// the tiles that cover the ROI instead of the ROI's own, as a histogram
// that walked whole tiles would.  Plain sources get the library's own.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekComputeHisto(const VekImage* srcImage, VekLUT** lut)
{
    using Real = void (*)(const VekImage*, VekLUT**);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekComputeHisto");
    if (!faultChosen("demo_histotile")) return real(srcImage, lut);
    if (!srcImage || !srcImage->tileInfo || !srcImage->roi || srcImage->tileInfo->width <= 0 ||
        srcImage->tileInfo->height <= 0) {
        real(srcImage, lut);
        return;
    }
    VekImage* image = (VekImage*)srcImage;
    VekROI* own = image->roi;
    VekImage* mask = image->maskROI;
    int tw = image->tileInfo->width, th = image->tileInfo->height;
    VekROI covered = *own;
    covered.xOffset = own->xOffset / tw * tw;
    covered.yOffset = own->yOffset / th * th;
    int right = (own->xOffset + own->width + tw - 1) / tw * tw;
    int bottom = (own->yOffset + own->height + th - 1) / th * th;
    covered.width = (right < image->width ? right : image->width) - covered.xOffset;
    covered.height = (bottom < image->height ? bottom : image->height) - covered.yOffset;
    image->roi = &covered;
    image->maskROI = NULL;
    real(image, lut);
    image->roi = own;
    image->maskROI = mask;
}
