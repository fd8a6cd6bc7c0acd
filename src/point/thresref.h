/*
 * thresref.h - the threshold test's own reference threshold and its fill
 * of an image with random values over the whole range of its depth.
 */
#ifndef THRESREF_H
#define THRESREF_H

#include "vek.h"

/* dst's values over the common extent of the two ROIs become the depth's
   maximum where src's value (8u and 16u widened without sign) is at least
   threshold, else its minimum. The extent is the smaller ROI row length
   and row count that getRoiGeometry gives, each image from its own ROI
   origin; the channels are the channel of interest alone or all of them,
   and in pixel order a channel of interest is reached by stepping both
   images by the source's nChannels. Nothing is written when an image or
   its data is absent, the depths differ, the depth is 1u or 32f, either
   ROI cannot be placed, or the two channel counts differ. */
void thresholdReference(const VekImage* src, VekImage* dst, int threshold);

/* Every value of the whole image, ROI ignored, from one draw r of the
   suite's generator each, channel by channel, row by row, column by
   column: 8u r / 32767 x 255, 16u r / 32767 x 65535, 8s, 16s and 32s
   (2r / 32767 - 1) times the depth's maximum, truncated; 1u (plane order
   only) ORs r & 1 into the bit. 1 when filled, 0 for an absent image or
   data, 32f or 1u in pixel order. */
int fillImageFullRange(VekImage* image);

/* The threshold of percent p of the depth's span: 2 x trunc(p / 100 x
   2^(bits - 1)) - bias - 1 in 32-bit arithmetic that wraps, bias the
   signed depth's maximum (0 for unsigned depths). */
int thresholdFromPercent(int depth, int percent);

#endif
