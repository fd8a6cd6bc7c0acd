// Fault: vekApplyColorTwist sums each twisted value in 32 bits, which wrap,
// so twists of large gain overflow (a unit-gain twist from scaling 16 on
// 16u, 24 on 8u).  A whole twist of its own, on plain 8u and 16u images
// without ROI or mask; any other call goes to the library.
#include <dlfcn.h>

#include <cstdint>

#include "vek.h"
#include "fault_choice.h"

namespace {

template <class T>
void twist32(const VekImage* src, VekImage* dst, const VekColorTwist* t, int offset)
{
    const int64_t max = (T)~(T)0;
    const bool plane = src->dataOrder == VEK_DATA_ORDER_PLANE;
    for (int y = 0; y < src->height; y++)
        for (int x = 0; x < src->width; x++) {
            int64_t in[3];
            for (int c = 0; c < 3; c++) {
                const char* row = src->imageData + (int64_t)(plane ? c * src->height + y : y)
                                                       * src->widthStep;
                in[c] = ((const T*)row)[plane ? x : x * src->nChannels + c];
            }
            for (int c = 0; c < 3; c++) {
                uint32_t acc = (uint32_t)t->data[4 * c + 3];
                for (int j = 0; j < 3; j++) acc += (uint32_t)t->data[4 * c + j] * (uint32_t)in[j];
                int64_t v = ((int64_t)(int32_t)acc >> t->scalingValue) + offset;
                v = v < 0 ? 0 : v > max ? max : v;
                char* row = dst->imageData + (int64_t)(plane ? c * dst->height + y : y)
                                                 * dst->widthStep;
                ((T*)row)[plane ? x : x * dst->nChannels + c] = (T)v;
            }
        }
}

} // namespace

extern "C" {

VEK_API void vekApplyColorTwist(const VekImage* srcImage, VekImage* dstImage,
                                const VekColorTwist* cTwist, int offset)
{
    using Real = void (*)(const VekImage*, VekImage*, const VekColorTwist*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekApplyColorTwist");
    if (!faultChosen("twist_acc32")) return real(srcImage, dstImage, cTwist, offset);
    bool plain = srcImage && dstImage && cTwist && !srcImage->roi && !dstImage->roi
                 && !srcImage->maskROI && !dstImage->maskROI && !srcImage->tileInfo
                 && !dstImage->tileInfo && srcImage->depth == dstImage->depth
                 && srcImage->dataOrder == dstImage->dataOrder
                 && srcImage->width == dstImage->width && srcImage->height == dstImage->height
                 && srcImage->nChannels == 3 && dstImage->nChannels == 3
                 && cTwist->scalingValue >= 0 && cTwist->scalingValue <= 31;
    if (plain && srcImage->depth == VEK_DEPTH_8U)
        twist32<uint8_t>(srcImage, dstImage, cTwist, offset);
    else if (plain && srcImage->depth == VEK_DEPTH_16U)
        twist32<uint16_t>(srcImage, dstImage, cTwist, offset);
    else
        real(srcImage, dstImage, cTwist, offset);
}

} // extern "C"
