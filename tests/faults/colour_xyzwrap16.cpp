// Fault: a 16u vekRGB2XYZ that keeps the low 16 bits of Z instead of holding
// it at 65535, as a store that does not saturate would.  A white of 60415
// has a Z of 65777, stored as 241.  Everything else is the library's own.
//
// The wrapper lets the library convert and then stores Z again, worked out
// from the source, wherever it passed 65535.  Whole plain images only: a
// call with a ROI, a mask or tiles goes to the library as it is.
#include <dlfcn.h>

#include <cstdint>
#include <cstring>

#include "vek.h"
#include "fault_choice.h"

namespace {

char* element(const VekImage* img, int x, int y, int c)
{
    if (img->dataOrder == VEK_DATA_ORDER_PLANE)
        return img->imageData + ((int64_t)c * img->height + y) * img->widthStep + x * 2;
    return img->imageData + (int64_t)y * img->widthStep + ((int64_t)x * 3 + c) * 2;
}

double load(const VekImage* img, int x, int y, int c)
{
    uint16_t v;
    std::memcpy(&v, element(img, x, y, c), 2);
    return v;
}

bool plainWhole(const VekImage* img)
{
    return img && img->imageData && !img->tileInfo && !img->roi && !img->maskROI;
}

} // namespace

extern "C" VEK_API void vekRGB2XYZ(const VekImage* srcImage, VekImage* dstImage)
{
    using Real = void (*)(const VekImage*, VekImage*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekRGB2XYZ");
    if (!faultChosen("colour_xyzwrap16")) return real(srcImage, dstImage);
    int status = vekGetErrStatus();
    vekSetErrStatus(0);
    real(srcImage, dstImage);
    if (vekGetErrStatus() != 0) return;
    vekSetErrStatus(status);
    if (!plainWhole(srcImage) || !plainWhole(dstImage) || srcImage->depth != VEK_DEPTH_16U
        || srcImage->width != dstImage->width || srcImage->height != dstImage->height)
        return;
    for (int y = 0; y < srcImage->height; y++)
        for (int x = 0; x < srcImage->width; x++) {
            double z = 0.019334 * load(srcImage, x, y, 0) + 0.119193 * load(srcImage, x, y, 1)
                       + 0.950227 * load(srcImage, x, y, 2);
            if (z < 65536) continue;
            uint16_t low = (uint16_t)(uint32_t)z;
            std::memcpy(element(dstImage, x, y, 2), &low, 2);
        }
}
