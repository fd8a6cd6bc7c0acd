// A vekConvert that ignores the destination's alignment: it copies the
// source's bytes as they lie, as if both images had the source's rows.
#include <string.h>

#include "vek.h"

extern "C" VEK_API void vekConvert(const VekImage* srcImage, VekImage* dstImage)
{
    if (!srcImage || !dstImage || !srcImage->imageData || !dstImage->imageData) return;
    int n = srcImage->imageSize < dstImage->imageSize ? srcImage->imageSize
                                                      : dstImage->imageSize;
    memcpy(dstImage->imageData, srcImage->imageData, n);
}
