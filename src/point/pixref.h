/*
 * pixref.h - the pixel access test's own single-pixel read and write, and
 * its random integers over ranges wider than the generator's.
 */
#ifndef PIXREF_H
#define PIXREF_H

#include <stdint.h>

#include "vek.h"

/* b when a >= b; otherwise a value from a up to but not including b, every
   one of them possible. Where the range lies inside the generator's
   (a >= 0, b - 1 <= 32767) it is fltRandomInRange's draw: the generator's
   number modulo b, drawn again until it is a or more. Wider ranges take
   enough 15-bit draws, the first one highest, for the bits of b - a - 1,
   keep those low bits and draw again until the number is below b - a;
   the value is a plus that number. */
int32_t randomIntAtLeast(int32_t a, int32_t b);

/* Read and write one pixel straight in the image data, the ROI, mask and
   origin not looked at: value c of pixel (x, row) is element (c x height +
   row) x step + x in plane order and row x step + x x nChannels + c in
   pixel order, step being widthStep in elements of the depth. n values of
   the depth's element type go to or come from buffer. The 1u pair works on
   the bit 128 >> (x mod 8) of byte row x widthStep + x / 8: the get stores
   1 or 0 in buffer byte 0, the put sets the bit when bit 0 of buffer byte 0
   is set and clears it otherwise. Coordinates are not checked. */
void refGetPixel1U(const VekImage* image, int x, int row, void* buffer);
void refPutPixel1U(VekImage* image, int x, int row, const void* buffer);
void refGetPixel8U(const VekImage* image, int n, int x, int row, int step, uint8_t* buffer);
void refPutPixel8U(VekImage* image, int n, int x, int row, int step, const uint8_t* buffer);
void refGetPixel8S(const VekImage* image, int n, int x, int row, int step, int8_t* buffer);
void refPutPixel8S(VekImage* image, int n, int x, int row, int step, const int8_t* buffer);
void refGetPixel16U(const VekImage* image, int n, int x, int row, int step, uint16_t* buffer);
void refPutPixel16U(VekImage* image, int n, int x, int row, int step, const uint16_t* buffer);
void refGetPixel16S(const VekImage* image, int n, int x, int row, int step, int16_t* buffer);
void refPutPixel16S(VekImage* image, int n, int x, int row, int step, const int16_t* buffer);
void refGetPixel32S(const VekImage* image, int n, int x, int row, int step, int32_t* buffer);
void refPutPixel32S(VekImage* image, int n, int x, int row, int step, const int32_t* buffer);
/* 32f values move as 32-bit words, unchanged. */
void refGetPixel32F(const VekImage* image, int n, int x, int row, int step, uint32_t* buffer);
void refPutPixel32F(VekImage* image, int n, int x, int row, int step, const uint32_t* buffer);

/* The pair of the image's depth on an untyped buffer, with n the image's
   nChannels and the step taken from its widthStep. */
void refGetPixel(const VekImage* image, int x, int row, void* buffer);
void refPutPixel(VekImage* image, int x, int row, const void* buffer);

#endif
