/*
 * cm_conv.h - converting a test image in place to another depth, data
 * order or alignment, with the library or with the suite's own element
 * casts.
 *
 * The in-place conversions replace the image: on success the caller's
 * pointer holds the converted image, on failure the image is deleted and
 * the pointer cleared (the failure is reported through tvekError, so the
 * test fails). Never use the old image after one of them.
 */
#ifndef CM_CONV_H
#define CM_CONV_H

#include "vek.h"

/* Layout, then depth, then the border modes applied again. 1, or 0 with
   *image deleted and NULL; an image without pixel data (a tiled one) is
   refused. */
int tvekConvertImage(VekImage** image, int depth, int dataOrder, int align, int useLibrary);
/* One step of tvekConvertImage each. */
int tvekConvertLayout(VekImage** image, int dataOrder, int align);
int tvekConvertDepth(VekImage** image, int depth, int useLibrary);

/* Converts the whole data of src into dst (same size): with the library
   (vekScaleFP between 32f and an integer depth over the integer depth's
   range, vekBitonalToGray from 1u, vekConvert otherwise) or by the casts
   below. 1, or 0 when a library call failed (reported). */
int tvekConvert(const VekImage* src, VekImage* dst, int useLibrary);

/* Element casts: each converts and gives 1 when it handles the pair of
   depths, else 0. Integers are stored without saturation (the low bits
   remain); a 32f element is read as value + 0.5 truncated toward zero.
   The bit casts take one channel. */
int tvekConvertByCast(const VekImage* src, VekImage* dst);
/* The lowest bit of each element. */
int tvekConvertToBit(const VekImage* src, VekImage* dst);
/* 0.0 and 1.0. */
int tvekConvertBitToFloat(const VekImage* src, VekImage* dst);
/* 1 where the element + 0.5 is 1 or more. */
int tvekConvertFloatToBit(const VekImage* src, VekImage* dst);
/* Only when exactly one side is 32f. */
int tvekConvertFloat(const VekImage* src, VekImage* dst);

/* Applies the image's four border modes and constants again with
   vekSetBorderMode, side by side. */
void tvekResetBorders(VekImage* image);
/* An int as an element of the depth holds it: 1u its lowest bit, 8u and
   16u their low bits without sign, 8s and 16s with sign, 32s and 32f the
   int itself. libvek keeps a border constant or a logic value as it was
   given and takes this part of it at each image's own depth, so two images
   of different depths agree only on values given this way. */
int tvekIntAtDepth(int value, int depth);

#endif
