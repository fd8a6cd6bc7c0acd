/*
 * cnvdrive.h - the convolution case driver of the 2-D convolution tests:
 * the per-depth filter frame's grid (fltframe.h) for every row of a kernel
 * table, each grid position repeated for one kernel (VEK_SUM) and two
 * kernels made from the same row (each combine method), and for each of
 * the first borderCount border configurations.
 */
#ifndef CNVDRIVE_H
#define CNVDRIVE_H

#include "vek.h"
#include "fltframe.h"

/* A kernel table row: values (integer tables) or valuesFP (float tables),
   row by row from the top. */
typedef struct {
    const char* name;
    int nCols, nRows, anchorX, anchorY;
    const int* values;
    const float* valuesFP;
    int nShiftR;
} CnvKernelRow;

typedef struct {
    FltFrameParams frame;
    int silence;      /* "&Y_Silence": 0 N, 1 Y */
    int bigKernel;    /* "&Y_BigKernel": 1 Y */
    int nKernel;      /* "&N_Kernel": 0 every row, n row n only */
    int borderCount;  /* 1 or 4 */
} CnvParams;

/* Runs the table at the depth (32f: float kernels, vekConvolve2DFP) and
   writes the end lines; 1, 0, or -1 after a missing image. */
int cnvDriver(int depth, const FltGeometry* g, const CnvKernelRow* table, int nRows,
              const CnvParams* p);

#endif
