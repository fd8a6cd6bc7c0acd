// Fault: vekMultiplySScale forms the 16u product in signed 32-bit arithmetic.
// Where src * value reaches 2^31 the product turns negative and the result
// saturates to 0; everything else is the library's own.
//
// The wrapper gives the library a copy of the source in which exactly those
// elements are 0, so the library's 0 result stands for the overflowed one.
#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekMultiplySScale(const VekImage* srcImage, VekImage* dstImage,
                                          int value)
{
    using Real = void (*)(const VekImage*, VekImage*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekMultiplySScale");
    if (!faultChosen("alpha_sscale16")) return real(srcImage, dstImage, value);
    if (!srcImage || !dstImage || srcImage->depth != VEK_DEPTH_16U
        || dstImage->depth != VEK_DEPTH_16U || !srcImage->imageData
        || srcImage->imageSize <= 0) {
        real(srcImage, dstImage, value);
        return;
    }
    uint32_t scale = (uint32_t)value > 65535 ? 65535 : (uint32_t)value;
    std::vector<char> data(srcImage->imageData, srcImage->imageData + srcImage->imageSize);
    for (size_t at = 0; at + 2 <= data.size(); at += 2) {
        uint16_t v;
        std::memcpy(&v, &data[at], 2);
        if ((int32_t)(v * scale) < 0) std::memset(&data[at], 0, 2);
    }
    VekImage copy = *srcImage;
    copy.imageData = data.data();
    copy.imageDataOrigin = data.data();
    real(&copy, dstImage, value);
}
