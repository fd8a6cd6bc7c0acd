/*
 * cm_kernel.h - convolution kernels of the library built from kernel
 * definitions.
 *
 * A definition holds one part per kernel, the parts separated by slashes:
 * "nk=2:r=3,c=3/r=5,c=5,filter=gaussian" is a 3 x 3 and a 5 x 5 Gaussian
 * kernel, "c=5,r=1/r=5,c=1" the row and column kernels of a separable
 * convolution. The words of a part, separated by blanks, commas,
 * semicolons, colons, equals signs and slashes (and a small x after a
 * digit, so "n=5x3" is 5 columns and 3 rows):
 *   n C R         ncols C | ncols nrows C R       c C, nc C      r R, nr... R
 *   a X Y         anchorx X | anchorx anchory X Y ax X           ay Y, anchory Y
 *   nsh S, nshiftr S (-32..32; negative: worked out from the values' sum)
 *   v ..., values ... (nCols x nRows numbers row by row, a short list
 *                      repeating its last number)
 *   filter NAME, or NAME alone: gaussian, laplacian, prewitt_h, prewitt_v
 *   char (8-bit values), nk N and name TEXT (both read elsewhere)
 * A part without values takes the named filter's values; a part with
 * neither values nor a filter takes a zero-sum Laplacian-like kernel (a
 * 1 x 1 part the single value 1).
 *
 * The arrays the creators return belong to the caller, who frees them with
 * the matching tvekDeleteConvKernels*. Errors are reported through
 * tvekError (-115 for a bad word, -104 and -103 when memory or the library
 * fails) and give NULL; an array whose later kernel failed holds NULL in
 * its place, so callers check the entries.
 */
#ifndef CM_KERNEL_H
#define CM_KERNEL_H

#include "vek.h"

/* Filter indexes of the named kernels; any other name is TVEK_FILTER_NONE. */
#define TVEK_FILTER_NONE      (-1)
#define TVEK_FILTER_GAUSSIAN  0
#define TVEK_FILTER_LAPLACIAN 1
#define TVEK_FILTER_PREWITT_H 2
#define TVEK_FILTER_PREWITT_V 3

/* For "vekConvolve2D" as many kernels as the definition's "nk" gives (0 or
   less is reported), for any other function two: the row kernel, then the
   column kernel. A missing part copies the first kernel. *nKernels gets
   the count. */
VekConvKernel** tvekCreateConvKernel(const char* funcName, const char* definition,
                                     int* nKernels);
/* The same for floating-point kernels ("vekConvolve2DFP" reads "nk"). The
   values are divided by 2 to the power of the shift, or by their sum when
   the shift is negative, so a named Gaussian sums to about 1. */
VekConvKernelFP** tvekCreateConvKernelFP(const char* funcName, const char* definition,
                                         int* nKernels);
void tvekDeleteConvKernels(VekConvKernel** kernels, int nKernels);
void tvekDeleteConvKernelsFP(VekConvKernelFP** kernels, int nKernels);

/* One kernel from one part. */
VekConvKernel* createConvKernel(const char* part);
VekConvKernelFP* createConvKernelFP(const char* part);
/* The nCols x nRows values of one part (tstmAlloc; the caller frees them
   with tstFree) and its size, anchor and shift; eightBit may be NULL, and
   "char" then counts for nothing. */
float* createConvParms(const char* part, int* nRows, int* nCols, int* anchorX,
                       int* anchorY, int* nShiftR, int* eightBit);
/* The size and anchor of one part as createConvParms reads them, without
   making its values (nothing is allocated, whatever the size): 1, or 0
   with the word it cannot read (or "values before the size") in badWord,
   and nothing reported. */
int tvekKernelPartShape(const char* part, int* nCols, int* nRows, int* anchorX, int* anchorY,
                        char* badWord, int badWordSize);
VekConvKernel* copyConvKernel(const VekConvKernel* kernel);
VekConvKernelFP* copyConvKernelFP(const VekConvKernelFP* kernel);

/* The number after the last "nk" or "nkernels", 0 when there is none. */
int tvekKernelCount(const char* definition);
/* A temporary string of 128 characters holding the text after the last
   "name" (blanks included), or empty. */
char* tvekKernelName(const char* definition);
/* The syntax of a kernel definition, for the parameter prompts. */
const char* tvekKernelDefHelp(void);

int tvekNamedKernelIndex(const char* name);
/* The values of a named kernel; *shift gets the Gaussian's shift, else 0.
   TVEK_FILTER_NONE gives the Laplacian-like kernel too. */
void tvekNamedKernelValues(int filter, int nCols, int nRows, float* values,
                           int* shift);
/* *half = n / 2; *other = *half for odd n, *half - 1 for even n. */
void tvekKernelCentre(int n, int* half, int* other);
/* 1 when every character is a blank, '+', '-' or a digit. */
int tvekIsNumber(const char* word);

#endif
