/*
 * cj_images.cpp - the valid images of the bad-argument tests (cj_images.h).
 */
#include "cj_images.h"

#include <stdint.h>

#include <vector>

#define CJIMAGES_FLAGS (TW_RUN | TW_CON | TW_SUM)

void cjReleaseTestImages(VekImage** images, int count, int flags)
{
    // Clearing each pointer keeps a released image from being reached through the array.
    for (int i = 0; i < count; i++) {
        vekDeallocate(images[i], flags);
        images[i] = NULL;
    }
}

static int cjIsOrder(int order)
{
    return order == VEK_DATA_ORDER_PIXEL || order == VEK_DATA_ORDER_PLANE;
}

void cjSetDataOrder(VekImage* image, int order)
{
    const int was = image->dataOrder;
    image->dataOrder = order;
    // Only a real switch between the two orders on an image with usable sizes is laid out again.
    // Otherwise the new value just stays in the field, which lets a case set an invalid order.
    if (was == order || !cjIsOrder(was) || !cjIsOrder(order) || image->align <= 0
        || image->nChannels <= 0 || image->width <= 0 || image->height <= 0)
        return;
    const int pixel = order == VEK_DATA_ORDER_PIXEL;
    // Bits in one line, without the sign flag of the depth. Pixel order holds all channels in a
    // line: 256 pixels of 8 bits and 3 channels give 6144 bits, against 2048 in plane order.
    const int64_t bits = (int64_t)image->width * (image->depth & ~VEK_DEPTH_SIGN)
                         * (pixel ? image->nChannels : 1);
    const int64_t unit = 8 * (int64_t)image->align;
    // Rounds up to whole alignment units: with alignment 8, 6000 bits become 94 units of 64 bits,
    // or 752 bytes.
    const int64_t step = (bits + unit - 1) / unit * image->align;
    const int64_t size = step * image->height * (pixel ? 1 : image->nChannels);
    // Usually the old buffer is enough. At width 250, though, three 8-bit planes need 3 * 256 =
    // 768 bytes per row against 752 in pixel order, so new data is made.
    if (size <= image->imageSize) {
        image->widthStep = (int)step;
        image->imageSize = (int)size;
        return;
    }
    /* The library lays the new data out itself; the case's status is its
       own to clear. */
    const int status = vekGetErrStatus();
    vekDeallocate(image, VEK_IMAGE_DATA);
    if (image->depth == VEK_DEPTH_32F)
        vekAllocateImageFP(image, 1, 0.0f);
    else
        vekAllocateImage(image, 1, 0);
    // Undoes any status change made by the reallocation.
    vekSetErrStatus(status);
}

int cjMakeImages(VekImage** images, int count, const CjImageLayout* layouts)
{
    // Clears the whole array first, so a failure halfway releases no uninitialised pointers.
    for (int i = 0; i < count; i++) images[i] = NULL;
    for (int i = 0; i < count; i++) {
        const CjImageLayout* l = &layouts[i];
        images[i] = vekCreateImageHeader(l->nChannels, l->alphaChannel, l->depth, l->colorModel,
                                         l->channelSeq, l->dataOrder, VEK_ORIGIN_TL,
                                         VEK_ALIGN_QWORD, 256, 256, NULL, NULL, NULL, NULL);
        if (!images[i]) {
            cjReleaseTestImages(images, count, VEK_IMAGE_HEADER);
            tstWrite(CJIMAGES_FLAGS, "\nNot enough memory for image header...\n");
            return 0;
        }
    }
    // Starts only once every header exists, which is why a header failure releases headers alone.
    for (int i = 0; i < count; i++) {
        if (images[i]->depth == VEK_DEPTH_32F)
            vekAllocateImageFP(images[i], 1, 0.0f);
        else
            vekAllocateImage(images[i], 1, 0);
        if (!images[i]->imageData) {
            cjReleaseTestImages(images, count, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
            tstWrite(CJIMAGES_FLAGS, "\nNot enough memory for image data...\n");
            return 0;
        }
    }
    return 1;
}

int cjMakeTestImages(VekImage** images, int count, int nChannels, int depth,
                     const char* channelSeq, int dataOrder)
{
    std::vector<CjImageLayout> layouts(
        count, CjImageLayout{nChannels, 0, depth, "TEST", channelSeq, dataOrder});
    return cjMakeImages(images, count, layouts.data());
}
