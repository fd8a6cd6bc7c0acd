/*
 * tplimage.h - work images made after a template: the same layout as a
 * given image, or as nothing, with a few properties changed by a flag word.
 * The transform tests make their 32f work images with 0x40007: depth 32f,
 * no ROI, everything else from the template.
 */
#ifndef TPLIMAGE_H
#define TPLIMAGE_H

#include "vek.h"

/* tplImageFlags, the flag word of tplCreateImage. Fields a flag leaves open
   come from the template, or from the defaults without one. */
#define TPL_DEPTH_MASK   0x000F   /* 1 1u, 2 8u, 3 8s, 4 16u, 5 16s, 6 32s,
                                     7 32f; else the template's, or 8u */
#define TPL_COLOR_MASK   0x01F0   /* a code of tplColorCodes; else the
                                     template's channels and names, or 3
                                     channels "RGB"/"RGB" */
#define TPL_ALIGN_MASK   0x1E00   /* 0x200 4, 0x400 8, 0x600 16, 0x800 32;
                                     else the template's, or 32 */
#define TPL_PIXEL_ORDER  0x2000   /* wins over plane order */
#define TPL_PLANE_ORDER  0x4000   /* without either: the template's, or pixel */
#define TPL_ORIGIN_TL    0x8000   /* wins over bottom-left */
#define TPL_ORIGIN_BL    0x10000  /* without either: the template's, or top-left */
#define TPL_ADD_ALPHA    0x20000  /* one more channel, the last, is alpha */
#define TPL_NO_ROI       0x40000
#define TPL_NEW_ROI      0x80000  /* a ROI of its own like the template's;
                                     wins over TPL_NO_ROI */
#define TPL_HEADER_ONLY  0x100000 /* no data */

typedef int tplImageFlags;

/* tplColorCodes: 0x10 1 channel "GRAY"/"G"; 0x20 3 "RGB"/"BGR"; 0x30 3
   "RGB"/"RGB"; 0x40 "HSV"; 0x50 "HLS"; 0x60 "XYZ"; 0x70 "YUV"; 0x80 "YCr";
   0x90 "YCC" (those with the same name for both). */

/* A new image of width x height, or NULL when the library rejects the
   template's header, width or height is below 1, or a ROI, the header or
   the data cannot be had. Data is allocated unfilled unless
   TPL_HEADER_ONLY. Without TPL_NO_ROI the new image gets a ROI record of
   its own with the template's five fields (TPL_NEW_ROI without a template,
   or with one that has no ROI, covers the whole new image), so the two
   images are freed independently. */
VekImage* tplCreateImage(const VekImage* tpl, int width, int height, tplImageFlags flags);

int tplDepth(const VekImage* tpl, tplImageFlags flags);
int tplDataOrder(const VekImage* tpl, tplImageFlags flags);
int tplOrigin(const VekImage* tpl, tplImageFlags flags);
int tplAlign(const VekImage* tpl, tplImageFlags flags);

/* nChannels, alphaChannel and the two 4-character names. With
   TPL_ADD_ALPHA, unless the template already has an alpha channel, the
   channel count grows by one, alphaChannel becomes the last channel, a
   "GRAY" name becomes "G" and both names get an "A" appended ("GA"/"GA",
   "RGBA"/"BGRA"). Without it alphaChannel is 0. */
void tplColorFormat(const VekImage* tpl, tplImageFlags flags, int* nChannels,
                    int* alphaChannel, char* colorModel, char* channelSeq);

/* The four characters of a name field as one int. */
int tplNameAsInt(const char* name);
/* Up to four characters of name into the field, the rest zero. */
void tplCopyName(char* field, const char* name);
/* All four characters of a field. */
void tplCopyNameInt(char* field, const char* name);
/* Appends "A" to a field of fewer than four characters. */
void tplAppendAlpha(char* name);

#endif
