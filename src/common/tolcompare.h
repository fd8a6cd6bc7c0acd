/*
 * tolcompare.h - value-by-value comparison of two images within a
 * tolerance, with the position of the first difference, as the conversion,
 * filter cross-check and morphology tests use it.
 */
#ifndef TOLCOMPARE_H
#define TOLCOMPARE_H

#include "vek.h"

/* Where compareImagesTolerance found the first value outside tolerance:
   column, row and channel, each counted from 1. Callers print it as
   "\nFAIL: w=%d h=%d x=%d y=%d c=%d\n" after the image's width and
   height. */
typedef struct {
    int x;
    int y;
    int c;
} diffPosition;

/* Comparison modes; any other mode accepts every integer value. 32f is
   always compared with fpTol, whatever the mode. */
#define TOL_MODE_ABSOLUTE 0
#define TOL_MODE_RELATIVE 1

/* 1 when every compared value of a and b matches, else 0 with out filled at
   the first value that does not (out is untouched on a match).
   The area: when both images have a ROI, a's ROI width and height from
   each image's own ROI offset; otherwise both whole from their origins
   with a's width and height. A ROI is cut at the image's edges. Every
   channel is compared (a's nChannels), value by value in memory order in
   pixel order and for 1u, plane by plane in plane order.
   Per depth of a: the integer depths in mode 0 differ when |va - vb| >
   intTol, in mode 1 when |va - vb| / range > relTol (range 255 for 8-bit,
   65535 for 16-bit, 4294967295 for 32s), the difference taken exactly with
   the depth's sign; 32f differs when compareFloatRelative says so; 1u bits
   must be equal; an unknown depth gives 1 at once.
   Position: y is the row within the area; in pixel order x is the pixel
   and c the channel of the value within its row, in plane order x is the
   value and c its plane; for 1u x counts from a's left edge (the area's
   offset included) and c is 1.
   When b is not laid out like a (another depth, data order or channel
   count) or holds less width or height from its start, the result is 0
   and out names the first value b lacks ((1, 1, 1) for another layout). */
int compareImagesTolerance(const VekImage* a, const VekImage* b, int intTol, double relTol,
                           float fpTol, int mode, diffPosition* out);

/* 1 when the two floats differ, 0 when they match. Their signs play no
   part (5 and -5 match). With d = ||a| - |b||: a match when d < 2^-23;
   otherwise, when either magnitude is below 1, a difference when d >= tol;
   else when d / |a| >= tol. Equal values match (infinities too); a NaN
   differs. */
int compareFloatRelative(float a, float b, float tol);

#endif
