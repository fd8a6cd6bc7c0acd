/*
 * cj_images.cpp - the valid images of the bad-argument tests (cj_images.h).
 */
#include "cj_images.h"

#include <vector>

#define CJIMAGES_FLAGS (TW_RUN | TW_CON | TW_SUM)

void cjReleaseTestImages(VekImage** images, int count, int flags)
{
    for (int i = 0; i < count; i++) {
        vekDeallocate(images[i], flags);
        images[i] = NULL;
    }
}

int cjMakeImages(VekImage** images, int count, const CjImageLayout* layouts)
{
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
