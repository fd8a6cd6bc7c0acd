/*
 * cm_cmp.h - comparing a result image with its expected image at a
 * relative tolerance, with a report of where the differences lie; listing
 * an image's raw data to the rerun listing; random numbers in a range.
 */
#ifndef CM_CMP_H
#define CM_CMP_H

#include "vek.h"

/* One difference. x is the column, y the row (of the plane in plane
   order), c the channel counted from 1. */
typedef struct _tvekErrorPoint {
    double absDiff;
    double relDiff;       /* absDiff times the depth's scale */
    int index;            /* element index in its row */
    int depth;
    int x;
    int y;
    int c;
    char text[68];        /* "[x=%d,y=%d,c=%d]", "" for an empty point */
} tvekErrorPoint;

typedef struct _tvekErrorReport {
    double tolerance;
    tvekErrorPoint leftError;
    tvekErrorPoint rightError;
    tvekErrorPoint topError;
    tvekErrorPoint bottomError;
    tvekErrorPoint maxError;
} tvekErrorReport;

/* Element by element over the whole images, which must share depth, data
   order, size and channels. The relative difference is the absolute one
   divided by the depth's largest value (32f: by the largest absolute value
   of the expected image, or of its row when that is zero, else 1); a NaN
   difference is a difference. Returns 1 when nothing is beyond tolerance,
   0 when something is (and for images whose headers differ, reported),
   -1 when the library gives no norm for a 32f expected image. */
int tvekCompareImages(const VekImage* result, const VekImage* expected,
                      double tolerance, tvekErrorReport* report);
/* For 1u images a differing row within one row of edgeRow, or whose
   differences lie within one column of edgeColumn, is allowed (-1: none);
   2 when every difference was allowed. */
int tvekCompareImagesEx(const VekImage* result, const VekImage* expected,
                        double tolerance, int edgeColumn, int edgeRow,
                        tvekErrorReport* report);

/* count elements of two rows of one depth (1u: bits, most significant
   first). An element differs when its absolute difference times scale is
   above tolerance; a scale of 0 compares the absolute difference itself.
   1 when none differs, else 0 with the largest, first and last differing
   elements (index in the row, differences, text "[index]"). */
int tvekCompareRow(const void* rowA, const void* rowB, int count, int depth,
                   tvekErrorPoint* max, tvekErrorPoint* first, tvekErrorPoint* last,
                   double tolerance, double scale);

/* The image's data, alignment bytes included, to the listing in a rerun,
   with the ROI and tile boundaries marked. name may be NULL. */
void tvekListImageData(const VekImage* image, const char* name);

/* Random numbers from the suite's generator, seeded with 123 on the first
   use in the run unless tvekSeedRandom came first. */
void tvekSeedRandom(unsigned seed);
/* a + r (b - a + 0.99) / 32767, r the next random number 0..32767. */
double tvekRandomReal(double a, double b);
/* floor(tvekRandomReal(a, b)): a to b. */
int tvekRandomInt(int a, int b);

#endif
