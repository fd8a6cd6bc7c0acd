/*
 * rndfill.h - whole images filled with random values between two bounds,
 * by depth, from the suite's generator (r, 0..32767). The wavelet tests
 * fill 8-bit images with 0..255 and 32f images with -64..64.
 *
 * Every element of the whole image (its ROI not looked at) gets
 * trunc(rfillRandom (lo, hi)) toward zero (32f the value as a float). The
 * draws follow a fixed order: a planar image channel by channel, each row
 * by row and column by column; otherwise row by row, pixel by pixel,
 * channel by channel. So a fill repeats exactly after the same seed. A
 * value reaches hi only when r is 32767.
 */
#ifndef RNDFILL_H
#define RNDFILL_H

#include "vek.h"

/* 1 when the image was filled; 0 without image or data, or for 1u, 32f or
   another depth code. 8u, 8s, 16u and 16s take each bound limited to the
   depth's range, 32s the bounds as given. */
int rfillImageRange(VekImage* image, int lo, int hi);
/* 1 when a 32f image was filled, else 0. */
int rfillImageRange32F(VekImage* image, float lo, float hi);

int rfillClamp8U(int value);
int rfillClamp8S(int value);
int rfillClamp16U(int value);
int rfillClamp16S(int value);

/* The fill of one depth with the bounds as given: 1, or 0 without data or
   for an image of another depth. */
int rfillData8U(VekImage* image, int lo, int hi);
int rfillData8S(VekImage* image, int lo, int hi);
int rfillData16U(VekImage* image, int lo, int hi);
int rfillData16S(VekImage* image, int lo, int hi);
int rfillData32S(VekImage* image, int lo, int hi);
int rfillData32F(VekImage* image, float lo, float hi);

/* a + r x ((b - a) / 32767). */
double rfillRandom(double a, double b);
/* 1 when the data order is plane or the image has one channel. */
int rfillIsPlanar(const VekImage* image);

#endif
