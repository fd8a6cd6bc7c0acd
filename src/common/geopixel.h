/*
 * geopixel.h - what the warp-geometry tests need of any image, tiled ones
 * included: values by (x, y, channel) as doubles, random fills, printed
 * images and headers, and a value-by-value comparison.
 *
 * Coordinates index the whole image, not its ROI: x a column, y a row in
 * memory order, channel counted from 0. A tiled image is reached tile by
 * tile through its own callback. The pixel functions check nothing: the
 * caller stays inside the image.
 */
#ifndef GEOPIXEL_H
#define GEOPIXEL_H

#include "vek.h"

/* vekAllocateImageFP (value as float) for 32f, else vekAllocateImage
   (value truncated). */
void geoAllocateImage(VekImage* image, int doFill, double value);

/* Address of the element, or for 1u of the row's first byte, in the
   image's own data (a plain image, or one tile's header). */
char* geoPixelPtr(VekImage* image, int x, int y, int channel);
/* 32f stores the float; other depths the value truncated toward zero, 1u
   a set bit for any value but 0, the others their low bits. */
void geoPutPixel(VekImage* image, int x, int y, int channel, double value);
/* 0 for an unknown depth. */
double geoGetPixel(VekImage* image, int x, int y, int channel);

/* The depths the image tests walk by index 0 to 3: 1u, 8u, 16u, 32f. */
extern const int geoTestDepths[4];
/* Names of the interpolation values 0 to 3. */
extern const char* const geoInterpNames[4];

/* a + rand * (b - a + 1) / 32768 in integers: a..b. */
int geoRandomInt(int a, int b);
/* a + rand * (b - a) / 32767. */
double geoRandomDouble(double a, double b);
/* Every value of the whole image, channel by channel, row by row: real
   draws for 32f, integer draws between the truncated bounds otherwise.
   Returns nChannels. */
int geoFillRandom(VekImage* image, double lo, double hi);

/* Every value of the whole image by channel and row. Returns image. */
VekImage* geoPrintImage(VekImage* image, const char* title, int twFlags);

/* Field bits of geoPrintHeader; 0x10 and 0x20 print nothing. */
#define GEO_FIELD_ID        0x1
#define GEO_FIELD_CHANNELS  0x2
#define GEO_FIELD_ALPHA     0x4
#define GEO_FIELD_DEPTH     0x8
#define GEO_FIELD_ORDER     0x40
#define GEO_FIELD_ORIGIN    0x80
#define GEO_FIELD_ALIGN     0x100
#define GEO_FIELD_WIDTH     0x200
#define GEO_FIELD_HEIGHT    0x400
#define GEO_FIELD_ROI       0x800
#define GEO_FIELD_MASK      0x1000
#define GEO_FIELD_ID_TEXT   0x2000
#define GEO_FIELD_TILES     0x4000
#define GEO_FIELD_SIZE      0x8000
#define GEO_FIELD_DATA      0x10000
#define GEO_FIELD_STEP      0x20000

/* The header's address, then a line per selected field and an empty line.
   An imageId prints as the text it points to, except that of a test-tiled
   image, which points to the suite's tile store and prints as an address.
   Returns 1. */
int geoPrintHeader(VekImage* image, const char* title, int twFlags, int fieldMask);
/* 76 minus signs and a newline. Returns 1. */
int geoPrintSeparator(int twFlags);

/* The number of values of a (every channel, the whole image) whose
   difference from b's is above tolerance; relative divides by |a| when
   that is above 1e-7. *maxError gets the largest such difference (0 when
   none; NaN once a NaN difference was met, which counts as above). When a
   tiled image's plain copy cannot be made, every value counts and
   *maxError is HUGE_VAL. b must be at least a's size. */
int geoCompareImages(VekImage* a, VekImage* b, int relative, double tolerance,
                     double* maxError);

/* Shows the image (a tiled one through a plain copy) and waits until the
   viewer is closed; nothing for NULL. */
void geoShowImage(VekImage* image, const char* title);

#endif
