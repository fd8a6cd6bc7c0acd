/*
 * bmpimage.h - BMP picture files to and from library images.
 *
 * The readers trust nothing in the file: see bmpfile.h. They report nothing
 * themselves; a refused file gives NULL, and bmpErrorText tells why when
 * the file itself was at fault.
 */
#ifndef BMPIMAGE_H
#define BMPIMAGE_H

#include "vek.h"
#include "bmpfile.h"

/* A new image with pixel data read from the file at path, in the given data
   order and alignment: 1-bit files give 1u images, every other bit count
   8u ones with one channel ("GRAY"/"G") when every colour-table entry is a
   grey, three ("RGB"/"BGR") otherwise and for 16 and 24 bits, four
   ("RGBA"/"BGRA", alpha channel 4) for 32 bits. A negative height gives a
   top-left origin. NULL when the file cannot be read or the library
   refuses it. */
VekImage* ReadBmpImageAs(const char* path, int dataOrder, int align);
/* Pixel order, alignment 4. */
VekImage* ReadBmpImage(const char* path);
/* Writes a 1u image as 1 bit, an 8u or 8s image of one, three or four
   (with alpha) channels as 8, 24 or 32 bits. 1 written, 0 not. */
int WriteBmpImage(const char* path, const VekImage* image);

#endif
