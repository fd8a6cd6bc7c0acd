// A vekConvert that ignores the destination's alignment: it copies the
// source's bytes as they lie, as if both images had the source's rows.
#include <dlfcn.h>
#include <string.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekConvert(const VekImage* srcImage, VekImage* dstImage)
{
    using Real = void (*)(const VekImage*, VekImage*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekConvert");
    if (!faultChosen("convert_align")) return real(srcImage, dstImage);
    if (!srcImage || !dstImage || !srcImage->imageData || !dstImage->imageData) return;
    int n = srcImage->imageSize < dstImage->imageSize ? srcImage->imageSize
                                                      : dstImage->imageSize;
    memcpy(dstImage->imageData, srcImage->imageData, n);
}
