/*
 * cmfref.h - the reference of the colour median filter tests: the vector
 * median of each ROI pixel's window, and the error measure of 32f results.
 */
#ifndef CMFREF_H
#define CMFREF_H

#include "vek.h"

/* Writes, for every pixel (x, y) of srcImage's ROI, the window pixel whose
   first three samples have the least sum of L1 distances to those of every
   window pixel (first in row-major order on a tie) into (x, y) of dstImage;
   a fourth sample stays the source's at (x, y). The ROI is cut at the
   image's edges, and a window cell outside the image is the nearest edge
   pixel (the replicating border). 1 done, -1 failure (written). Depths
   8u, 8s, 16u, 16s, 32f. */
int cmfGetMedianPixel(const VekImage* srcImage, VekImage* dstImage, int nCols, int nRows,
                      int anchorX, int anchorY);

/* 32f: over dstModel's ROI (cut at its edges), where the two results differ, the largest
   difference of the distance sums of the reference's pick and the tested
   pick; a pixel whose model or tested colour is in no window slot counts
   as DBL_MAX. 0.0 when they never differ, or on failure (written). */
double cmfAbsoluteError(const VekImage* srcImage, const VekImage* dstModel,
                        const VekImage* dstTest, int nCols, int nRows, int anchorX,
                        int anchorY);

#endif
