/*
 * cm_pixel.h - what the reference computations need of an image beside the
 * library: one element of any depth read or written as a number, the origin
 * of an image's ROI, and the extent that several images' ROIs and masks
 * cover together.
 *
 * An element is (channel, row y, column x), all counted from 0 in the whole
 * image (its ROI not applied); rows are taken in memory order whatever the
 * origin. 1u elements are bits, the most significant bit of a byte first.
 */
#ifndef CM_PIXEL_H
#define CM_PIXEL_H

#include "vek.h"

/* channel = the ROI's coi - 1 (0 without a coi), the offsets those of the
   ROI (0 without ROI or image). Any output may be NULL. Returns 1. */
int tvekRoiOrigin(int* channel, int* yOffset, int* xOffset, const VekImage* image);

/* The length of a span that starts at offset and runs length elements,
   cut where it runs past extent (so a span that starts before 0 keeps
   the part before 0): extent - offset when offset + length reaches
   extent, else length. Taken in 64 bits, as huge offsets and lengths
   must not wrap, and held to the int range. */
int tvekClipLength(int offset, int length, int extent);

/* Over count images (VekImage* arguments): the smallest ROI height and
   width, each ROI cut where it runs past its image, and the channels (1
   with a coi, nChannels without; -1 as soon as two images differ, or for a
   coi above nChannels). 1 when all three are 0 or more. */
int tvekCommonRoi(int* channels, int* height, int* width, int count, ...);
/* As tvekCommonRoi, but an image without a coi counts nChannels less its
   alpha channel unless withAlpha is set, a mask cuts the extent to the
   mask's own, and the channels are the smallest count. */
int tvekCommonExtent(int* channels, int* height, int* width, int withAlpha,
                     int count, ...);
/* The alpha channel's origin and extent: all outputs 0 and result 0 when
   an image has a ROI with a coi or no alpha channel. */
int tvekAlphaRoiOrigin(int* channel, int* yOffset, int* xOffset, const VekImage* image);
int tvekCommonAlphaExtent(int* channels, int* height, int* width, int count, ...);

/* 1, or 0 (value 0) for a position outside the image, a channel outside
   0..nChannels-1, an image without pixel data or an unknown depth.
   tvekGetPixelInt gives 8u and 16u without sign, 8s and 16s with sign, the
   float's bit pattern for 32f; tvekGetPixel gives the value. */
int tvekGetPixelInt(const VekImage* image, int channel, int y, int x, int* value);
int tvekGetPixel(const VekImage* image, int channel, int y, int x, double* value);
/* Store the low bit, byte, 16 or 32 bits (no saturation); 32f takes the bit
   pattern (Int) or the value rounded to float. tvekSetPixel truncates
   toward zero first; a value beyond the 64-bit range (or NaN) counts as
   the smallest 64-bit integer. */
int tvekSetPixelInt(VekImage* image, int channel, int y, int x, int value);
int tvekSetPixel(VekImage* image, int channel, int y, int x, double value);

#endif
