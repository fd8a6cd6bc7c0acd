/*
 * cm_lut.h - look-up tables for the library's contrast stretch and
 * histogram functions: one VekLUT per channel in an array closed by NULL.
 *
 * The keys rise; the last key closes the last interval, so value and
 * factor entries 0 to num - 2 belong to the intervals between two keys.
 * The arrays start at 0, so the last value and factor entries are 0 until
 * a caller sets them. A set belongs to the caller, who frees it with
 * tvekDeleteLuts.
 */
#ifndef CM_LUT_H
#define CM_LUT_H

#include "vek.h"

/* The record, VekLUT, is the library's (vek.h). */

/* Curves of tvekCreateLuts. */
#define TVEK_LUT_LINEAR    0
#define TVEK_LUT_SINE      1
#define TVEK_LUT_COSINE    2
#define TVEK_LUT_S         3
#define TVEK_LUT_INVERSE_S 4

/* nChannels tables of num keys, values and factors (all 0), or NULL when
   memory ran out (what was made is freed). */
VekLUT** tvekAllocLuts(int nChannels, int num);
/* One table per channel of the image: num keys spread evenly from 0 to the
   depth's largest value + 1 (num 0 or above that count + 1 takes one key
   per value, below 2 takes 2), the values of the curve (any unknown curve
   is the sine), factors 0. For 32s, whose largest value + 1 is no int, the
   last key is the largest int. NULL for an absent image or without
   memory. */
VekLUT** tvekCreateLuts(const VekImage* image, int num, int interpolateType, int curve);
/* Frees a set (NULL allowed); returns NULL. */
VekLUT** tvekDeleteLuts(VekLUT** luts);
void tvekSetLutsInterpolation(VekLUT** luts, int interpolateType);
/* value[i] += value[i - 1] from i = 1 to the last entry, in every table. */
void tvekAccumulateLutValues(VekLUT** luts);

/* The curves at the key x for the depth's largest value m, truncated. */
int tvekLutCurveLinear(int x, int m);
int tvekLutCurveSine(int x, int m);
int tvekLutCurveCosine(int x, int m);
int tvekLutCurveS(int x, int m);
int tvekLutCurveInverseS(int x, int m);

#endif
