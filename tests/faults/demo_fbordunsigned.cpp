// Fault: a vekFixedFilter that reads the border constants of an 8s source
// without their sign, so a constant of 200 stays 200 where 8s reads -56.
// It filters 16s copies of the images, whose source borders hold the
// constants' unsigned low bytes, and saturates the result back into the 8s
// destination. Tiled images and other depths get the library's own filter.
#include <dlfcn.h>
#include <stdint.h>

#include "vek.h"
#include "fault_choice.h"

// A 16s copy of the whole image, with the image's ROI and mask borrowed.
static VekImage* wide(const VekImage* image)
{
    VekImage* copy = vekCreateImageHeader(image->nChannels, image->alphaChannel, VEK_DEPTH_16S,
                                          image->colorModel, image->channelSeq,
                                          image->dataOrder, image->origin, image->align,
                                          image->width, image->height, NULL, NULL, NULL, NULL);
    if (!copy) return NULL;
    vekAllocateImage(copy, 0, 0);
    vekConvert(image, copy);
    copy->roi = image->roi;
    copy->maskROI = image->maskROI;
    return copy;
}

static void drop(VekImage* copy)
{
    if (!copy) return;
    copy->roi = NULL;
    copy->maskROI = NULL;
    vekDeallocate(copy, VEK_IMAGE_ALL);
}

extern "C" VEK_API int vekFixedFilter(const VekImage* srcImage, VekImage* dstImage, int filter)
{
    using Real = int (*)(const VekImage*, VekImage*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekFixedFilter");
    if (!faultChosen("demo_fbordunsigned")) return real(srcImage, dstImage, filter);
    if (!srcImage || !dstImage || srcImage->depth != VEK_DEPTH_8S
        || dstImage->depth != VEK_DEPTH_8S || srcImage->tileInfo || dstImage->tileInfo
        || !srcImage->imageData || !dstImage->imageData)
        return real(srcImage, dstImage, filter);
    VekImage* src = wide(srcImage);
    VekImage* dst = srcImage == dstImage ? src : wide(dstImage);
    int status = -1;
    if (src && dst) {
        for (int side = 0; side < 4; side++)
            vekSetBorderMode(src, srcImage->BorderMode[side], 1 << side,
                             (uint8_t)srcImage->BorderConst[side]);
        status = real(src, dst, filter);
        dst->roi = NULL;
        dst->maskROI = NULL;
        vekConvert(dst, dstImage);
    }
    if (dst != src) drop(dst);
    drop(src);
    return status;
}
