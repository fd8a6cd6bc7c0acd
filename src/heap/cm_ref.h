/*
 * cm_ref.h - the expected results of the arithmetic and logic functions,
 * and a resampling reference for decimation.
 *
 * Each reference writes its destination element by element where the ROIs
 * (channel of interest, or every channel but the alpha channel) and the
 * masks of all its images select, and leaves every other element as it
 * found it; hand it untiled images, the destination a copy of the one the
 * library gets, taken before the library call. Arithmetic runs in double
 * precision and saturates to the depth (32f does not saturate); logic and
 * shifts work on the elements as 32-bit integers and store the low bits.
 */
#ifndef CM_REF_H
#define CM_REF_H

#include "vek.h"

/* 1 without a mask; 0 for a mask that is not 1u, has no data, or does not
   reach (row, column); else the mask's bit there, most significant bit of
   a byte first. The mask's own ROI is not applied here. */
int tvekMaskBit(const VekImage* mask, int row, int column);
/* value limited to the depth's range; a NaN becomes the largest value;
   32f values are returned unchanged. */
double tvekSaturate(double value, int depth);

/* One source: clamped by the source's depth, stored by the destination's.
   A 1u source adds, subtracts and multiplies by value's lowest bit. */
void tvekRefAddS(const VekImage* src, VekImage* dst, int value);
/* flip 0: src - value; otherwise value - src. */
void tvekRefSubtractS(const VekImage* src, VekImage* dst, int value, int flip);
void tvekRefMultiplyS(const VekImage* src, VekImage* dst, int value);
/* 32f sources only; any other source leaves the destination untouched. */
void tvekRefAddSFP(const VekImage* src, VekImage* dst, float value);
void tvekRefSubtractSFP(const VekImage* src, VekImage* dst, float value, int flip);
void tvekRefMultiplySFP(const VekImage* src, VekImage* dst, float value);
void tvekRefAbs(const VekImage* src, VekImage* dst);
void tvekRefNot(const VekImage* src, VekImage* dst);
/* 32 and more shift everything out. */
void tvekRefLShiftS(const VekImage* src, VekImage* dst, unsigned shift);
/* Arithmetic for a signed destination depth, logical otherwise. */
void tvekRefRShiftS(const VekImage* src, VekImage* dst, unsigned shift);
void tvekRefSquare(const VekImage* src, VekImage* dst);
void tvekRefAndS(const VekImage* src, VekImage* dst, int value);
void tvekRefOrS(const VekImage* src, VekImage* dst, int value);
void tvekRefXorS(const VekImage* src, VekImage* dst, int value);

/* Two sources: clamped and stored by the destination's depth. */
void tvekRefAdd(const VekImage* srcA, const VekImage* srcB, VekImage* dst);
void tvekRefSubtract(const VekImage* srcA, const VekImage* srcB, VekImage* dst);
void tvekRefMultiply(const VekImage* srcA, const VekImage* srcB, VekImage* dst);
void tvekRefAnd(const VekImage* srcA, const VekImage* srcB, VekImage* dst);
void tvekRefOr(const VekImage* srcA, const VekImage* srcB, VekImage* dst);
void tvekRefXor(const VekImage* srcA, const VekImage* srcB, VekImage* dst);

/* The destination's ROI (every channel, the alpha channel included)
   resampled from the source's by xDst/xSrc and yDst/ySrc; interpolate 0
   nearest, 1 linear, 2 cubic, 3 super-sampling. Integer results are the
   sample + 0.5 truncated toward zero. A source too small for the
   neighbourhood of its mode (2x2 linear, 4x4 cubic) repeats its edge
   elements. */
void tvekRefResize(const VekImage* src, VekImage* dst, int xDst, int xSrc,
                   int yDst, int ySrc, int interpolate);

#endif
