/*
 * remapkit.h - the reference side of the remap test, and small image
 * routines of the geometry reference tests that the scaling and histogram
 * tests share: a random number in a range, freeing a test image whole, and
 * the size two images have in common under their ROIs.
 *
 * Maps are one-channel 32f images of absolute source coordinates, a row
 * every widthStep bytes (rounded down to a multiple of 4). A reference
 * remap reads each map from its ROI origin, or from the start of its data
 * without a ROI. Region pixel (j, i), j < width and i < height, is
 * destination pixel (dstX + j, dstY + i) of the destination ROI's offsets
 * and takes its coordinates from element (j, i) of each map. The source
 * bounds xMin..xMax, yMin..yMax are inclusive and given high y first.
 * Channels: k = 0..channels - 1 from source channel c0 + k to destination
 * channel d0 + k, c0 and d0 each image's COI - 1, or 0 without one.
 * Points that fail the bounds test leave the destination as it was.
 */
#ifndef REMAPKIT_H
#define REMAPKIT_H

#include "vek.h"

/* high when low >= high; otherwise the suite generator's number modulo
   high, drawn again until it is low or more: a value in [low, high). The
   same draws as fltRandomInRange. */
int randomInRange(int low, int high);

/* vekDeallocate(image, VEK_IMAGE_ALL): header, data, ROI, tile info and
   mask. Nothing for NULL; the caller's pointer is left as it was. */
void deallocateImage(VekImage* image);

/* Each image's extent is its whole size, or with a ROI the ROI cut at the
   image's right and bottom edges (min(roi width, width - xOffset), likewise
   the height). *width and *height receive the smaller of the two extents.
   Returns 1. */
int commonRoiSize(const VekImage* a, const VekImage* b, int* width, int* height);

/* Mirror maps over a width x height block: x = width - j - 1 (+ xOffset),
   y = i (+ yOffset); written from the maps' ROI origins when useRoi is
   non-zero (then with the offsets added), else from their data start. */
void fillMirrorMaps(VekImage* xMap, VekImage* yMap, int width, int height, int useRoi,
                    int xOffset, int yOffset);
/* Over the x map's whole size, from the data start: per element a random
   x = randomInRange(xLow, xHigh) + rand() / 32767, then likewise y. */
void fillRandomMaps(VekImage* xMap, VekImage* yMap, int xLow, int xHigh, int yLow,
                    int yHigh);

/* *out = (f0 + 1e-7) + ((t - x0) / (x1 - x0)) * (f1 - f0). Returns 1. */
int lerpBiased(float t, int x0, int x1, double f0, double f1, double* out);
/* The Lagrange cubic through (xi, fi) at t, with 1e-7 added after the
   first term. Returns 1. */
int lagrangeCubic(float t, int x0, int x1, int x2, int x3, double f0, double f1, double f2,
                  double f3, double* out);

/* 1u: trunc(x + 0.5), trunc(y + 0.5) without bias, through vekGetPixel
   and vekPutPixel. */
void remapNearestPixelReference(VekImage* src, VekImage* dst, VekImage* xMap, VekImage* yMap,
                                int width, int height, int xMin, int xMax, int yMax, int yMin);
/* Nearest: trunc(x + 0.5 + 1e-7). */
void remapNearestReference8u(VekImage* src, VekImage* dst, VekImage* xMap, VekImage* yMap,
                             int width, int height, int xMin, int xMax, int yMax, int yMin,
                             int channels);
void remapNearestReference16u(VekImage* src, VekImage* dst, VekImage* xMap, VekImage* yMap,
                              int width, int height, int xMin, int xMax, int yMax, int yMin,
                              int channels);
/* Linear: from (trunc(x), trunc(y)), one column (row) back at xMax (yMax),
   biased, truncated, not saturated. */
void remapLinearReference8u(VekImage* src, VekImage* dst, VekImage* xMap, VekImage* yMap,
                            int width, int height, int xMin, int xMax, int yMax, int yMin,
                            int channels);
void remapLinearReference16u(VekImage* src, VekImage* dst, VekImage* xMap, VekImage* yMap,
                             int width, int height, int xMin, int xMax, int yMax, int yMin,
                             int channels);
/* Cubic: a 4 x 4 block inside the whole source image, clamped to the
   depth, truncated. The source must be at least 4 x 4. */
void remapCubicReference8u(VekImage* src, VekImage* dst, VekImage* xMap, VekImage* yMap,
                           int width, int height, int xMin, int xMax, int yMax, int yMin,
                           int channels);
void remapCubicReference16u(VekImage* src, VekImage* dst, VekImage* xMap, VekImage* yMap,
                            int width, int height, int xMin, int xMax, int yMax, int yMin,
                            int channels);

/* The values of result and reference over their common ROI extent that
   differ by more than the tolerance of the result's order and depth (1u
   plane: any; 8u: 2; 16u plane: 2; 16u pixel: 1), one line each; -1 when
   either ROI origin cannot be found. Other depths compare nothing. */
int compareRemapResult(const VekImage* result, const VekImage* reference);
/* The interpolation, order, depth, tiling, sizes, ROIs and alpha channels
   of a failing case. */
void printRemapCase(VekImage* src, VekImage* dst, int interpolate);

#endif
