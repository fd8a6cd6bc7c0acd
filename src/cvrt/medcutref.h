/*
 * medcutref.h - the median-cut colour table that a DIB test expects the
 * library to build for a DIB of 8 bits or fewer.
 */
#ifndef CVRT_MEDCUTREF_H
#define CVRT_MEDCUTREF_H

#include "vek.h"

/* Writes the table of at most 2 to the power biBitCount entries (blue,
   green, red, 0) behind the DIB's header, which must have room for them,
   from every pixel of the image (its ROI is not used), and sets biClrUsed
   to the entries written; nothing else of the DIB changes.  A 1u image
   gives black and white; one channel of 8u or 16u counts grey levels;
   three or four channels with sequence "RGB", "RGBA", "BGR" or "BGRA"
   count colours by their top six bits.  16u counts by its high byte.
   1 on success; 0, without a message, for more than 8 bits per pixel, an
   image it does not handle, or no memory. */
int cvMedianCutPalette(BITMAPINFOHEADER* dib, const VekImage* image);

#endif
