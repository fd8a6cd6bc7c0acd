/*
 * statdesc.h - a few lines that tell what a statistics, conversion or
 * wavelet test is working on (layout, depth, size, ROI, tiles, mask), the
 * area two images have in common under their ROIs and masks, and the
 * combined mask of two images.
 *
 * The descriptions write with TW_RUN | TW_CON | TW_LST and expect valid
 * images.
 */
#ifndef STATDESC_H
#define STATDESC_H

#include "vek.h"

/* Describes src and, when dst is not NULL, dst, between frame lines. */
void statPrintImages(VekImage* src, VekImage* dst);
/* Describes a template image, without frame lines. */
void statPrintTemplate(VekImage* tpl);

/* Writes *width and *height always: the smallest working area of a, b and
   their masks (a ROI cut where it runs past its image). 1 with *channels
   when both images work on the same number of channels (1 with a channel
   of interest, else nChannels less the alpha channel), else 0 with
   *channels untouched. */
int statCommonArea(VekImage* a, VekImage* b, int* width, int* height, int* channels);

/* *step = the row length in elements (widthStep over the element size);
   left unchanged for 1u and unknown depths. Returns 1. */
int statWidthStepElems(VekImage* image, int* step);

/* A new one-channel 1u mask of *width x *height: the AND of both images'
   masks, or a copy of the one present. NULL when neither has a mask or the
   image cannot be made. The caller frees it (vekDeallocate, all parts). */
VekImage* statCombineMasks(VekImage* a, VekImage* b, int* width, int* height);

#endif
