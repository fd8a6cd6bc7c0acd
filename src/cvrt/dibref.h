/*
 * dibref.h - the DIB pixel engine of the DIB tests: it writes the pixels of
 * a packed DIB and of a library image from one stream of colours, so that a
 * DIB and the image the library must make of it (or the image and the DIB
 * the library must make of it) exist side by side; and the standard colour
 * tables and bit-field masks the DIB tests put into their DIBs.
 */
#ifndef CVRT_DIBREF_H
#define CVRT_DIBREF_H

#include "vek.h"

/* Mode bits of cvDibPixels. */
#define DIBREF_IMAGE      1   /* write the image */
#define DIBREF_DIB        2   /* write the DIB */
#define DIBREF_FROM_IMAGE 4   /* take the colours from the image (else random) */

/* Writes the pixel bits the mode asks for; the DIB's header and its table
   or masks must be in place.  Random colours reseed the suite's generator
   from the clock (the seed changes every 65536 s).  1 on success; 0, with
   no message and perhaps some pixels written, for a DIB header the engine
   does not know, a missing image or image data, a DIB and an image of
   different sizes, or an image layout it does not handle (one channel of
   1u, 8u or 16u, or three or four of 8u or 16u; sequences "RGB", "RGBA",
   "BGR", "BGRA", "G" and "GRAY"). */
int cvDibPixels(BITMAPINFOHEADER* dib, VekImage* image, int mode);

/* The entry of the table of `entries` 4-byte entries (blue, green, red,
   reserved) nearest to the colour by squared distance; the lowest index
   among equals. */
int cvDibNearestEntry(int blue, int green, int red, const unsigned char* table, int entries);

/* Standard tables and masks. */
enum {
    DIBREF_PALETTE_2,       /* black and white */
    DIBREF_PALETTE_16,      /* the 16 colours */
    DIBREF_GRAY_16,         /* entry i = 17 i */
    DIBREF_PALETTE_256,     /* the 256 colours */
    DIBREF_GRAY_256,        /* entry i = i */
    DIBREF_MASKS_555,       /* red, green, blue masks of 5 bits */
    DIBREF_MASKS_888        /* red, green, blue masks of 8 bits */
};

/* Writes table `which` to `to` and returns its size in bytes (4 per entry,
   12 for the masks). */
int cvDibStandardTable(int which, unsigned char* to);

/* Bytes of one stored row: ((bitCount x width + 31) / 32) x 4, counted
   wide (a 32-bit row of 2^29 pixels passes an int). */
int64_t cvDibRowSize(int bitCount, int width);

/* Where the pixel rows of a packed DIB begin: behind the biClrUsed entries
   (2 to the power biBitCount when 0, for 8 bits or fewer), behind the three
   masks of BI_BITFIELDS, or behind the header. */
unsigned char* cvDibPixelData(BITMAPINFOHEADER* dib);

#endif
