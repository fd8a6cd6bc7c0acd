/*
 * nlfkit.h - the kit of the non-linear filter tests: test buffers and the
 * images they are written into, the planted values' random integer, the
 * side-by-side dump, the slots in which a test file keeps its buffers,
 * images and ROI records, and the read of a test's parameter table.
 *
 * Each test file of the maximum, minimum and median filters keeps one
 * NlfSlots of its own (the slots, the ROI records and the seeded flag belong
 * to the file) and hands it to the kit.
 *
 * A test buffer holds one element per channel, row and column of an image
 * of nChannels x width x height, channel-major: channel c, row y, column x
 * at width * (y + c * height) + x, of the depth's element type (one byte
 * per pixel, 0 or not, for 1u).  The layout flag of the writer, the dump
 * and the zeroing is the order index of the bodies: 0 plane order, any
 * other value pixel order.
 */
#ifndef NLFKIT_H
#define NLFKIT_H

#include <stddef.h>
#include <stdint.h>

#include "vek.h"
#include "tstread.h"

typedef struct {
    void* pattern;      /* the body's source data */
    void* zero;         /* blanks the destination (or holds a background) */
    VekImage* src;
    VekImage* dst;
    VekROI* srcRoi;     /* the file's ROI records: made once, never freed */
    VekROI* dstRoi;
    int seeded;         /* set by the file's first random draw */
} NlfSlots;

typedef void (*NlfFilter)(const VekImage*, VekImage*, int, int, int, int);

/* Plane order first, then pixel order. */
extern const int nlfDataOrders[2];
/* 0 vekMaxFilter, 1 vekMinFilter, 2 vekMedianFilter. */
extern const NlfFilter nlfFilters[3];
extern const char* const nlfFilterNames[3];

/* The 18 filter variants: variant n is filter n / 6 at depth n % 6 of
   1u, 8u, 8s, 16u, 16s, 32s. */
typedef struct {
    int depth;
    int filter;
} NlfVariant;
extern const NlfVariant nlfVariants[18];

/* "VEK_DEPTH_8U" and the like, "" for another depth. */
const char* nlfDepthName(int depth);

/* Bytes of a buffer element: 1 for 1u and 8-bit depths, 2, 4; 0 for a
   depth outside the six. */
int nlfElemSize(int depth);
int64_t nlfBufGet(const void* buffer, int depth, size_t index);
void nlfBufSet(void* buffer, int depth, size_t index, int64_t value);

/* Element (c, y, x) of the whole image, addressed through its header in the
   given layout (1u: its bit, most significant first). */
int64_t nlfGetElem(const VekImage* image, int depth, int layout, int c, int y, int x);
void nlfPutElem(VekImage* image, int depth, int layout, int c, int y, int x, int64_t value);

/* An integer in [a, b].  The file's first draw seeds the suite's generator
   from the time. */
int nlfRandomInt(NlfSlots* slots, int a, int b);
/* The value that the generator's number r (0 .. 32767) gives in [a, b]. */
int nlfRandomFrom(int a, int b, int r);
/* The four border modes and constants of from into to; nothing for null. */
void nlfCopyBorders(const VekImage* from, VekImage* to);

/* Every element of the image from the buffer (the ROI is ignored); for 1u a
   non-zero byte sets the bit, a zero byte clears it. */
void nlfWriteImage(VekImage* image, const void* buffer, int depth, int layout);
/* Both images channel by channel, rows side by side, a pause after each
   channel. */
void nlfDumpImages(const VekImage* src, const VekImage* dst, int depth, int layout);
void nlfZeroImage(VekImage* image, int depth, int layout);

/* The buffer and image slots become null. */
void nlfResetSlots(NlfSlots* slots);
/* Releases both images whole (ROI records included) and both buffers. */
void nlfFreeAll(NlfSlots* slots);
/* Releases header and data of both images and both buffers; ROI records
   attached to the headers survive. */
void nlfFreeImages(NlfSlots* slots);
/* Makes the file's ROI records on first use; 0 without memory. */
int nlfMakeRois(NlfSlots* slots);

/* A row of a test's parameter table: name, default, help, the bound below
   which it is asked again, and what it feeds (TST_REACH_*), which refuses
   values that the test's loops or images cannot reach. */
typedef TstBoundParam NlfParam;

/* Kinds of a ROI's (or mask ROI's) x and y offset, which the body passes to
   the library as typed: the rows "&wmin", "&wmax", "&wstep" (for y "&h...")
   are read before it.  Such an offset is refused at its question unless a
   ROI of one pixel at it fits the widest (tallest) image that range
   reaches. */
#define NLF_REACH_XOFFSET TST_REACH_XOFFSET
#define NLF_REACH_YOFFSET TST_REACH_YOFFSET

/* The table's n values in its order; 1 when every value was read, 0 as soon
   as one read gave none (the later ones are not asked). tileProducts: the
   body's tile sides grow by multiplication. */
int nlfReadParams(const NlfParam* table, int n, int* values, int tileProducts);

/* The ending of a body whose loops take their bounds from the table's
   values, which may leave them no case: "Test is ok" (TST_OK) when compared
   cases is above 0; otherwise TST_UNDEF after a line that names the first
   range of the table (a "...min" read followed by its "...max") that holds
   no value, or else the values that differ from their defaults, which
   together leave no case. */
int nlfEndCompared(int compared, const NlfParam* table, int n, const int* values);

#endif
