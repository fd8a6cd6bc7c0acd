/*
 * cj_images.h - the valid images of the bad-argument tests that build
 * their own (those outside the common shape of cj_body.h).
 */
#ifndef CJ_IMAGES_H
#define CJ_IMAGES_H

#include "tst.h"

/* Makes count images of nChannels, no alpha channel, the depth, "TEST" and
   channelSeq, the data order, top-left, alignment 8, 256 x 256, filled with
   0 (32f through vekAllocateImageFP): every header first, then the data.
   Without memory it releases what it made (flags 1 or 3), writes "\nNot
   enough memory for image header...\n" or "...data...\n" and returns 0. */
int cjMakeTestImages(VekImage** images, int count, int nChannels, int depth,
                     const char* channelSeq, int dataOrder);

/* Deallocates count images with the flags and clears the pointers. */
void cjReleaseTestImages(VekImage** images, int count, int flags);

#endif
