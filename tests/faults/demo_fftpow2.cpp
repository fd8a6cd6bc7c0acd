// Fault: a vekRealFft2D that takes only powers of two: a source whose ROI
// (clipped to the image) is not a power of two wide and high is refused,
// as a radix-2 transform without a general path would refuse it.  The
// Free flag and every other call go to the library.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

static int demoFftpow2IsPower(int n) { return n > 0 && (n & (n - 1)) == 0; }

extern "C" VEK_API void vekRealFft2D(const VekImage* srcImage, VekImage* dstImage, int flags)
{
    using Real = void (*)(const VekImage*, VekImage*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekRealFft2D");
    if (!faultChosen("demo_fftpow2")) return real(srcImage, dstImage, flags);
    if (srcImage && !(flags & VEK_FFT_Free)) {
        int width = srcImage->width, height = srcImage->height;
        if (const VekROI* roi = srcImage->roi) {
            if (roi->width < width - roi->xOffset) width = roi->width;
            else width -= roi->xOffset;
            if (roi->height < height - roi->yOffset) height = roi->height;
            else height -= roi->yOffset;
        }
        if (!demoFftpow2IsPower(width) || !demoFftpow2IsPower(height)) {
            vekError(-5, "vekRealFft2D", "size is not a power of two", __FILE__, __LINE__);
            return;
        }
    }
    real(srcImage, dstImage, flags);
}
