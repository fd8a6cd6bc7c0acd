/*
 * fltrandom.h - random draws of the filter tests from the suite's
 * generator: numbers in a range for their geometries, and a random
 * quarter-disc mask.
 */
#ifndef FLTRANDOM_H
#define FLTRANDOM_H

#include "vek.h"

/* b when a >= b. Otherwise a value from a up to but not including b: the
   generator's number modulo b, drawn again until it is a or more. When no
   draw can reach the range (b <= 0, or a above the generator's largest
   number) a is given without drawing. */
int fltRandomInRange(int a, int b);

/* Over the mask's ROI (cut at the mask's edges), or the whole mask: each
   bit at (row i, column j) from the ROI origin with i x i + j x j < c x c,
   c = min(width, height) / 2, takes the parity of one draw (set when odd);
   every other bit of the region is cleared without drawing. Bits outside
   the ROI are not touched. The mask is a 1u image. */
void fltRandomDiscMask(VekImage* mask);

#endif
