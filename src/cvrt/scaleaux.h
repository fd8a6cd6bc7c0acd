/*
 * scaleaux.h - helpers of the integer scaling test: the description of a
 * source and destination pair, and the reference of a depth pair over the
 * region two images have in common.
 */
#ifndef SCALEAUX_H
#define SCALEAUX_H

#include "vek.h"

#include <stdint.h>

/* Writes the layout, depth, tiling and ROI of src and dst (TW_RUN | TW_CON
   | TW_SUM), closed by a line of dashes. */
void scalePrintImages(VekImage* src, VekImage* dst);

/* The expected value of a source value x for one depth pair: linear forms
   give x * mul + add, shift forms ((x - ((x - c) >> a)) >> z) + b in 32-bit
   signed arithmetic. */
typedef struct {
    int shift;            /* 0 linear, 1 shift */
    int64_t mul, add;
    int32_t c, a, z, b;
} ScaleRule;

/* Writes rule(source element) into the destination element with the same
   processed channel i < channels, row j < height and column k < width,
   each image counted from its own ROI origin and first processed channel
   (the ROI's channel of interest, else channel 0). Sources are read
   unsigned for 8u and 16u, signed otherwise; the destination keeps the
   low 8, 16 or 32 bits. Nothing else is written. */
void scaleRefRule(const VekImage* src, VekImage* dst, int width, int height, int channels,
                  const ScaleRule* rule);

/* The two pairs into 32s from an 8-bit source. */
void scaleRef8uTo32s(const VekImage* src, VekImage* dst, int width, int height, int channels);
void scaleRef8sTo32s(const VekImage* src, VekImage* dst, int width, int height, int channels);

#endif
