// Fault: an 8u vekAddS that wraps around instead of saturating, as a sum kept
// in a byte would.  Everything else is the library's own.
//
// The wrapper hands the library a copy of the source whose every byte
// already holds its wrapped sum and adds 0 to it; the library still chooses
// which elements it reads and writes.  Tiled sources go to the library as
// they are.
#include <dlfcn.h>

#include <vector>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekAddS(const VekImage* srcImage, VekImage* dstImage, int value)
{
    using Real = void (*)(const VekImage*, VekImage*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekAddS");
    if (!faultChosen("arith_addswrap")) return real(srcImage, dstImage, value);
    if (!srcImage || !dstImage || srcImage->depth != VEK_DEPTH_8U
        || dstImage->depth != VEK_DEPTH_8U || !srcImage->imageData || srcImage->tileInfo
        || srcImage->imageSize <= 0) {
        real(srcImage, dstImage, value);
        return;
    }
    std::vector<unsigned char> data(srcImage->imageData,
                                    srcImage->imageData + srcImage->imageSize);
    for (unsigned char& byte : data) byte = (unsigned char)(byte + (unsigned)value);
    VekImage copy = *srcImage;
    copy.imageData = (char*)data.data();
    copy.imageDataOrigin = copy.imageData;
    real(&copy, dstImage, 0);
}
