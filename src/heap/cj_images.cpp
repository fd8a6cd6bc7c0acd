/*
 * cj_images.cpp - the valid images of bad-argument tests (cj_images.h).
 */
#include "cj_images.h"

#define CJIMAGES_FLAGS (TW_RUN | TW_CON | TW_SUM)

void cjReleaseTestImages(VekImage** images, int count, int flags)
{
    for (int i = 0; i < count; i++) {
        vekDeallocate(images[i], flags);
        images[i] = NULL;
    }
}

int cjMakeTestImages(VekImage** images, int count, int nChannels, int depth,
                     const char* channelSeq, int dataOrder)
{
    for (int i = 0; i < count; i++) images[i] = NULL;
    for (int i = 0; i < count; i++) {
        images[i] = vekCreateImageHeader(nChannels, 0, depth, "TEST", channelSeq, dataOrder,
                                         VEK_ORIGIN_TL, VEK_ALIGN_QWORD, 256, 256, NULL, NULL,
                                         NULL, NULL);
        if (!images[i]) {
            cjReleaseTestImages(images, count, VEK_IMAGE_HEADER);
            tstWrite(CJIMAGES_FLAGS, "\nNot enough memory for image header...\n");
            return 0;
        }
    }
    for (int i = 0; i < count; i++) {
        if (depth == VEK_DEPTH_32F)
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
