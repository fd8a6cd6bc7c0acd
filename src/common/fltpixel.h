/*
 * fltpixel.h - channel values of library images for the filter tests and
 * their reference filters: one family of functions per depth, whose names
 * end in the depth (1U, 8U, 8S, 16U, 16S, 32S, 32F).
 *
 * A position is (row, col, channel): row and col count from 0 from the
 * image's ROI origin (the image origin without a ROI), the channel from 1.
 * The ROI's channel of interest plays no part. Rows are taken in memory
 * order whatever the origin. Nothing is checked: the callers give images of
 * the family's depth, with data, at least one row and one column, and
 * in-image positions to the plain readers.
 *
 * Border sides are indexed as in the header's BorderMode and BorderConst:
 * 0 top, 1 bottom, 2 left, 3 right.
 */
#ifndef FLTPIXEL_H
#define FLTPIXEL_H

#include <stdint.h>

#include "vek.h"

/* Bits of fltBorderRegion; 0 is inside. */
#define FLT_REGION_TOP    1
#define FLT_REGION_BOTTOM 2
#define FLT_REGION_LEFT   4
#define FLT_REGION_RIGHT  8

/* Where (row, col) lies against a height x width area, as region bits. */
int fltBorderRegion(int row, int col, int height, int width);

/* The ROI's width and height cut at the image's right and bottom edges,
   never below 0; the image's size without a ROI. */
void fltRoiSize(const VekImage* image, int* width, int* height);

/* The element's address. 1U gives the bit index into imageData instead
   (bit 7 - index % 8 of byte index / 8) and ignores the channel. */
unsigned fltPixelAddr1U(const VekImage* image, int row, int col, int channel);
uint8_t* fltPixelAddr8U(const VekImage* image, int row, int col, int channel);
int8_t* fltPixelAddr8S(const VekImage* image, int row, int col, int channel);
uint16_t* fltPixelAddr16U(const VekImage* image, int row, int col, int channel);
int16_t* fltPixelAddr16S(const VekImage* image, int row, int col, int channel);
int32_t* fltPixelAddr32S(const VekImage* image, int row, int col, int channel);
float* fltPixelAddr32F(const VekImage* image, int row, int col, int channel);

/* The constant of the side given by the low two bits of side, as a value of
   the depth: 1U its lowest bit, 8U and 16U its low bits unsigned, 8S and
   16S its low bits signed (200 reads -56 in 8S). */
int fltBorderConst1U(const VekImage* image, int side);
uint8_t fltBorderConst8U(const VekImage* image, int side);
int8_t fltBorderConst8S(const VekImage* image, int side);
uint16_t fltBorderConst16U(const VekImage* image, int side);
int16_t fltBorderConst16S(const VekImage* image, int side);
int32_t fltBorderConst32S(const VekImage* image, int side);
float fltBorderConst32F(const VekImage* image, int side);

/* The value at an in-image position. 1U counts from the image origin
   whatever the ROI. */
int fltGetPixel1U(const VekImage* image, int row, int col, int channel);
uint8_t fltGetPixel8U(const VekImage* image, int row, int col, int channel);
int8_t fltGetPixel8S(const VekImage* image, int row, int col, int channel);
uint16_t fltGetPixel16U(const VekImage* image, int row, int col, int channel);
int16_t fltGetPixel16S(const VekImage* image, int row, int col, int channel);
int32_t fltGetPixel32S(const VekImage* image, int row, int col, int channel);
float fltGetPixel32F(const VekImage* image, int row, int col, int channel);

/* The value at any position under the image's border modes. Outside the
   image's full width and height one side decides every coordinate: the
   top side for the rows above (corners included), the bottom side for the
   rows below, the left or right side only beside the image. Constant gives
   that side's constant, replicate the nearest edge value, reflect mirrors
   with period 2n repeating the edge value, wrap repeats with period n. The
   folded position is read from the ROI origin, so callers give sources
   whose ROI, if any, begins at the image origin. */
int fltGetPixelBorder1U(const VekImage* image, int row, int col, int channel);
uint8_t fltGetPixelBorder8U(const VekImage* image, int row, int col, int channel);
int8_t fltGetPixelBorder8S(const VekImage* image, int row, int col, int channel);
uint16_t fltGetPixelBorder16U(const VekImage* image, int row, int col, int channel);
int16_t fltGetPixelBorder16S(const VekImage* image, int row, int col, int channel);
int32_t fltGetPixelBorder32S(const VekImage* image, int row, int col, int channel);
float fltGetPixelBorder32F(const VekImage* image, int row, int col, int channel);

/* x limited to the depth's range, then truncated toward zero (no rounding
   to nearest); a NaN gives the smallest value. */
uint8_t fltSaturate8U(double x);
int8_t fltSaturate8S(double x);
uint16_t fltSaturate16U(double x);
int16_t fltSaturate16S(double x);
int32_t fltSaturate32S(double x);

#endif
