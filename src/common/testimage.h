/*
 * testimage.h - test images filled with colour waves, colour bars or waves
 * in the ranges of the LUV colour model, painted through the library's
 * set functions over one-column or one-bar regions.
 *
 * The fills attach regions of their own for the time of the call and give
 * the image back with the ROI pointer it came with.
 */
#ifndef TESTIMAGE_H
#define TESTIMAGE_H

#include "vek.h"

/* The phase constant of the waves (not exactly 2 pi); the second and third
   waves start at P / 3.56 and P / 1.5643. */
#define TEST_WAVE_P 6.283186

/* A new image, top-left origin, no ROI, data allocated and zero-filled,
   then filled: 1 colour waves, 2 colour bars (1u stays zero), 3 LUV waves,
   any other value nothing. NULL after "\nNot enough memory for image
   header...\n" or "\nNot enough memory for image data...\n" (tstWrite to
   the console and the result message). Free it with vekDeallocate. */
VekImage* createTestImage(const char* colorModel, const char* channelSeq, int nChannels,
                          int alphaChannel, int depth, int dataOrder, int align, int width,
                          int height, int fill);

/* 8u, 16u and 32s images: per column x, channel 1 = |sin p1| x A, channel
   2 = |sin p3| x A, channel 3 = |sin p2| x A, truncated, with A the depth's
   largest value (32s: 4294967295, every value shifted by -2147483648);
   p1 falls, p3 rises and p2 falls by P / width per column. A fourth
   channel gets 0 (32s: -2147483648). A one-channel 1u image gets 1 in the
   even and 0 in the odd columns. Other images are left as they are. */
void fillImageColorWaves(VekImage* image);

/* Eight vertical bars of width / 8 columns (the first width % 8 bars one
   wider): white, cyan, yellow, green, magenta, blue, red, black, at the
   levels high and low of the depth (8u 235 and 16, 16u 60415 and 4096, 32s
   1811939327 and -1879048193, 32f 0.921875 and 0.0625). Channel 1 is red
   when the channel sequence starts with 'R', else blue. Channels 3, 2 and
   1 are set, those the image has; 1u, 8s and 16s images and images
   narrower than 8 columns are left as they are. */
void fillImageColorBars(VekImage* image);

/* 32f images of three or more channels: per column, channel 1 = (sin p1 /
   2 + 0.5) x 100, channel 2 = (sin p2 / 2 + 0.5) x 354 - 134, channel 3 =
   (sin p3 / 2 + 0.5) x 262 - 140; p1 and p3 fall and p2 rises by P /
   width per column. Other images are left as they are. */
void fillImageLuvWaves(VekImage* image);

#endif
