/*
 * cnvparms.h - what the integer and the floating-point 2-D convolution
 * tests share besides the case driver: their parameters, the drawn
 * kernel and the drawn geometry. Each test keeps its own CnvSettings.
 */
#ifndef CNVPARMS_H
#define CNVPARMS_H

#include <stdint.h>

#include "cnvdrive.h"

typedef struct {
    int widthL, widthH, heightL, heightH;
    int sizeKernL, sizeKernH;
    int bigAnchorX, bigAnchorY;
    int ampL, ampH;
    int roiOff;
    int dstWidthH, dstHeightH;
    CnvParams run;
    int seed;   /* the module's seed: 0 until a depth test ran */
} CnvSettings;

/* The drawn kernel: sizes, anchor and up to 32 x 32 values. */
typedef struct {
    int nCols, nRows, anchorX, anchorY;
    int values[32 * 32];
    int64_t sum;   /* up to 1024 values of any int */
} CnvDrawn;

/* Reads the parameters in their order (the depth-test ones only with
   depthTest); fp selects the floating-point test's "&WasTime" help and
   line; tableSize is the kernel table's row count. 0 when a read gave 0
   (the body returns 2). */
int cnvReadParams(CnvSettings* s, int depthTest, int fp, int tableSize);

/* Seeds with the module's seed and draws the kernel. */
void cnvDrawKernel(const CnvSettings* s, CnvDrawn* k);

/* Draws the geometry from the parameters cnvReadParams read: sides of 2 or
   more and ROIs of a pixel or more. */
void cnvDrawGeometry(const CnvSettings* s, FltGeometry* g);

/* "different %s: it is %d  instead of %d\n" when they differ; 1 when
   equal. */
int checkKernelValue(int given, int readBack, const char* field);

#endif
