/*
 * cm_dib.h - device-independent bitmaps for the library's DIB conversions,
 * built from DIB definitions or read from BMP files.
 *
 * A block made here holds the 40-byte header, room for a colour table of
 * 256 entries (more when the table is longer) and then the pixel rows,
 * each padded to 4 bytes. The library reads it as a packed DIB: the table
 * of biClrUsed entries right after the header, the rows right after the
 * table. With a table of at most 256 entries the rows of the DIB's own
 * size fit behind the first tvekDibHeaderSize () bytes, as the separate
 * header and bits of the "Sep" conversions want them. The bits are left
 * for the caller to fill or convert into.
 *
 * A definition is a list of words separated by blanks, commas,
 * semicolons, colons, equals signs or slashes:
 *   bitcount N, bc N   width N, w N   height N, h N   (each N not 0)
 *   bi_rgb, rgb   bi_rle8, rle8   bi_rle4, rle4   bi_bitfields, bitfields
 *   gray, g       a grey colour table of 2 to the power of the bit count
 *   file NAME     a BMP file of the test-data directory; the rest is not
 *                 read. NAME ends at a comma or semicolon and keeps its case.
 * Left open: 100 x 100, 24 bits, BI_RGB, no colour table. Errors are
 * reported through tvekError (-115 a bad word or a bit count the header
 * cannot hold, -110 a bad or unreadable file, -105 a DIB whose block
 * would be larger than an int can count, naming the definition) and give
 * NULL.
 */
#ifndef CM_DIB_H
#define CM_DIB_H

#include <stdint.h>

#include "vek.h"

BITMAPINFOHEADER* tvekCreateDib(const char* definition);
/* A block for the header: the header copied in, a grey table of biClrUsed
   entries (entry i of n at i * 255 / (n - 1)) when biClrUsed is above 0,
   everything else 0. NULL when memory is short, or (reported, -105) when
   the block would be larger than an int can count. */
BITMAPINFOHEADER* tvekNewDib(const BITMAPINFOHEADER* header);
/* The DIB of a 1-, 3- or 4-channel image (8, 24 or 32 bits; one channel
   with a 256-entry grey table), converted by the library. NULL after an
   error. */
BITMAPINFOHEADER* tvekImageToDib(const VekImage* image);
/* Frees a block of tvekNewDib or readBmpFile (NULL allowed); returns NULL. */
BITMAPINFOHEADER* tvekDeleteDib(BITMAPINFOHEADER* dib);
/* 1064: the header and a 256-entry colour table. */
int tvekDibHeaderSize(void);
/* Bytes of the block tvekNewDib makes: the header, the larger of 256 and
   biClrUsed table entries, and |biHeight| rows; -1 when that count passes
   64 bits. */
int64_t tvekDibSize(const BITMAPINFOHEADER* header);
/* 1 when ".bmp" occurs in the name. */
int tvekIsBmpName(const char* name);
/* Says once a run, on standard error, that a picture could not be read:
   the path or paths tried, why (reason; NULL when not known), from which
   working directory, and where the pictures are looked for. The first
   picture that fails is said; later ones are not. */
void tvekSayUnreadPicture(const char* tried, const char* reason);
/* readBmpFile; a file it cannot read is said by tvekSayUnreadPicture. */
BITMAPINFOHEADER* tvekReadBmpFile(const char* name);

#endif
