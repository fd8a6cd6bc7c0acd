/*
 * cm_perfimg.cpp - timing images: a library image for the current layout
 * of a data set, with a ROI (the left part of an image 64 pixels wider), a
 * mask image of alternating bits, tiles served by the run's tile callback,
 * and, with a cache-line offset, its data moved to that distance past a
 * 32-byte boundary.
 */
#include "cm_perf.h"
#include "cm_misc.h"
#include "cm_tile.h"

#include <stdint.h>
#include <string.h>

static void perfimgRelease(VekImage* image)
{
    vekDeallocate(image, VEK_IMAGE_ALL);
}

/* The mask: one-channel 1u of the image's full (widened) size, every byte
   0xAA. */
static int perfimgAddMask(VekImage* image)
{
    VekImage* mask = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "", "", image->dataOrder,
                                          image->origin, image->align, image->width,
                                          image->height, NULL, NULL, NULL, NULL);
    if (!mask) return 0;
    vekAllocateImage(mask, 0, 0);
    if (!mask->imageData) {
        vekDeallocate(mask, VEK_IMAGE_ALL);
        return 0;
    }
    memset(mask->imageData, 0xAA, (size_t)mask->imageSize);
    image->maskROI = mask;
    return 1;
}

VekImage* tvekCreateTimingImage(const tvekTimingDataSet* ds)
{
    int offset = tvekTimingCacheLineOffset();
    /* In 64 bits: a layout whose widened width or added rows pass the int
       range has no image (the reads of the sizes refuse such layouts). */
    int64_t wide = (int64_t)ds->width + (ds->roi ? 64 : 0);
    int64_t tall = ds->height;
    int extraRows = 0;
    if (offset >= 0 && ds->tileWidth == 0) {
        int64_t bits = (int64_t)((unsigned)ds->depth & ~(unsigned)VEK_DEPTH_SIGN);
        if (bits > 0 && wide > 0) extraRows = (int)(512 / (bits * wide)) + 1;
        tall += extraRows;
    }
    if (wide > INT32_MAX || tall > INT32_MAX) return NULL;
    int w = (int)wide, h = (int)tall;

    char model[5] = {0}, seq[5] = {0};
    memcpy(model, ds->colorModel, 4);
    memcpy(seq, ds->channelSeq, 4);
    VekImage* image = vekCreateImageHeader(ds->nChannels, ds->alphaChannel, ds->depth, model,
                                           seq, ds->dataOrder, 0, ds->align, w, h, NULL, NULL,
                                           NULL, NULL);
    if (!image) return NULL;
    if (ds->depth == VEK_DEPTH_32F) vekAllocateImageFP(image, 1, 0.33f);
    else vekAllocateImage(image, 1, 52);
    if (!image->imageData) {
        perfimgRelease(image);
        return NULL;
    }
    if (ds->depth == VEK_DEPTH_1U) memset(image->imageData, 0xAA, (size_t)image->imageSize);
    if (ds->roi) {
        image->roi = vekCreateROI(0, 0, 0, ds->width, ds->height);
        if (!image->roi) {
            perfimgRelease(image);
            return NULL;
        }
    }
    if (ds->mask && !perfimgAddMask(image)) {
        perfimgRelease(image);
        return NULL;
    }
    if (ds->tileWidth != 0) {
        VekImage* tiled = tvekCreateTiledImage(image, tvekGetTileCallback(), ds->tileWidth,
                                               ds->tileHeight);
        perfimgRelease(image);
        return tiled;
    }
    if (extraRows > 0) {
        image->height -= extraRows;
        image->imageSize -= extraRows * image->widthStep;
        if (image->imageData) {
            uintptr_t p = (uintptr_t)image->imageData;
            p = (p + 31) & ~(uintptr_t)31;
            image->imageData = (char*)(p + (uintptr_t)offset);
        }
    }
    return image;
}
