/*
 * xchksep.h - the body that the two separable convolution cross-checks
 * (cjacsep2.cpp for integer kernels, cjacs2fp.cpp for float ones) share:
 * the day's seed, the border read, and the walk of kernel sizes 3 and 4
 * over each test's pairs of row and column kernels.
 */
#ifndef XCHKSEP_H
#define XCHKSEP_H

#include "xchkcase.h"

/* What one test hands in: its pairs (count, and the length of each),
   open (i, ctx) to make pair i's row, column and product kernels, close
   (ctx) to delete them, and the depths and case routine of its grid. */
typedef struct {
    int count;
    int (*length)(int i);
    void (*open)(int i, void* ctx);
    void (*close)(void* ctx);
    const XchkDepth* depths;
    int nDepths;
    int (*check)(const XchkCase* c, void* ctx);
} XchkSepPairs;

/* Seeds the generator with the day's seed, reads the border and, for
   kernel sizes 3 and 4 in turn, writes the size's heading and runs the
   case grid for each pair of that size. Ends with the test's result:
   TST_UNDEF when the border read gave nothing. */
int xchkSepBody(const XchkSepPairs* pairs, void* ctx);

#endif
