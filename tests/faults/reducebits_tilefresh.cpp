// Fault: a vekReduceBits whose error diffusion starts afresh in every tile,
// as one that diffused tile by tile instead of over the whole image would.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

// Calls the library once per tile, with one temporary ROI shared by both images, so no diffusion
// error passes from one call to the next. Other dither types, untiled pairs and images that
// already have a ROI take a single ordinary call.
extern "C" VEK_API void vekReduceBits(const VekImage* srcImage, VekImage* dstImage, int noise,
                                      int ditherType, int levels)
{
    using Real = void (*)(const VekImage*, VekImage*, int, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekReduceBits");
    if (!faultChosen("reducebits_tilefresh"))
        return real(srcImage, dstImage, noise, ditherType, levels);
    const bool diffusion = ditherType == VEK_DITHER_FS || ditherType == VEK_DITHER_JJH
                        || ditherType == VEK_DITHER_STUCKEY;
    // When both images are tiled, the source's tile size sets the grid.
    const VekImage* tiled = srcImage && srcImage->tileInfo ? srcImage
                          : dstImage && dstImage->tileInfo ? dstImage : nullptr;
    if (!diffusion || !tiled || srcImage->roi || dstImage->roi) {
        real(srcImage, dstImage, noise, ditherType, levels);
        return;
    }
    VekImage* src = const_cast<VekImage*>(srcImage);
    const int tw = tiled->tileInfo->width, th = tiled->tileInfo->height;
    for (int y = 0; y < srcImage->height; y += th)
        for (int x = 0; x < srcImage->width; x += tw) {
            VekROI* roi = vekCreateROI(0, x, y, tw, th);
            src->roi = dstImage->roi = roi;
            real(srcImage, dstImage, noise, ditherType, levels);
            // Both headers drop the ROI before it is deleted; null is their original state, since
            // images with a ROI returned earlier.
            src->roi = dstImage->roi = nullptr;
            vekDeleteROI(roi);
        }
}
