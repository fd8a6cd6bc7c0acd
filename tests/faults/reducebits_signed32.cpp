// Fault: a vekReduceBits that reduces 32s to 8u without dithering by
// shifting the signed value, without the offset of 2^31.
#include <dlfcn.h>
#include <stdint.h>

#include "vek.h"
#include "fault_choice.h"

// Runs the library's reduction first, then goes over the destination pixel by pixel and replaces
// up to three channels with the top byte of the signed source value.
extern "C" VEK_API void vekReduceBits(const VekImage* srcImage, VekImage* dstImage, int noise,
                                      int ditherType, int levels)
{
    using Real = void (*)(const VekImage*, VekImage*, int, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekReduceBits");
    if (!faultChosen("reducebits_signed32"))
        return real(srcImage, dstImage, noise, ditherType, levels);
    real(srcImage, dstImage, noise, ditherType, levels);
    if (!srcImage || !dstImage || srcImage->depth != VEK_DEPTH_32S
        || dstImage->depth != VEK_DEPTH_8U || ditherType != VEK_DITHER_NONE)
        return;
    const int channels = dstImage->nChannels < 3 ? dstImage->nChannels : 3;
    for (int y = 0; y < dstImage->height; y++)
        for (int x = 0; x < dstImage->width; x++) {
            int32_t s[4] = {0, 0, 0, 0};
            uint8_t d[4] = {0, 0, 0, 0};
            vekGetPixel(srcImage, x, y, s);
            // The pixel is read before it is written back, so a fourth channel keeps the library's
            // result.
            vekGetPixel(dstImage, x, y, d);
            // The sign bit stays on top: 0 gives 0, -1 gives 255 and -2^31 gives 128, where the
            // offset would give 128, 127 and 0.
            for (int c = 0; c < channels; c++) d[c] = (uint8_t)(s[c] >> 24);
            vekPutPixel(dstImage, x, y, d);
        }
}
