/*
 * cwaframe.h - the body frame that the warp-geometry tests (registered in
 * cwageom.cpp) share: the print mode, the closing result, the guarded
 * library calls, the probe header of the coordinate-mapping tests and the
 * random coefficients and quadrangles they draw, and the bodies each
 * cwa*.cpp file defines.
 *
 * Every body reads the print mode "&tstPrintMode" first: S prints nothing
 * through tstWrite, E the reports of failed trials, F every report.
 */
#ifndef CWAFRAME_H
#define CWAFRAME_H

#include "tst.h"
#include "vek.h"

#define GEO_FLAGS_ALL   (TW_RUN | TW_CON | TW_LST)
#define GEO_FLAGS_QUIET TW_LST  /* no class bit: writes nothing */
#define GEO_HEADER_FIELDS (GEO_FIELD_WIDTH | GEO_FIELD_HEIGHT | GEO_FIELD_ROI)

enum { GEO_MODE_S, GEO_MODE_E, GEO_MODE_F };

/* 1, or 0 when the operator left the prompt. */
int geoReadPrintMode(int* mode, int* flags);

/* Sets "Test OK" or "Test FAIL" and gives result back. */
int geoFinish(int result);

/* A difference that is not a number fails like one that is too large. */
int geoDiffers(double a, double b, double eps);
int geoSameValues(const double* a, const double* b, int count, double eps);

/* The text of the exception just caught, after the two lines every mode
   shows on the standard output. */
const char* geoCaughtException(void);

/* Runs f in a guarded region. Returns NULL when it returned, else the text
   of the exception caught. A processor exception that the filter does not
   name goes on to the driver. */
template <class F>
const char* geoGuard(F&& f)
{
    if (!tstGuarded(f)) return NULL;
    return geoCaughtException();
}

/* A 100 x 100 8u header without pixels whose data pointers hold the
   placeholder 252; NULL (after a line) when the library gives none. Its
   width and height change from trial to trial while its row step and size
   stay those of 100 x 100, so a library that reads a pixel or checks the
   header's data sizes shows up. */
VekImage* geoMakeProbe(void);
void geoFreeProbe(VekImage* probe);
/* Trial i's size, and on odd trials a ROI of at least 2 x 2 inside it. */
void geoProbeGeometry(VekImage* probe, VekROI* roi, int trial);

void geoRandomAffine(double c[2][3]);
void geoRandomParallelogram(double q[4][2]);
void geoRandomNearSquare(double q[4][2]);
/* The bilinear and perspective coefficients of the same affine map. */
void geoBilinearOf(const double a[2][3], double b[2][4]);
void geoPerspectiveOf(const double a[2][3], double p[3][3]);

/* The tile sides of a trial's tiled copies, 8, 16, 32 or 64 each, drawn
   width first. */
void geoDrawTileSize(int* tileWidth, int* tileHeight);
/* Offsets and size of a ROI inside a w x h image, at least minW x minH,
   the offsets below half the size less slack. */
void geoDrawRoi(VekROI* roi, int w, int h, int slack, int minW, int minH);
/* A trial's ROIs: the source takes srcRoi inside srcW x srcH (at least
   srcMin a side, offsets below half less srcSlack) with a channel of
   interest drawn on even trials; both destinations share dstRoi, drawn
   inside the first (at least dstMin a side), with the same channel. */
void geoTrialRois(VekImage* src, VekImage* dstA, VekImage* dstB, VekROI* srcRoi, VekROI* dstRoi,
                  int trial, int channels, int srcW, int srcH, int srcSlack, int srcMin,
                  int dstMin);

/* The bodies, in the files named. */
/* cwamap.cpp */
int tstGetRotateShift(void);
int tstCmpAffineBilinearBound(void);
int tstCmpAffinePerspectiveBound(void);
int tstCmpAffineBilinearQuad(void);
int tstCmpAffinePerspectiveQuad(void);
int tstCmpAffineBilinearTransform(void);
int tstCmpAffinePerspectiveTransform(void);
int tstCmpAffineQuadTransform(void);
int tstCmpBilinearQuadTransform(void);
int tstCmpPerspectiveQuadTransform(void);
int tstCmpQuadBoundTransformROI(void);
/* cwainterp.cpp */
int tstInterpolate(void);
/* cwaremap.cpp */
int tstCheckRemap(void);
/* cwawarp.cpp */
int tstCmpAffineShear(void);
int tstCmpAffineRotate(void);
int tstCmpAffineBilinear(void);
int tstCmpAffinePerspective(void);
int tstCheckAffine(void);
int tstCmpPerspectiveBilinear(void);

#endif
