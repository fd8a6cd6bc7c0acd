/*
 * imgbasic.h - image operations that many test families share: a random
 * fill by depth, a count of the channel values in which two images
 * differ, a test that two headers share their layout, and where an
 * image's region of interest lies in its data; beside them a cross
 * pattern and two copies between images of one layout.
 *
 * They work on library images through their header fields and imageData,
 * in every depth and both data orders (1u in plane order only, its pixels
 * 8 to a byte, the first in the most significant bit).
 */
#ifndef IMGBASIC_H
#define IMGBASIC_H

#include "vek.h"

/* Random values of the depth into every channel value of the whole image,
   its ROI not looked at: 1u 0..1 (OR-ed in, a set bit stays set), 8u
   0..255, 16u 0..32000, 8s -128..127, 16s and 32s -32000..32000, 32f
   -32000..32000 scaled by 32000 / 32700. The draws come plane by plane in
   plane order and channel by channel in pixel order, so one seed gives one
   image. 0, or -1 with nothing written for an absent image or data, a 1u
   image in pixel order or an unknown depth. */
int fillImageRandom(VekImage* image);

/* The number of channel values (bits for 1u) in which a and b differ over
   their common region: each from its own ROI origin, the smaller ROI width
   and height, a's channels (its channel of interest alone when it has
   one). 32f values compare by their integer parts, so 1.25 equals 1.75;
   a NaN counts as a difference. -1 for an absent image or data, headers
   that disagree (checkImageHeaders) or a ROI getRoiGeometry refuses.
   A 1u image is set to plane order in the caller's header. */
int countDifferentValues(VekImage* a, VekImage* b);

/* 0 when nChannels, depth, dataOrder, origin and align agree (size and ROI
   are not compared), else -1; -1 for an absent image. */
int checkImageHeaders(const VekImage* a, const VekImage* b);

/* The byte offset of the ROI's first value in imageData (its channel of
   interest included), or -1. Outside 1u: *rowBytes the bytes of one ROI
   row inside the image (all channels in pixel order), *rows the ROI rows
   inside the image, *channels 1 with a channel of interest, else
   nChannels. The offset follows from the row length the header's width,
   depth and alignment give, not from widthStep. 1u (plane order only):
   *rowBytes and *rows in pixels, *channels the bit position of the ROI's
   first pixel in its byte. The ROI is cut at the image's edges; -1 for an
   absent image, a 1u image in pixel order, a ROI whose last row or column
   lies before the image, a channel of interest outside 1..nChannels or an
   alignment below 1. */
int getRoiGeometry(const VekImage* image, int* rowBytes, int* rows,
                   int* channels);

/* A pattern of value over the whole image, its ROI not looked at. Plane
   order: rows 7 and 8 and columns 7 and 8 of every plane (a cross; 1u sets
   those bits, value aside). Pixel order: 8u the same cross, columns counted
   in pixels; 8s value where the row is 7 or 8 or the value's index within
   the row is 7 or 8; 16u, 16s, 32s and 32f every value its channel index
   (0 for the first channel), value aside. Only what lies inside the image
   is written. 0, or -1 for an absent image or data, 1u in pixel order or
   an unknown depth. */
int fillImagePattern(VekImage* image, int value);

/* Copies every channel value of the whole images over the smaller width
   and height (ROIs not looked at): 1u bits are OR-ed into dst, 32f values
   are copied as their integer parts. -1 for an absent image or data or
   headers that disagree (checkImageHeaders); 0 without copying for 1u in
   pixel order or an unknown depth; else 0. */
int copyImageCommon(const VekImage* src, VekImage* dst);

/* As copyImageCommon, but src's value (x, y) goes to (x + 1, y + 1) of
   dst, which must be at least one column wider and one row higher than
   the smaller width and height: a dst that is not gives -1, with nothing
   written. 32f, 1u in pixel order and unknown depths give 0 without
   copying (before the size is looked at). */
int copyImageShifted(const VekImage* src, VekImage* dst);

/* Sets each of its own copies to 1 when negative and to 16 when above 16,
   and gives nothing back: it has no effect on its caller. */
void clampSizeArgs(int a, int b, int c, int d);

#endif
