/*
 * cj_images.h - the valid images of the bad-argument tests: those of the
 * common body (cj_body.h) and of the tests that build their own.
 */
#ifndef CJ_IMAGES_H
#define CJ_IMAGES_H

#include "tst.h"

/* One image's layout: no tiles, top-left, alignment 8, 256 x 256. */
typedef struct CjImageLayout {
    int nChannels;
    int alphaChannel;
    int depth;
    const char* colorModel;
    const char* channelSeq;
    int dataOrder;
} CjImageLayout;

/* Makes count images of the layouts, filled with 0 (32f through
   vekAllocateImageFP): every header first, then the data. Without memory
   it releases what it made (flags 1 or 3), writes "\nNot enough memory for
   image header...\n" or "...data...\n" and returns 0. */
int cjMakeImages(VekImage** images, int count, const CjImageLayout* layouts);

/* cjMakeImages with count images of one layout: nChannels, no alpha
   channel, the depth, "TEST" and channelSeq, the data order. */
int cjMakeTestImages(VekImage** images, int count, int nChannels, int depth,
                     const char* channelSeq, int dataOrder);

/* Sets the image's data order. A switch between pixel and plane order also
   lays widthStep and imageSize out for the new order, so that a case whose
   images disagree in order differs from a valid pair in the order alone
   and not in sizes too small for the new layout, which a library refuses
   whether or not it compares orders. A layout that needs more bytes than
   the image holds gets new data, filled with 0, from the library. Any
   other value goes into the field as it is. */
void cjSetDataOrder(VekImage* image, int order);

/* Deallocates count images with the flags and clears the pointers. */
void cjReleaseTestImages(VekImage** images, int count, int flags);

#endif
