/*
 * remapkit.h - small image routines of the geometry reference tests that
 * other test files share: a random number in a range, freeing a test image
 * whole, and the size two images have in common under their ROIs.
 */
#ifndef REMAPKIT_H
#define REMAPKIT_H

#include "vek.h"

/* high when low >= high; otherwise the suite generator's number modulo
   high, drawn again until it is low or more: a value in [low, high). The
   same draws as fltRandomInRange. */
int randomInRange(int low, int high);

/* vekDeallocate(image, VEK_IMAGE_ALL): header, data, ROI, tile info and
   mask. Nothing for NULL; the caller's pointer is left as it was. */
void deallocateImage(VekImage* image);

/* Each image's extent is its whole size, or with a ROI the ROI cut at the
   image's right and bottom edges (min(roi width, width - xOffset), likewise
   the height). *width and *height receive the smaller of the two extents.
   Returns 1. */
int commonRoiSize(const VekImage* a, const VekImage* b, int* width, int* height);

#endif
