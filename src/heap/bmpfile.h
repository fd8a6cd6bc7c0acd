/*
 * bmpfile.h - BMP picture files: a 14-byte file header followed by a packed
 * DIB (a 40-byte info header, the colour table and the pixel bits in one
 * block). All numbers in the file are little-endian.
 *
 * Only the 40-byte info header is read or written; the colour table must
 * follow it directly and the bits the table, so bfOffBits and bfSize of a
 * file being read are not trusted. Every size a reader takes from a file is
 * bounded by the file's own length before anything is allocated or read: a
 * header that claims more than the file holds is refused, and the reason
 * is kept for bmpErrorText.
 *
 * This file needs nothing but the C library, so that small tools can use it.
 */
#ifndef BMPFILE_H
#define BMPFILE_H

#include <stdint.h>

#define BMP_TYPE 0x4D42            /* "BM" */
#define BMP_FILE_HEADER_SIZE 14
#define BMP_INFO_HEADER_SIZE 40

#ifndef BI_RGB
#define BI_RGB       0
#define BI_RLE8      1
#define BI_RLE4      2
#define BI_BITFIELDS 3
#endif

#pragma pack(push, 2)
typedef struct tagBITMAPFILEHEADER {
    uint16_t bfType;
    uint32_t bfSize;
    uint16_t bfReserved1;
    uint16_t bfReserved2;
    uint32_t bfOffBits;
} BITMAPFILEHEADER;
#pragma pack(pop)

#ifndef VEK_BITMAPINFOHEADER_DEFINED
#define VEK_BITMAPINFOHEADER_DEFINED
typedef struct tagBITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;            /* negative: the first row is the top one */
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;        /* 0: worked out from the size */
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;          /* 0: the default count */
    uint32_t biClrImportant;
} BITMAPINFOHEADER;
#endif

/* The sizes of a DIB as both the writer and the reader work them out from
   its info header. */
typedef struct {
    uint64_t rows;          /* |biHeight| */
    uint64_t rowBytes;      /* biWidth x biBitCount bits padded to 32 bits */
    uint64_t imageBytes;    /* biSizeImage, or rowBytes x rows when it is 0 */
    uint64_t tableEntries;  /* biClrUsed, or the default of the bit count */
    uint64_t dibBytes;      /* 40 + 4 x tableEntries + imageBytes */
} BmpSizes;

/* Fills sizes from an info header; 0 (with the reason for bmpErrorText)
   when the header cannot describe a DIB: a size other than 40 or a
   negative width. */
int bmpDibSizes(const BITMAPINFOHEADER* info, BmpSizes* sizes);

/* Writes the DIB behind a file header: 1 when the file was written, else
   0. A DIB whose biSize is not 40 leaves the created file empty. */
int writeBmpFile(const BITMAPINFOHEADER* dib, const char* name);

/* A new DIB block (malloc; the caller frees it with free or tstFree), or
   NULL for a missing file, a file that is no 40-byte-header BMP, or one
   that ends before the DIB its header describes. */
BITMAPINFOHEADER* readBmpFile(const char* name);

/* A BMP file split the way the library's unpacked-DIB functions take it:
   the info header with its colour table, and the pixel bits. */
typedef struct {
    BITMAPFILEHEADER file;
    BITMAPINFOHEADER* header;   /* info header and table: headerBytes
                                   read, room for the whole table of a bit
                                   count up to 8 */
    char* bits;                 /* pixelBytes */
    uint64_t headerBytes;
    uint64_t pixelBytes;
    uint64_t tableEntries;      /* entries the header area holds */
} BmpSplit;

/* Reads a file into split (both areas from malloc; free them with
   bmpFreeSplit). The header area is the first bfOffBits bytes of the file
   less the file header, the pixel area what follows them. 1, or 0 with
   nothing allocated when the file cannot be read, is no BMP, or its header
   claims a colour table or pixel rows that the file does not hold. */
int bmpReadSplit(const char* name, BmpSplit* split);
void bmpFreeSplit(BmpSplit* split);

/* Why the latest read or write of this file was refused ("" when the
   latest one succeeded). */
const char* bmpErrorText(void);
/* Records the reason of a refusal (printf format). */
void bmpSetErrorText(const char* format, ...)
    __attribute__((format(printf, 1, 2)));

#endif
