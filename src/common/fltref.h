/*
 * fltref.h - the filter tests' reference filters and test fill, one
 * function per depth (1U, 8U, 8S, 16U, 16S, 32S, 32F).
 *
 * The references work over the common area of the source and the
 * destination (fltCommonArea): positions (r, s) count from each image's ROI
 * origin, channel c of the source feeds channel c of the destination, and
 * where either image has a mask only the positions the combined mask
 * (fltCombineMasks) selects are written; every other destination value
 * keeps what it held. The source is read only through fltGetPixelBorderD,
 * so its border modes decide every value outside it; give a source whose
 * ROI, if any, begins at the image origin.
 *
 * Each product of a pixel value and a kernel value is taken exactly for the
 * integer depths and as a float product for 32F, and summed in double
 * precision. Results are stored saturated to the depth's range and
 * truncated toward zero; 32F stores the float unclamped; 1U sets the bit
 * when the result is at least 1 (convolution) or 0.5 (scaled filter) and
 * clears it otherwise.
 *
 * Images that are not compatible, a kernel count of 0 or a combined mask
 * that cannot be made leave the destination untouched; nothing is printed.
 */
#ifndef FLTREF_H
#define FLTREF_H

#include "vek.h"

/* For each position and kernel the sum over kernel rows i and columns j of
   source (r + i - anchorY, s + j - anchorX) x value (i, j); for the integer
   kernels the sum is truncated toward zero and shifted right arithmetically
   by the kernel's nShiftR. The second kernel is read when nKernels is 2 or
   more (else its sum is 0). combineMethod: 0 (sum) sum1 + sum2, 1 (sum of
   squares) sum1^2 + sum2^2, 2 (root of the sum of squares) the square
   root of that, 3 (max) and 4 (min) the larger or smaller of two kernels'
   sums (sum1 with one kernel), any other value sum1. */
void fltConvolveRef1U(const VekImage* src, VekImage* dst, VekConvKernel* const* kernels,
                      int nKernels, int combineMethod);
void fltConvolveRef8U(const VekImage* src, VekImage* dst, VekConvKernel* const* kernels,
                      int nKernels, int combineMethod);
void fltConvolveRef8S(const VekImage* src, VekImage* dst, VekConvKernel* const* kernels,
                      int nKernels, int combineMethod);
void fltConvolveRef16U(const VekImage* src, VekImage* dst, VekConvKernel* const* kernels,
                       int nKernels, int combineMethod);
void fltConvolveRef16S(const VekImage* src, VekImage* dst, VekConvKernel* const* kernels,
                       int nKernels, int combineMethod);
void fltConvolveRef32S(const VekImage* src, VekImage* dst, VekConvKernel* const* kernels,
                       int nKernels, int combineMethod);
void fltConvolveRef32F(const VekImage* src, VekImage* dst, VekConvKernelFP* const* kernels,
                       int nKernels, int combineMethod);

/* One kernel placed with its anchor mirrored: the sum over the kernel of
   source (r + i - (nRows - 1 - anchorY), s + j - (nCols - 1 - anchorX)) x
   value (i, j), without shift, times scale. The reference of the blur (an
   all-ones kernel, scale 1 / (nCols x nRows)) and of the fixed filters.
   The 32F member weights float pixels with the integer kernel values. */
void fltScaledFilterRef1U(const VekImage* src, VekImage* dst, const VekConvKernel* kernel,
                          double scale);
void fltScaledFilterRef8U(const VekImage* src, VekImage* dst, const VekConvKernel* kernel,
                          double scale);
void fltScaledFilterRef8S(const VekImage* src, VekImage* dst, const VekConvKernel* kernel,
                          double scale);
void fltScaledFilterRef16U(const VekImage* src, VekImage* dst, const VekConvKernel* kernel,
                           double scale);
void fltScaledFilterRef16S(const VekImage* src, VekImage* dst, const VekConvKernel* kernel,
                           double scale);
void fltScaledFilterRef32S(const VekImage* src, VekImage* dst, const VekConvKernel* kernel,
                           double scale);
void fltScaledFilterRef32F(const VekImage* src, VekImage* dst, const VekConvKernel* kernel,
                           double scale);

/* Fills the ROI (cut at the image's edges; the whole image without one) in
   its channel of interest, or in every channel, channel by channel, row by
   row, column by column: the integer depths with (row + col) AND 3 counted
   from the ROI origin; 32F with one draw / 32767 per value; 1U ORs in bit
   7 of one draw modulo 256 per value, so a set bit stays set. */
void fltFillTest1U(VekImage* image);
void fltFillTest8U(VekImage* image);
void fltFillTest8S(VekImage* image);
void fltFillTest16U(VekImage* image);
void fltFillTest16S(VekImage* image);
void fltFillTest32S(VekImage* image);
void fltFillTest32F(VekImage* image);

#endif
