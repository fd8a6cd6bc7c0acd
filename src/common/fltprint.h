/*
 * fltprint.h - what a failing filter test prints about its images and
 * kernels. Every line goes through tstWrite to the console and the result
 * message (TW_RUN | TW_CON | TW_SUM).
 */
#ifndef FLTPRINT_H
#define FLTPRINT_H

#include "vek.h"

/* Size, data order, channel of interest and ROI of both images, the
   source's border modes and constants, and each image's mask with its ROI
   ("dst hasn't maskRoi" when the destination has none). */
void fltPrintImages(const VekImage* src, const VekImage* dst);

/* "Values=", the kernel's rows as read back by vekGetConvKernel (" %d" a
   value, a line a row), then "anchorX=%d anchorY=%d nShiftR=%d (%d
   kernels)". The values are read into a block of the printer's own, which
   is the only block it frees, so a library that hands back the kernel's
   own array instead leaves the kernel intact. */
void fltPrintKernel(const VekConvKernel* kernel, int nKernels);
/* The same for a float kernel: "ValuesFP=", " %g" a value, and "anchorX=%d
   anchorY=%d (%d kernels)". */
void fltPrintKernelFP(const VekConvKernelFP* kernel, int nKernels);

#endif
