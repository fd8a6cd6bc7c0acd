/*
 * cqacomp.h - the compare tests' own reference comparisons, open to our
 * unit tests.
 */
#ifndef CQACOMP_H
#define CQACOMP_H

#include "vek.h"

/* op 0 equal, 1 less, 2 greater.  Each fills the sources' processed region
   with random values from the suite's generator and writes the bits the
   library must produce into the expected image, at the result image's ROI
   positions; the scalar stands for the second source when that is NULL.
   1 when done, 0 for an op outside 0..2 (nothing touched), 3 when the
   combined mask could not be made (nothing touched). */
int tCompRef(VekImage* srcA, VekImage* srcB, VekImage* dst, VekImage* expected,
             int scalar, int op);
int tCompRefFP(VekImage* srcA, VekImage* srcB, VekImage* dst, VekImage* expected,
               float scalar, int op);
/* Equality within 0.01 whatever op (0..2) says. */
int tCompRefEps(VekImage* srcA, VekImage* srcB, VekImage* dst, VekImage* expected,
                float scalar, int op);

/* 0 when every compared bit of the two whole images agrees (only under the
   masks when either has one), else 1 + the position of the first differing
   bit (row x 8 x expected widthStep + column).  3 also when the temporary
   mask could not be made: tCompCheckNoMemory() then says so. */
int tCompCheck(VekImage* result, VekImage* expected);
int tCompCheckNoMemory(void);

#endif
