/*
 * cwageom.cpp - the warp-geometry tests: the library's rotation shift, the
 * bound, quadrangle and transform functions of its affine, bilinear and
 * perspective warps with their ROI forms, the suite's own fixed-point
 * interpolation formulas, and the library's remap against the test remap.
 *
 * Every body reads the print mode "&tstPrintMode" first: S prints nothing
 * through tstWrite, E the reports of failed trials, F every report. Library
 * calls run in guarded regions: a processor exception that the filter names
 * prints two lines straight on the standard output (in every mode), sets the
 * result message naming it and ends the test FAIL; one the filter does not
 * name goes on to the driver.
 *
 * The coordinate-mapping tests work on a probe header that has no pixels:
 * its data pointers hold a placeholder and its width and height change from
 * trial to trial while its row step and size stay those of 100 x 100, so a
 * library that reads a pixel or checks the header's data sizes shows up.
 */
#include "tst.h"
#include "tstreg.h"
#include "geopixel.h"
#include "georef.h"
#include "cm_tile.h"
#include "cwageom.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* ---- Body frame ------------------------------------------------------------ */

#define GEO_FLAGS_ALL   (TW_RUN | TW_CON | TW_LST)
#define GEO_FLAGS_QUIET TW_LST  /* no class bit: writes nothing */
#define GEO_HEADER_FIELDS (GEO_FIELD_WIDTH | GEO_FIELD_HEIGHT | GEO_FIELD_ROI)

enum { GEO_MODE_S, GEO_MODE_E, GEO_MODE_F };

/* 1, or 0 when the operator left the prompt. */
static int geoReadPrintMode(int* mode, int* flags)
{
    if (!tstReadSelect(mode, "&tstPrintMode", "/S/E/F", "E",
                       "\n\tS: print no to console\n\tE: print fails only to console"
                       "\n\tF: print all to console"))
        return 0;
    *flags = *mode == GEO_MODE_S ? GEO_FLAGS_QUIET : GEO_FLAGS_ALL;
    return 1;
}

static int geoFinish(int result)
{
    if (result) tstSetResult(TST_OK, "Test OK");
    else tstSetResult(TST_FAIL, "Test FAIL");
    return result;
}

/* A difference that is not a number fails like one that is too large. */
static int geoDiffers(double a, double b, double eps)
{
    return !(fabs(a - b) <= eps);
}

static int geoSameValues(const double* a, const double* b, int count, double eps)
{
    for (int i = 0; i < count; i++)
        if (geoDiffers(a[i], b[i], eps)) return 0;
    return 1;
}

/* Runs f in a guarded region. Returns NULL when it returned, else the text
   of the exception caught, after the two lines every mode shows. */
template <class F>
static const char* geoGuard(F&& f)
{
    if (!tstGuarded(f)) return NULL;
    const char* text = excGetText();
    if (!text) text = "";
    tstFlush();
    printf("\n Error Inside.\n");
    printf(" There was the exception \"%s\"\n", text);
    fflush(stdout);
    excClearText();
    return text;
}

/* ---- Probe header ------------------------------------------------------------ */

/* A 100 x 100 8u header without pixels whose data pointers hold the
   placeholder 252; NULL (after a line) when the library gives none. */
static VekImage* geoMakeProbe(void)
{
    VekImage* probe = vekCreateImageHeader(1, 0, VEK_DEPTH_8U, "    ", "    ",
                                           VEK_DATA_ORDER_PIXEL, VEK_ORIGIN_TL, 4, 100, 100,
                                           NULL, NULL, (void*)"image", NULL);
    if (!probe) {
        tstWrite(GEO_FLAGS_ALL, "vekCreateImageHeader gave no probe header\n");
        return NULL;
    }
    probe->imageData = (char*)(uintptr_t)252;
    probe->imageDataOrigin = (char*)(uintptr_t)252;
    return probe;
}

/* Header only: the data pointers lead nowhere. */
static void geoFreeProbe(VekImage* probe)
{
    vekDeallocate(probe, 1);
}

/* Trial i's size, and on odd trials a ROI of at least 2 x 2 inside it. */
static void geoProbeGeometry(VekImage* probe, VekROI* roi, int trial)
{
    probe->width = geoRandomInt(2, 200);
    probe->height = geoRandomInt(2, 200);
    if (trial % 2) {
        probe->roi = roi;
        roi->coi = 1;
        roi->xOffset = geoRandomInt(0, probe->width - 2);
        roi->yOffset = geoRandomInt(0, probe->height - 2);
        roi->width = geoRandomInt(2, probe->width - roi->xOffset);
        roi->height = geoRandomInt(2, probe->height - roi->yOffset);
    } else {
        probe->roi = NULL;
    }
}

static void geoRandomAffine(double c[2][3])
{
    c[0][0] = geoRandomDouble(-10, 10);
    c[0][1] = geoRandomDouble(-10, 10);
    c[0][2] = geoRandomDouble(-100, 100);
    c[1][0] = geoRandomDouble(-10, 10);
    c[1][1] = geoRandomDouble(-10, 10);
    c[1][2] = geoRandomDouble(-100, 100);
}

static void geoRandomParallelogram(double q[4][2])
{
    q[0][0] = geoRandomDouble(-10, 10);
    q[0][1] = geoRandomDouble(-10, 10);
    q[1][0] = geoRandomDouble(100, 200);
    q[1][1] = geoRandomDouble(-10, 10);
    q[2][0] = geoRandomDouble(100, 200);
    q[2][1] = geoRandomDouble(100, 200);
    q[3][0] = q[0][0] + q[2][0] - q[1][0];
    q[3][1] = q[0][1] + q[2][1] - q[1][1];
}

static void geoRandomNearSquare(double q[4][2])
{
    q[0][0] = geoRandomDouble(0, 10);
    q[0][1] = geoRandomDouble(0, 10);
    q[1][0] = geoRandomDouble(50, 60);
    q[1][1] = geoRandomDouble(0, 10);
    q[2][0] = geoRandomDouble(50, 60);
    q[2][1] = geoRandomDouble(50, 60);
    q[3][0] = geoRandomDouble(0, 10);
    q[3][1] = geoRandomDouble(50, 60);
}

static void geoBilinearOf(const double a[2][3], double b[2][4])
{
    for (int r = 0; r < 2; r++) {
        b[r][0] = 0;
        for (int k = 0; k < 3; k++) b[r][k + 1] = a[r][k];
    }
}

static void geoPerspectiveOf(const double a[2][3], double p[3][3])
{
    for (int r = 0; r < 2; r++)
        for (int k = 0; k < 3; k++) p[r][k] = a[r][k];
    p[2][0] = 0;
    p[2][1] = 0;
    p[2][2] = 1;
}

/* ---- Rotation shift ---------------------------------------------------------- */

/* Adds the shifts that keep (xCenter, yCenter) fixed under x' = x c + y s +
   xShift, y' = -x s + y c + yShift. */
static void rotateShiftReference(double xCenter, double yCenter, double angle, double* xShift,
                                 double* yShift)
{
    double a = angle / 180;
    a = a * 3.141592653589793;
    double c = cos(a), s = sin(a);
    *xShift = ((xCenter - xCenter * c) - yCenter * s) + *xShift;
    *yShift = ((xCenter * s + yCenter) - yCenter * c) + *yShift;
}

static int tstGetRotateShift(void)
{
    const double eps = 1e-11;
    int mode, flags;
    if (!geoReadPrintMode(&mode, &flags)) return TST_UNDEF;
    int result = 1;

    /* Six centres and initial shifts each, none of them zero, and the
       angles of two turns either way. */
    for (double xCenter = -100; xCenter <= 100; xCenter += 40)
    for (double yCenter = -100; yCenter <= 100; yCenter += 40)
    for (double xShift0 = -100; xShift0 <= 100; xShift0 += 40)
    for (double yShift0 = -100; yShift0 <= 100; yShift0 += 40)
    for (double angle = -721; angle <= 721; angle += 1) {
        double xShiftRef = xShift0, yShiftRef = yShift0;
        rotateShiftReference(xCenter, yCenter, angle, &xShiftRef, &yShiftRef);
        double xShiftLib = xShift0, yShiftLib = yShift0;
        const char* exc = geoGuard([&] {
            vekGetRotateShift(xCenter, yCenter, angle, &xShiftLib, &yShiftLib);
        });
        if (exc) {
            geoPrintSeparator(flags);
            tstSetResult(TST_FAIL, "vekGetRotateShift caused exception: %s", exc);
            tstWrite(flags, "angle = %g  xCenter = %g  yCenter = %g\n", angle, xCenter, yCenter);
            tstWrite(flags, "xShift = %g  yShift = %g\n", xShiftLib, yShiftLib);
            tstWrite(flags, "eps = %g\n", eps);
            tstWrite(flags, "vekGetRotateShift caused exception: %s\n", exc);
            return TST_FAIL;
        }
        int failed = geoDiffers(xShiftLib, xShiftRef, eps) || geoDiffers(yShiftLib, yShiftRef, eps);
        if (mode == GEO_MODE_F || failed) {
            geoPrintSeparator(flags);
            tstWrite(flags, "angle = %g  xCenter = %g  yCenter = %g\n", angle, xCenter, yCenter);
            tstWrite(flags, "TST xShift = %g  VEK xShift = %g\n", xShiftRef, xShiftLib);
            tstWrite(flags, "TST yShift = %g  VEK yShift = %g\n", yShiftRef, yShiftLib);
            tstWrite(flags, "eps = %g\n", eps);
        }
        if (failed) {
            result = 0;
            tstWrite(flags, "test FAIL\n\n");
        } else if (mode == GEO_MODE_F) {
            tstWrite(flags, "test OK\n\n");
        }
    }
    return geoFinish(result);
}

/* ---- Coordinate-mapping consistency ------------------------------------------ */

/* Every array a trial may use; each test names its own subset. */
typedef struct {
    double ca[2][3], cb[2][4], cp[3][3];    /* a family's coefficients (c1 when chained) */
    double ca2[2][3], cb2[2][4], cp2[3][3]; /* the chained tests' c2 */
    double r1[2][2], r2[2][2];              /* bounds: affine, then the other family */
    double q1[4][2], q2[4][2];              /* affine or input quadrangle, then the other */
} GeoMapArrays;

enum { GEO_DRAW_AFFINE, GEO_DRAW_PARALLELOGRAM, GEO_DRAW_NEAR_SQUARE };
enum { GEO_DERIVE_NONE, GEO_DERIVE_BILINEAR, GEO_DERIVE_PERSPECTIVE };

typedef void (*GeoMapCalls)(VekImage* probe, GeoMapArrays* a);

typedef struct {
    double eps;
    int draw, derive;
    /* A cross-family test has two regions of one call each; a chained test
       one region of three calls (second NULL). */
    GeoMapCalls region[2];
    int (*same)(const GeoMapArrays* a, double eps);
    void (*print)(const GeoMapArrays* a, int flags);
    /* The result message of an exception in region 1 or 2 is "<name>
       caused exception: <text>"; its line, the same with a newline, comes
       before or after the eps line. */
    const char* excName[2];
    int excLineFirst[2];
} GeoMapTest;

static void printAffine(const double c[2][3], int indent, int flags)
{
    const char* pad = indent ? "                   " : "";
    tstWrite(flags, "%sca00=%13.8f ca01=%13.8f ca02=%13.8f\n", pad, c[0][0], c[0][1], c[0][2]);
    tstWrite(flags, "%sca10=%13.8f ca11=%13.8f ca12=%13.8f\n", pad, c[1][0], c[1][1], c[1][2]);
}

static void printBilinear(const double c[2][4], int flags)
{
    tstWrite(flags, "cb00=%13.8f cb01=%13.8f cb02=%13.8f cb03=%13.8f\n",
             c[0][0], c[0][1], c[0][2], c[0][3]);
    tstWrite(flags, "cb10=%13.8f cb11=%13.8f cb12=%13.8f cb13=%13.8f\n",
             c[1][0], c[1][1], c[1][2], c[1][3]);
}

static void printPerspective(const double c[3][3], int flags)
{
    for (int r = 0; r < 3; r++)
        tstWrite(flags, "cp%d0=%13.8f cp%d1=%13.8f cp%d2=%13.8f\n", r, c[r][0], r, c[r][1], r,
                 c[r][2]);
}

static void printRect(const char* name, const double r[2][2], int flags)
{
    for (int i = 0; i < 2; i++)
        tstWrite(flags, "%s%d0=%13.8f %s%d1=%13.8f\n", name, i, r[i][0], name, i, r[i][1]);
}

static void printQuad(const char* name, const double q[4][2], int flags)
{
    for (int i = 0; i < 4; i++)
        tstWrite(flags, "%s%d0=%13.8f %s%d1=%13.8f\n", name, i, q[i][0], name, i, q[i][1]);
}

/* "q1 = (...)" and three indented corners. */
static void printChainQuad(const char* name, const double q[4][2], int flags)
{
    tstWrite(flags, "%s = (%15.10f %15.10f)\n", name, q[0][0], q[0][1]);
    for (int i = 1; i < 4; i++) tstWrite(flags, "     (%15.10f %15.10f)\n", q[i][0], q[i][1]);
}

static void printChainRows(const char* name, const double* c, int rows, int cols, int flags)
{
    for (int r = 0; r < rows; r++) {
        const double* v = c + r * cols;
        if (cols == 3)
            tstWrite(flags, "%s(%15.10f %15.10f %15.10f)\n", r ? "     " : name, v[0], v[1], v[2]);
        else
            tstWrite(flags, "%s(%15.10f %15.10f %15.10f %15.10f)\n", r ? "     " : name, v[0],
                     v[1], v[2], v[3]);
    }
}

static void printAffineBilinearBound(const GeoMapArrays* a, int flags)
{
    tstWrite(flags, "coefficient for Affine transform:\n");
    printAffine(a->ca, 1, flags);
    tstWrite(flags, "coefficient for Bilinear transform:\n");
    printBilinear(a->cb, flags);
    tstWrite(flags, "bounding rectangle for Affine transform:\n");
    printRect("ra", a->r1, flags);
    tstWrite(flags, "bounding rectangle for Bilinear transform:\n");
    printRect("rb", a->r2, flags);
}

static void printAffinePerspectiveBound(const GeoMapArrays* a, int flags)
{
    tstWrite(flags, "coefficient for Affine transform:\n");
    printAffine(a->ca, 0, flags);
    tstWrite(flags, "coefficient for Perspective transform:\n");
    printPerspective(a->cp, flags);
    tstWrite(flags, "bounding rectangle for Affine transform:\n");
    printRect("ra", a->r1, flags);
    tstWrite(flags, "bounding rectangle for Perspective transform:\n");
    printRect("rp", a->r2, flags);
}

static void printAffineBilinearQuad(const GeoMapArrays* a, int flags)
{
    tstWrite(flags, "coefficient for Affine transform:\n");
    printAffine(a->ca, 1, flags);
    tstWrite(flags, "coefficient for Bilinear transform:\n");
    printBilinear(a->cb, flags);
    tstWrite(flags, "Quadrangle for Affine transform:\n");
    printQuad("qa", a->q1, flags);
    tstWrite(flags, "Quadrangle for Bilinear transform:\n");
    printQuad("qb", a->q2, flags);
}

static void printAffinePerspectiveQuad(const GeoMapArrays* a, int flags)
{
    tstWrite(flags, "coefficient for Affine transform:\n");
    printAffine(a->ca, 0, flags);
    tstWrite(flags, "coefficient for Perspective transform:\n");
    printPerspective(a->cp, flags);
    tstWrite(flags, "Quadrangle for Affine transform:\n");
    printQuad("qa", a->q1, flags);
    tstWrite(flags, "Quadrangle for Perspective transform:\n");
    printQuad("qb", a->q2, flags);
}

static void printAffineBilinearTransform(const GeoMapArrays* a, int flags)
{
    tstWrite(flags, "Quadrangle for transform:\n");
    printQuad("q", a->q1, flags);
    tstWrite(flags, "coefficient for Affine transform:\n");
    printAffine(a->ca, 1, flags);
    tstWrite(flags, "coefficient for Bilinear transform:\n");
    printBilinear(a->cb, flags);
}

static void printAffinePerspectiveTransform(const GeoMapArrays* a, int flags)
{
    tstWrite(flags, "Quadrangle for transform:\n");
    printQuad("q", a->q1, flags);
    tstWrite(flags, "coefficient for Affine transform:\n");
    printAffine(a->ca, 1, flags);
    tstWrite(flags, "coefficient for Perspective transform:\n");
    printPerspective(a->cp, flags);
}

static void printAffineQuadTransform(const GeoMapArrays* a, int flags)
{
    tstWrite(flags, "coefficient for Affine transform:\n");
    printChainRows("c1 = ", &a->ca[0][0], 2, 3, flags);
    tstWrite(flags, "quadrangle after vekGetAffineQuad(c1):\n");
    printChainQuad("q1", a->q1, flags);
    tstWrite(flags, "coefficient for Affine transform after vekGetAffineTransform(q1):\n");
    printChainRows("c2 = ", &a->ca2[0][0], 2, 3, flags);
    tstWrite(flags, "quadrangle after vekGetAffineQuad(c2):\n");
    printChainQuad("q2", a->q2, flags);
}

static void printBilinearQuadTransform(const GeoMapArrays* a, int flags)
{
    tstWrite(flags, "quadrangle for vekGetBilinearTransform:\n");
    printChainQuad("q1", a->q1, flags);
    tstWrite(flags, "coefficient after vekGetBilinearTransform(q1):\n");
    printChainRows("c1 = ", &a->cb[0][0], 2, 4, flags);
    tstWrite(flags, "quadrangle after vekGetBilinearQuad(c1):\n");
    printChainQuad("q2", a->q2, flags);
    tstWrite(flags, "coefficient after vekGetBilinearTransform(q2):\n");
    printChainRows("c2 = ", &a->cb2[0][0], 2, 4, flags);
}

static void printPerspectiveQuadTransform(const GeoMapArrays* a, int flags)
{
    tstWrite(flags, "quadrangle for vekGetPerspectiveTransform:\n");
    printChainQuad("q1", a->q1, flags);
    tstWrite(flags, "coefficient after vekGetPerspectiveTransform(q1):\n");
    printChainRows("c1 = ", &a->cp[0][0], 3, 3, flags);
    tstWrite(flags, "quadrangle after vekGetPerspectiveQuad(c1):\n");
    printChainQuad("q2", a->q2, flags);
    tstWrite(flags, "coefficient after vekGetPerspectiveTransform(q2):\n");
    printChainRows("c2 = ", &a->cp2[0][0], 3, 3, flags);
}

/* The library calls of each test, each after clearing the status. */

static void callAffineBound(VekImage* p, GeoMapArrays* a)
{
    vekSetErrStatus(0);
    vekGetAffineBound(p, a->ca, a->r1);
}
static void callBilinearBound(VekImage* p, GeoMapArrays* a)
{
    vekSetErrStatus(0);
    vekGetBilinearBound(p, a->cb, a->r2);
}
static void callPerspectiveBound(VekImage* p, GeoMapArrays* a)
{
    vekSetErrStatus(0);
    vekGetPerspectiveBound(p, a->cp, a->r2);
}
static void callAffineQuad(VekImage* p, GeoMapArrays* a)
{
    vekSetErrStatus(0);
    vekGetAffineQuad(p, a->ca, a->q1);
}
static void callBilinearQuad(VekImage* p, GeoMapArrays* a)
{
    vekSetErrStatus(0);
    vekGetBilinearQuad(p, a->cb, a->q2);
}
static void callPerspectiveQuad(VekImage* p, GeoMapArrays* a)
{
    vekSetErrStatus(0);
    vekGetPerspectiveQuad(p, a->cp, a->q2);
}
static void callAffineTransform(VekImage* p, GeoMapArrays* a)
{
    vekSetErrStatus(0);
    vekGetAffineTransform(p, a->ca, a->q1);
}
static void callBilinearTransform(VekImage* p, GeoMapArrays* a)
{
    vekSetErrStatus(0);
    vekGetBilinearTransform(p, a->cb, a->q1);
}
static void callPerspectiveTransform(VekImage* p, GeoMapArrays* a)
{
    vekSetErrStatus(0);
    vekGetPerspectiveTransform(p, a->cp, a->q1);
}
static void callAffineChain(VekImage* p, GeoMapArrays* a)
{
    vekSetErrStatus(0);
    vekGetAffineQuad(p, a->ca, a->q1);
    vekSetErrStatus(0);
    vekGetAffineTransform(p, a->ca2, a->q1);
    vekSetErrStatus(0);
    vekGetAffineQuad(p, a->ca2, a->q2);
}
static void callBilinearChain(VekImage* p, GeoMapArrays* a)
{
    vekSetErrStatus(0);
    vekGetBilinearTransform(p, a->cb, a->q1);
    vekSetErrStatus(0);
    vekGetBilinearQuad(p, a->cb, a->q2);
    vekSetErrStatus(0);
    vekGetBilinearTransform(p, a->cb2, a->q2);
}
static void callPerspectiveChain(VekImage* p, GeoMapArrays* a)
{
    vekSetErrStatus(0);
    vekGetPerspectiveTransform(p, a->cp, a->q1);
    vekSetErrStatus(0);
    vekGetPerspectiveQuad(p, a->cp, a->q2);
    vekSetErrStatus(0);
    vekGetPerspectiveTransform(p, a->cp2, a->q2);
}

/* The value pairs of each test, in order. */

static int sameBounds(const GeoMapArrays* a, double eps)
{
    return geoSameValues(&a->r1[0][0], &a->r2[0][0], 4, eps);
}
static int sameQuads(const GeoMapArrays* a, double eps)
{
    return geoSameValues(&a->q1[0][0], &a->q2[0][0], 8, eps);
}
static int sameAffineBilinear(const GeoMapArrays* a, double eps)
{
    const double expected[8] = {0, a->ca[0][0], a->ca[0][1], a->ca[0][2],
                                0, a->ca[1][0], a->ca[1][1], a->ca[1][2]};
    return geoSameValues(expected, &a->cb[0][0], 8, eps);
}
static int sameAffinePerspective(const GeoMapArrays* a, double eps)
{
    const double expected[9] = {a->ca[0][0], a->ca[0][1], a->ca[0][2],
                                a->ca[1][0], a->ca[1][1], a->ca[1][2], 0, 0, 1};
    return geoSameValues(expected, &a->cp[0][0], 9, eps);
}
static int sameAffineChain(const GeoMapArrays* a, double eps)
{
    return sameQuads(a, eps) && geoSameValues(&a->ca[0][0], &a->ca2[0][0], 6, eps);
}
static int sameBilinearChain(const GeoMapArrays* a, double eps)
{
    return sameQuads(a, eps) && geoSameValues(&a->cb[0][0], &a->cb2[0][0], 8, eps);
}
static int samePerspectiveChain(const GeoMapArrays* a, double eps)
{
    return sameQuads(a, eps) && geoSameValues(&a->cp[0][0], &a->cp2[0][0], 9, eps);
}

static const GeoMapTest geoAffineBilinearBound = {
    1e-13, GEO_DRAW_AFFINE, GEO_DERIVE_BILINEAR, {callAffineBound, callBilinearBound},
    sameBounds, printAffineBilinearBound,
    {"vekGetAffineBound", "vekGetBilinearBound"},
    {1, 0}};
static const GeoMapTest geoAffinePerspectiveBound = {
    1e-13, GEO_DRAW_AFFINE, GEO_DERIVE_PERSPECTIVE, {callAffineBound, callPerspectiveBound},
    sameBounds, printAffinePerspectiveBound,
    {"vekGetAffineBound", "vekGetPerspectiveBound"},
    {0, 0}};
static const GeoMapTest geoAffineBilinearQuad = {
    1e-13, GEO_DRAW_AFFINE, GEO_DERIVE_BILINEAR, {callAffineQuad, callBilinearQuad},
    sameQuads, printAffineBilinearQuad,
    {"vekGetAffineQuad", "vekGetBilinearQuad"},
    {0, 0}};
static const GeoMapTest geoAffinePerspectiveQuad = {
    1e-13, GEO_DRAW_AFFINE, GEO_DERIVE_PERSPECTIVE, {callAffineQuad, callPerspectiveQuad},
    sameQuads, printAffinePerspectiveQuad,
    {"vekGetAffineQuad", "vekGetPerspectiveQuad"},
    {0, 0}};
static const GeoMapTest geoAffineBilinearTransform = {
    1e-8, GEO_DRAW_PARALLELOGRAM, GEO_DERIVE_NONE, {callAffineTransform, callBilinearTransform},
    sameAffineBilinear, printAffineBilinearTransform,
    {"vekGetAffineTransform", "vekGetBilinearTransform"},
    {0, 0}};
static const GeoMapTest geoAffinePerspectiveTransform = {
    1e-8, GEO_DRAW_PARALLELOGRAM, GEO_DERIVE_NONE,
    {callAffineTransform, callPerspectiveTransform}, sameAffinePerspective,
    printAffinePerspectiveTransform,
    {"vekGetAffineTransform", "vekGetPerspectiveTransform"},
    {0, 0}};
static const GeoMapTest geoAffineQuadTransform = {
    1e-8, GEO_DRAW_AFFINE, GEO_DERIVE_NONE, {callAffineChain, NULL}, sameAffineChain,
    printAffineQuadTransform, {"vekGetAffine???", NULL}, {1, 1}};
static const GeoMapTest geoBilinearQuadTransform = {
    1e-6, GEO_DRAW_NEAR_SQUARE, GEO_DERIVE_NONE, {callBilinearChain, NULL}, sameBilinearChain,
    printBilinearQuadTransform, {"vekGetBilinear???", NULL}, {1, 1}};
static const GeoMapTest geoPerspectiveQuadTransform = {
    1e-6, GEO_DRAW_NEAR_SQUARE, GEO_DERIVE_NONE, {callPerspectiveChain, NULL},
    samePerspectiveChain, printPerspectiveQuadTransform,
    {"vekGetPerspective???", NULL}, {1, 1}};

/* The trial loop that the nine tests share. */
static int geoRunMapping(const GeoMapTest* test)
{
    int mode, flags;
    if (!geoReadPrintMode(&mode, &flags)) return TST_UNDEF;
    int result = 1;
    VekImage* probe = geoMakeProbe();
    if (!probe) return TST_UNDEF;
    VekROI roi = {0, 0, 0, 0, 0};
    GeoMapArrays a = {};

    for (int trial = 0; trial < 100000; trial++) {
        geoProbeGeometry(probe, &roi, trial);
        switch (test->draw) {
        case GEO_DRAW_AFFINE: geoRandomAffine(a.ca); break;
        case GEO_DRAW_PARALLELOGRAM: geoRandomParallelogram(a.q1); break;
        default: geoRandomNearSquare(a.q1); break;
        }
        if (test->derive == GEO_DERIVE_BILINEAR) geoBilinearOf(a.ca, a.cb);
        if (test->derive == GEO_DERIVE_PERSPECTIVE) geoPerspectiveOf(a.ca, a.cp);

        for (int r = 0; r < 2 && test->region[r]; r++) {
            GeoMapCalls calls = test->region[r];
            const char* exc = geoGuard([&] { calls(probe, &a); });
            if (!exc) continue;
            geoPrintSeparator(flags);
            const char* name = test->excName[r];
            tstSetResult(TST_FAIL, "%s caused exception: %s", name, exc);
            geoPrintHeader(probe, "image", flags, GEO_HEADER_FIELDS);
            test->print(&a, flags);
            if (test->excLineFirst[r]) {
                tstWrite(flags, "%s caused exception: %s\n", name, exc);
                tstWrite(flags, "eps = %g\n", test->eps);
            } else {
                tstWrite(flags, "eps = %g\n", test->eps);
                tstWrite(flags, "%s caused exception: %s\n", name, exc);
            }
            geoFreeProbe(probe);
            return TST_FAIL;
        }
        if (vekGetErrStatus() < 0) {
            geoFreeProbe(probe);
            return TST_FAIL;
        }
        int failed = !test->same(&a, test->eps);
        if (mode == GEO_MODE_F || failed) {
            geoPrintSeparator(flags);
            geoPrintHeader(probe, "image", flags, GEO_HEADER_FIELDS);
            test->print(&a, flags);
            tstWrite(flags, "eps = %g\n", test->eps);
        }
        if (failed) {
            result = 0;
            tstWrite(flags, "test FAIL\n\n");
        } else if (mode == GEO_MODE_F) {
            tstWrite(flags, "test OK\n\n");
        }
    }
    geoFreeProbe(probe);
    return geoFinish(result);
}

static int tstCmpAffineBilinearBound(void) { return geoRunMapping(&geoAffineBilinearBound); }
static int tstCmpAffinePerspectiveBound(void) { return geoRunMapping(&geoAffinePerspectiveBound); }
static int tstCmpAffineBilinearQuad(void) { return geoRunMapping(&geoAffineBilinearQuad); }
static int tstCmpAffinePerspectiveQuad(void) { return geoRunMapping(&geoAffinePerspectiveQuad); }
static int tstCmpAffineBilinearTransform(void)
{
    return geoRunMapping(&geoAffineBilinearTransform);
}
static int tstCmpAffinePerspectiveTransform(void)
{
    return geoRunMapping(&geoAffinePerspectiveTransform);
}
static int tstCmpAffineQuadTransform(void) { return geoRunMapping(&geoAffineQuadTransform); }
static int tstCmpBilinearQuadTransform(void) { return geoRunMapping(&geoBilinearQuadTransform); }
static int tstCmpPerspectiveQuadTransform(void)
{
    return geoRunMapping(&geoPerspectiveQuadTransform);
}

/* ---- Interpolation formulas ----------------------------------------------------- */

double bilinearFloat(int p00, int p01, int p10, int p11, double fx, double fy)
{
    double top = (double)(p01 - p00) * fx + p00;
    double bottom = (double)(p11 - p10) * fx + p10;
    return top + (bottom - top) * fy;
}

double bilinearFixed(int p00, int p01, int p10, int p11, double fx, double fy)
{
    int ix = (int)(fx * 65536), iy = (int)(fy * 65536);
    int P00 = p00 * 64, P01 = p01 * 64, P10 = p10 * 64, P11 = p11 * 64;
    int top = P00 + (((P01 - P00) * ix) >> 16);
    int bottom = P10 + (((P11 - P10) * ix) >> 16);
    int v = top + (((bottom - top) * iy) >> 16);
    return v / 64.0;
}

double linearFloat(int p0, int p1, double t)
{
    return (double)(p1 - p0) * t + p0;
}

double linearFixed(int p0, int p1, double t)
{
    int it = (int)(t * 65536);
    int P0 = p0 * 64, P1 = p1 * 64;
    return (P0 + (((P1 - P0) * it) >> 16)) / 64.0;
}

/* The cubic through (-1, s0), (0, s1), (1, s2), (2, s3) at t. */
static double cubicValue(double s0, double s1, double s2, double s3, double t)
{
    double c3 = (s3 - s0) * (1.0 / 6.0) + (s1 - s2) * 0.5;
    double c2 = (s0 + s2) * 0.5 - s1;
    double c1 = s0 * (-1.0 / 3.0) - s1 * 0.5 + s2 - s3 * (1.0 / 6.0);
    double c0 = s1;
    return c3 * t * t * t + c2 * t * t + c1 * t + c0;
}

double cubicFloat(int s0, int s1, int s2, int s3, double t)
{
    return cubicValue(s0, s1, s2, s3, t);
}

double bicubicFloat(const int p[16], double fx, double fy)
{
    double r[4];
    for (int i = 0; i < 4; i++) r[i] = cubicValue(p[4 * i], p[4 * i + 1], p[4 * i + 2], p[4 * i + 3], fx);
    return cubicValue(r[0], r[1], r[2], r[3], fy);
}

/* Half away from zero; 0 goes through the negative branch. */
static int roundWeight(double w)
{
    return w > 0 ? (int)(w + 0.5) : (int)(w - 0.5);
}

static int cubicWeightedSum(double s0, double s1, double s2, double s3, double t, int steps)
{
    int n = (int)((t + 1) * steps + 0.5);
    double q = (double)n / steps - 1;
    double q2 = q * q, q3 = q2 * q;
    int w0 = roundWeight((-q3 / 6 + q2 / 2 - q / 3) * 16384);
    int w1 = roundWeight((q3 / 2 - q2 - q / 2 + 1) * 16384);
    int w2 = roundWeight((-q3 / 2 + q2 / 2 + q) * 16384);
    int w3 = roundWeight((q3 / 6 - q / 6) * 16384);
    return w0 * (int)s0 + w1 * (int)s1 + w2 * (int)s2 + w3 * (int)s3;
}

int cubicRowFixed(double s0, double s1, double s2, double s3, double t, int steps)
{
    return cubicWeightedSum(s0, s1, s2, s3, t, steps) >> 8;
}

int cubicColumnFixed(double s0, double s1, double s2, double s3, double t, int steps)
{
    return cubicWeightedSum(s0, s1, s2, s3, t, steps);
}

double bicubicFixed(const int p[16], double fx, double fy)
{
    int s[4];
    for (int i = 0; i < 4; i++)
        s[i] = cubicRowFixed(p[4 * i], p[4 * i + 1], p[4 * i + 2], p[4 * i + 3], fx, 512);
    return cubicColumnFixed(s[0], s[1], s[2], s[3], fy, 512) / 1048576.0;
}

double cubicFixed(int s0, int s1, int s2, int s3, double t)
{
    int it = (int)(t * 65536);
    int c3 = (((s3 - s0) * 699050) >> 18) + (s1 - s2) * 8;
    int c2 = (s0 + s2) * 8 - s1 * 16;
    int c1 = ((s0 * (-1398101) - s3 * 699050) >> 18) + s2 * 16 - s1 * 8;
    int a = ((c3 * it) >> 16) + c2;
    int b = ((a * it) >> 16) + c1;
    int v = ((b * it) >> 16) + s1 * 16;
    return v / 16.0;
}

/* ---- Interpolation test ------------------------------------------------------------ */

static int geoRoundResult(double r)
{
    return (int)(r + 0.5 + 1e-7);
}

static int geoClamp255(int v)
{
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

/* One phase's running figures. */
typedef struct {
    double maxDiff;
    int count;
    int failed;
    double d, i;  /* the failing case's results */
} GeoPhase;

/* Judges one case; 0 when the phase must stop. */
static int geoJudge(GeoPhase* ph, double d, double i, int cubic, int limit)
{
    double diff = fabs(d - i);
    if (diff > ph->maxDiff) ph->maxDiff = diff;
    int rd = geoRoundResult(d), ri = geoRoundResult(i);
    if (cubic) {
        rd = geoClamp255(rd);
        ri = geoClamp255(ri);
    }
    if (rd != ri) ph->count++;
    if (abs(rd - ri) > limit) {
        ph->failed = 1;
        ph->d = d;
        ph->i = i;
        return 0;
    }
    return 1;
}

static void geoPhaseStart(GeoPhase* ph, const char* heading)
{
    tstWrite(GEO_FLAGS_ALL, "%s", heading);
    ph->maxDiff = 0;
    ph->count = 0;
    ph->failed = 0;
}

static void geoPhaseFailLines(const GeoPhase* ph, const int* p, int rows, int cols,
                              double fx, double fy, int flags)
{
    tstWrite(flags, "test FAIL: rounded difference > 1\n");
    for (int r = 0; r < rows; r++) {
        if (cols == 2) tstWrite(flags, "%3d %3d\n", p[2 * r], p[2 * r + 1]);
        else tstWrite(flags, "%3d %3d %3d %3d\n", p[4 * r], p[4 * r + 1], p[4 * r + 2], p[4 * r + 3]);
    }
    tstWrite(flags, "dx=%g dy=%g\n", fx, fy);
    tstWrite(flags, "dres=%g ires=%g\n", ph->d, ph->i);
}

/* The closing lines of a phase; 0 when it failed. */
static int geoPhaseEnd(const GeoPhase* ph, int cases, const int* p, int cubic, double fx,
                       double fy, int flags)
{
    tstWrite(GEO_FLAGS_ALL, "max difference from float version is  %g\n", ph->maxDiff);
    if (ph->failed) geoPhaseFailLines(ph, p, cubic ? 4 : 2, cubic ? 4 : 2, fx, fy, flags);
    if (cubic || !ph->failed)
        tstWrite(GEO_FLAGS_ALL, "the number of rounded different pixels is %g%%\n",
                 ph->count * 100.0 / cases);
    geoPrintSeparator(GEO_FLAGS_ALL);
    return !ph->failed;
}

static double geoRandomCubicFraction(void)
{
    return geoRandomInt(0, 1) == 1 ? geoRandomDouble(-1, 0) : geoRandomDouble(1, 2);
}

static int tstInterpolate(void)
{
    int mode, flags;
    if (!geoReadPrintMode(&mode, &flags)) return TST_UNDEF;
    int result = 1;
    GeoPhase ph;
    int p[16] = {};
    double fx = 0, fy = 0;

    /* Extreme samples on a grid of fractions: the products must not
       overflow. */
    geoPhaseStart(&ph, "linear interpolate test on overflow\n");
    for (int k = 0; k < 16 && !ph.failed; k++) {
        p[0] = k & 8 ? 255 : 0;
        p[1] = k & 4 ? 255 : 0;
        p[2] = k & 2 ? 255 : 0;
        p[3] = k & 1 ? 255 : 0;
        for (int ky = 0; ky <= 100 && !ph.failed; ky++) {
            fy = ky / 100.0;
            for (int kx = 0; kx <= 100; kx++) {
                fx = kx / 100.0;
                if (!geoJudge(&ph, bilinearFloat(p[0], p[1], p[2], p[3], fx, fy),
                              bilinearFixed(p[0], p[1], p[2], p[3], fx, fy), 0, 1))
                    break;
            }
        }
    }
    result &= geoPhaseEnd(&ph, 163216, p, 0, fx, fy, flags);

    geoPhaseStart(&ph, "common linear interpolate test\n");
    for (int n = 0; n < 1000000; n++) {
        for (int k = 0; k < 4; k++) p[k] = geoRandomInt(0, 255);
        fx = geoRandomDouble(0, 1);
        fy = geoRandomDouble(0, 1);
        if (!geoJudge(&ph, bilinearFloat(p[0], p[1], p[2], p[3], fx, fy),
                      bilinearFixed(p[0], p[1], p[2], p[3], fx, fy), 0, 1))
            break;
    }
    result &= geoPhaseEnd(&ph, 1000000, p, 0, fx, fy, flags);

    geoPhaseStart(&ph, "common center cubic interpolate test\n");
    for (int n = 0; n < 1000000; n++) {
        for (int k = 0; k < 16; k++) p[k] = geoRandomInt(0, 255);
        fx = geoRandomDouble(0, 1);
        fy = geoRandomDouble(0, 1);
        if (!geoJudge(&ph, bicubicFloat(p, fx, fy), bicubicFixed(p, fx, fy), 1, 1)) break;
    }
    result &= geoPhaseEnd(&ph, 1000000, p, 1, fx, fy, flags);

    /* Beyond the central cell the cubic extrapolates: two units allowed. */
    geoPhaseStart(&ph, "common border cubic interpolate test\n");
    for (int n = 0; n < 1000000; n++) {
        for (int k = 0; k < 16; k++) p[k] = geoRandomInt(0, 255);
        fx = geoRandomCubicFraction();
        fy = geoRandomCubicFraction();
        if (!geoJudge(&ph, bicubicFloat(p, fx, fy), bicubicFixed(p, fx, fy), 1, 2)) break;
    }
    result &= geoPhaseEnd(&ph, 1000000, p, 1, fx, fy, flags);

    return geoFinish(result);
}

/* ---- ROI forms ------------------------------------------------------------------------ */

static int tstCmpQuadBoundTransformROI(void)
{
    const double eps = 1e-10;
    int mode, flags;
    if (!geoReadPrintMode(&mode, &flags)) return TST_UNDEF;
    int result = 1;
    VekImage* probe = geoMakeProbe();
    if (!probe) return TST_UNDEF;
    VekROI roi = {0, 0, 0, 0, 0};
    double A[2][3], B[2][4], P[3][3], Q[4][2];
    double ca1[2][3], ca2[2][3], cb1[2][4], cb2[2][4], cp1[3][3], cp2[3][3];
    double q1[4][2], q2[4][2], r1[2][2], r2[2][2];

    for (int trial = 0; trial < 1000; trial++) {
        geoProbeGeometry(probe, &roi, trial);
        if (trial % 2 == 0) {
            roi.xOffset = 0;
            roi.yOffset = 0;
            roi.width = probe->width;
            roi.height = probe->height;
        }
        geoRandomAffine(A);
        geoRandomNearSquare(Q);
        geoBilinearOf(A, B);
        geoPerspectiveOf(A, P);

        /* Header form, then ROI form, then the outputs compared; the chain
           stops at the first check that differs. */
        int same = 1;
        vekGetPerspectiveTransform(probe, cp1, Q);
        vekGetPerspectiveTransformROI(&roi, cp2, Q);
        same = geoSameValues(&cp1[0][0], &cp2[0][0], 9, eps);
        if (same) {
            vekGetPerspectiveQuad(probe, P, q1);
            vekGetPerspectiveQuadROI(&roi, P, q2);
            same = geoSameValues(&q1[0][0], &q2[0][0], 8, eps);
        }
        if (same) {
            vekGetPerspectiveBound(probe, P, r1);
            vekGetPerspectiveBoundROI(&roi, P, r2);
            same = geoSameValues(&r1[0][0], &r2[0][0], 4, eps);
        }
        if (same) {
            vekGetBilinearTransform(probe, cb1, Q);
            vekGetBilinearTransformROI(&roi, cb2, Q);
            same = geoSameValues(&cb1[0][0], &cb2[0][0], 8, eps);
        }
        if (same) {
            vekGetBilinearQuad(probe, B, q1);
            vekGetBilinearQuadROI(&roi, B, q2);
            same = geoSameValues(&q1[0][0], &q2[0][0], 8, eps);
        }
        if (same) {
            vekGetBilinearBound(probe, B, r1);
            vekGetBilinearBoundROI(&roi, B, r2);
            same = geoSameValues(&r1[0][0], &r2[0][0], 4, eps);
        }
        if (same) {
            geoRandomParallelogram(Q);
            vekGetAffineTransform(probe, ca1, Q);
            vekGetAffineTransformROI(&roi, ca2, Q);
            same = geoSameValues(&ca1[0][0], &ca2[0][0], 6, eps);
        }
        if (same) {
            vekGetAffineQuad(probe, A, q1);
            vekGetAffineQuadROI(&roi, A, q2);
            same = geoSameValues(&q1[0][0], &q2[0][0], 8, eps);
        }
        if (same) {
            vekGetAffineBound(probe, A, r1);
            vekGetAffineBoundROI(&roi, A, r2);
            same = geoSameValues(&r1[0][0], &r2[0][0], 4, eps);
        }
        if (same && vekGetErrStatus() < 0) {
            geoFreeProbe(probe);
            return TST_FAIL;
        }
        if (!same) {
            tstWrite(flags, "test FAIL\n\n");
            geoFreeProbe(probe);
            return TST_FAIL;
        }
        if (mode == GEO_MODE_F) tstWrite(flags, "test OK\n\n");
    }
    geoFreeProbe(probe);
    return geoFinish(result);
}

/* ---- Remap against the test remap ---------------------------------------------------- */

/* A trial's images: the plain ones and, where the combination tiles them,
   their tiled copies, which the remaps work on. */
typedef struct {
    VekImage *src, *lib, *ref, *xMap, *yMap;      /* plain */
    VekImage *tSrc, *tLib, *tRef, *tXMap, *tYMap; /* tiled copies, or NULL */
} GeoRemapImages;

static VekImage* geoWork(VekImage* plain, VekImage* tiled)
{
    return tiled ? tiled : plain;
}

/* Tiled copies first (header, data, tile info), then the plain images
   (header and data); the ROI records belong to the body. */
static void geoFreeRemapImages(GeoRemapImages* im)
{
    VekImage* tiled[5] = {im->tSrc, im->tLib, im->tRef, im->tXMap, im->tYMap};
    VekImage* plain[5] = {im->src, im->lib, im->ref, im->xMap, im->yMap};
    for (int k = 0; k < 5; k++)
        if (tiled[k]) {
            tiled[k]->roi = NULL;
            tvekDeallocateImage(tiled[k], 11);
        }
    for (int k = 0; k < 5; k++)
        if (plain[k]) {
            plain[k]->roi = NULL;
            vekDeallocate(plain[k], 3);
        }
    memset(im, 0, sizeof *im);
}

static VekImage* geoRemapHeader(int channels, int alpha, int depth, int order, int width,
                                int height, const char* id)
{
    const char* model = channels == 3 ? "RGB" : "GRAY";
    const char* seq = channels == 3 ? "BGR" : "G   ";
    return vekCreateImageHeader(channels, alpha, depth, (char*)model, (char*)seq, order,
                                VEK_ORIGIN_TL, 4, width, height, NULL, NULL, (void*)id, NULL);
}

/* A tiled copy with the next drawn tile size; NULL after a line when none
   could be made. */
static VekImage* geoTiledCopy(VekImage* plain, int tileWidth, int tileHeight, int flags)
{
    VekImage* tiled = tvekCreateTiledImage(plain, tvekCheckedCallBack, tileWidth, tileHeight);
    if (!tiled) tstWrite(flags, "no tiled copy of %s could be made\n", (const char*)plain->imageId);
    return tiled;
}

/* Offsets and size of a ROI of at least 2 x 2 in the upper-left quarter. */
static void geoRemapRoi(VekROI* roi, int width, int height)
{
    roi->xOffset = geoRandomInt(0, width / 2 - 1);
    roi->yOffset = geoRandomInt(0, height / 2 - 1);
    roi->width = geoRandomInt(2, width - roi->xOffset);
    roi->height = geoRandomInt(2, height - roi->yOffset);
}

/* One combination of tstCheckRemap. */
typedef struct {
    int depthIndex, channels, alpha, order, interp, srcTiled, dstTiled, mapsTiled, roi;
} GeoRemapCombo;

enum { GEO_TRIAL_OK, GEO_TRIAL_ERRORS, GEO_TRIAL_END };

/* One trial: GEO_TRIAL_OK, GEO_TRIAL_ERRORS (the combination's other
   trials are skipped), or GEO_TRIAL_END with *status the body's result
   (a refused call, an exception, or an image that could not be made). */
static int geoRemapTrial(const GeoRemapCombo* k, int trial, int mode, int flags,
                         VekROI* srcRoi, VekROI* dstRoi, VekROI* mapRoi, int* resultFlag,
                         int* status)
{
    static const double lows[4] = {0, 10, 10, 0.0};
    static const double highs[4] = {1, 255, 65335, 1.0};
    const int depth = geoTestDepths[k->depthIndex];
    GeoRemapImages im;
    memset(&im, 0, sizeof im);
    *status = TST_FAIL;

    const int width = geoRandomInt(4, 64);
    const int height = geoRandomInt(4, 64);
    im.src = geoRemapHeader(k->channels, k->alpha, depth, k->order, width, height, "srcImage");
    if (!im.src) goto unmade;
    geoAllocateImage(im.src, 0, 0);
    geoFillRandom(im.src, lows[k->depthIndex], highs[k->depthIndex]);
    if (k->srcTiled) {
        int tw = 8 << geoRandomInt(0, 3);
        int th = 8 << geoRandomInt(0, 3);
        if (!(im.tSrc = geoTiledCopy(im.src, tw, th, flags))) goto unmade;
    }
    im.lib = geoRemapHeader(k->channels, k->alpha, depth, k->order, width, height,
                            "Remap dstImage");
    if (!im.lib) goto unmade;
    geoAllocateImage(im.lib, 1, 2);
    im.ref = geoRemapHeader(k->channels, k->alpha, depth, k->order, width, height,
                            "Perspective dstImage");
    if (!im.ref) goto unmade;
    geoAllocateImage(im.ref, 1, 2);
    if (k->dstTiled) {
        int tw = 8 << geoRandomInt(0, 3);
        int th = 8 << geoRandomInt(0, 3);
        if (!(im.tLib = geoTiledCopy(im.lib, tw, th, flags))) goto unmade;
        if (!(im.tRef = geoTiledCopy(im.ref, tw, th, flags))) goto unmade;
    }
    {
        VekImage* src = geoWork(im.src, im.tSrc);
        VekImage* lib = geoWork(im.lib, im.tLib);
        VekImage* ref = geoWork(im.ref, im.tRef);
        if (k->roi) {
            src->roi = srcRoi;
            srcRoi->coi = trial % 2 ? 0 : geoRandomInt(1, k->channels);
            geoRemapRoi(srcRoi, width, height);
            lib->roi = dstRoi;
            ref->roi = dstRoi;
            dstRoi->coi = srcRoi->coi;
            geoRemapRoi(dstRoi, lib->width, lib->height);
        }
        /* The maps reach a quarter of the source region beyond each edge. */
        float xLow, xHigh, yLow, yHigh;
        if (k->roi) {
            float X = (float)srcRoi->xOffset, Y = (float)srcRoi->yOffset;
            float W = (float)srcRoi->width, H = (float)srcRoi->height;
            xLow = X - W / 4;
            xHigh = (X + W) + W / 4;
            yLow = Y - H / 4;
            yHigh = (Y + H) + H / 4;
        } else {
            float w = (float)width, h = (float)height;
            xLow = -w / 4;
            xHigh = w + w / 4;
            yLow = -h / 4;
            yHigh = h + h / 4;
        }
        im.xMap = geoRemapHeader(1, 0, VEK_DEPTH_32F, VEK_DATA_ORDER_PIXEL, width, height, "xMap");
        if (!im.xMap) goto unmade;
        vekAllocateImageFP(im.xMap, 0, 0);
        geoFillRandom(im.xMap, xLow, xHigh);
        im.yMap = geoRemapHeader(1, 0, VEK_DEPTH_32F, VEK_DATA_ORDER_PIXEL, width, height, "yMap");
        if (!im.yMap) goto unmade;
        vekAllocateImageFP(im.yMap, 0, 0);
        geoFillRandom(im.yMap, yLow, yHigh);
        if (k->mapsTiled) {
            int tw = 8 << geoRandomInt(0, 3);
            int th = 8 << geoRandomInt(0, 3);
            if (!(im.tXMap = geoTiledCopy(im.xMap, tw, th, flags))) goto unmade;
            if (!(im.tYMap = geoTiledCopy(im.yMap, tw, th, flags))) goto unmade;
        }
        VekImage* xMap = geoWork(im.xMap, im.tXMap);
        VekImage* yMap = geoWork(im.yMap, im.tYMap);
        if (k->roi) {
            *mapRoi = *dstRoi;
            mapRoi->coi = 0;
            xMap->roi = mapRoi;
            yMap->roi = mapRoi;
        }
        const int extW = lib->roi ? lib->roi->width : lib->width;
        const int extH = lib->roi ? lib->roi->height : lib->height;

        const char* exc = geoGuard([&] {
            vekSetErrStatus(0);
            vekRemap(src, xMap, yMap, lib, k->interp);
            vekSetErrStatus(0);
            geoRemapRef(src, xMap, yMap, ref, k->interp);
        });
        char excText[256] = "";
        if (exc) {
            snprintf(excText, sizeof excText, "%s", exc);
            tstSetResult(TST_FAIL, "exception: %s", excText);
            tstWrite(flags, "vekRemap caused exception: %s\n", excText);
        }
        if (vekGetErrStatus() < 0) {
            geoFreeRemapImages(&im);
            *resultFlag = 0;
            return GEO_TRIAL_END;
        }

        int planes = lib->roi && lib->roi->coi ? 1
                     : k->alpha                ? k->channels - 1
                                               : k->channels;
        int pixels = extW * extH * planes;
        int count = 0, errors;
        double maxDiff = 0, ratio = 0;
        if (exc) {
            errors = 1;
        } else {
            double tolerance = k->interp == VEK_INTER_NN ? 0
                               : depth == VEK_DEPTH_32F ? 0.001
                               : k->interp == VEK_INTER_LINEAR ? 1.0
                                                                : 2.0;
            count = geoCompareImages(lib, ref, 0, tolerance, &maxDiff);
            ratio = (double)count / pixels;
            if (k->interp == VEK_INTER_NN) errors = count == 1 ? 0 : ratio > 0.02 ? count : 0;
            else errors = count;
        }
        if (errors) *resultFlag = 0;
        if (mode == GEO_MODE_F || errors) {
            tstWrite(flags, "interpolate: %s\n", geoInterpNames[k->interp]);
            geoPrintHeader(src, "srcImage", flags, 0x4E4E);
            geoPrintHeader(lib, "vek Remap dstImage", flags, 0x4E4E);
            geoPrintHeader(ref, "test Remap dstImage", flags, 0x4E4E);
            geoPrintHeader(xMap, "x Map", flags, 0x4E00);
            geoPrintHeader(yMap, "y Map", flags, 0x4E00);
            /* After an exception nothing was compared. */
            if (!exc)
                tstWrite(flags, "%d differences found among %d pixels (%g%%), max diff = %g\n\n",
                         count, pixels, ratio * 100, maxDiff);
            if (mode == GEO_MODE_F && errors) {
                geoPrintImage(src, "imgSrc", flags);
                geoPrintImage(lib, "imgWR", flags);
                geoPrintImage(ref, "imgWT", flags);
                geoPrintImage(xMap, "xMap", flags);
                geoPrintImage(yMap, "yMap", flags);
            }
        }
        if (errors)
            tstWrite(flags, "test FAIL   %d errors found,  max error = %g\n\n", errors, maxDiff);
        else if (mode == GEO_MODE_F)
            tstWrite(flags, "test OK\n\n");
        geoFreeRemapImages(&im);
        if (exc) return GEO_TRIAL_END;
        if (mode == GEO_MODE_F || errors) geoPrintSeparator(flags);
        return errors ? GEO_TRIAL_ERRORS : GEO_TRIAL_OK;
    }

unmade:
    /* An image the trial needs could not be made: the test cannot go on. */
    tstWrite(GEO_FLAGS_ALL, "tstCheckRemap: an image of the trial could not be made\n");
    geoFreeRemapImages(&im);
    *status = TST_UNDEF;
    return GEO_TRIAL_END;
}

static int tstCheckRemap(void)
{
    int mode, flags;
    if (!geoReadPrintMode(&mode, &flags)) return TST_UNDEF;
    int resultFlag = 1;
    VekROI srcRoi = {0, 0, 0, 0, 0}, dstRoi = {0, 0, 0, 0, 0}, mapRoi = {0, 0, 0, 0, 0};
    GeoRemapCombo k;
    for (k.depthIndex = 0; k.depthIndex < 4; k.depthIndex++) {
        const int depth = geoTestDepths[k.depthIndex];
        for (k.channels = 1; k.channels <= (depth == VEK_DEPTH_1U ? 1 : 4); k.channels++)
        for (int a = 0; a < (k.channels == 1 ? 1 : 2); a++)
        for (k.order = 0; k.order <= 1; k.order++)
        for (k.interp = 0; k.interp <= 2; k.interp++)
        for (k.srcTiled = 0; k.srcTiled <= 1; k.srcTiled++)
        for (k.dstTiled = 0; k.dstTiled <= 1; k.dstTiled++)
        for (k.mapsTiled = 0; k.mapsTiled <= 1; k.mapsTiled++)
        for (k.roi = 0; k.roi <= 1; k.roi++) {
            k.alpha = a ? k.channels : 0;
            tstFlush();
            printf("%d %d %d %d %d %d %d %d %d\n", k.depthIndex, k.channels, k.alpha, k.order,
                   k.interp, k.srcTiled, k.dstTiled, k.mapsTiled, k.roi);
            fflush(stdout);
            for (int trial = 0; trial < 8; trial++) {
                int status;
                int r = geoRemapTrial(&k, trial, mode, flags, &srcRoi, &dstRoi, &mapRoi,
                                      &resultFlag, &status);
                if (r == GEO_TRIAL_END) return status;
                if (r == GEO_TRIAL_ERRORS) break;
            }
        }
    }
    return geoFinish(resultFlag);
}

/* ---- Warps against each other and against the reference warp ------------------ */

enum { GEO_WARP_SHEAR, GEO_WARP_ROTATE, GEO_WARP_BILINEAR, GEO_WARP_PERSPECTIVE, GEO_WARP_CHECK };

/* What one warp test changes in the shared trial. */
typedef struct {
    int kind;
    const char* dstName;       /* the second destination's identifier */
    int rgbForThree;           /* "RGB"/"BGR" for three channels */
    const char* affineRow[2];  /* row formats of the affine coefficients */
    const char* title;         /* the member's coefficient title, or NULL */
    const char* imageTitles[3];
    const char* excLine;
} GeoWarpMember;

static const char* const geoAffineRowPlain[2] = {"ca = (%15.10f %15.10f %15.10f)\n",
                                                 "     (%15.10f %15.10f %15.10f)\n"};
static const char* const geoAffineRowWide[2] = {
    "ca =                 (%15.10f %15.10f %15.10f)\n",
    "                     (%15.10f %15.10f %15.10f)\n"};

static const GeoWarpMember geoWarpMembers[5] = {
    {GEO_WARP_SHEAR, "Shear dstImage", 0, {geoAffineRowPlain[0], geoAffineRowPlain[1]},
     "coefficient for Shear:\n", {NULL, NULL, NULL},
     "vekWarpAffine or vekShear caused exception: %s\n"},
    {GEO_WARP_ROTATE, "Rotate dstImage", 0, {geoAffineRowPlain[0], geoAffineRowPlain[1]},
     "coefficient for Rotate:\n", {NULL, NULL, NULL},
     "vekWarpAffine or vekRotate caused exception: %s\n"},
    {GEO_WARP_BILINEAR, "Bilinear dstImage", 1, {geoAffineRowWide[0], geoAffineRowWide[1]},
     "coefficient for Bilinear transform:\n", {"imgSrc", "imgWA", "imgWB"},
     "vekWarpAffine or vekBilinear caused exception: %s\n"},
    {GEO_WARP_PERSPECTIVE, "Perspective dstImage", 1, {geoAffineRowPlain[0], geoAffineRowPlain[1]},
     "coefficient for Perspective transform:\n", {"imgSrc", "imgWA", "imgWP"},
     "vekWarpAffine or vekPerspective caused exception: %s\n"},
    {GEO_WARP_CHECK, "Test dstImage", 1, {geoAffineRowPlain[0], geoAffineRowPlain[1]}, NULL,
     {"imgSrc", "imgWA", "imgWT"}, "vekWarpAffine caused exception: %s\n"},
};

#define GEO_WARP_HEADER_FIELDS 0x4E4E

/* The source fill range of a depth, inclusive. */
static void geoFillRange(int depth, double* lo, double* hi)
{
    switch (depth) {
    case VEK_DEPTH_1U: *lo = 0; *hi = 1; break;
    case VEK_DEPTH_8U: *lo = 10; *hi = 255; break;
    case VEK_DEPTH_16U: *lo = 10; *hi = 65335; break;
    default: *lo = 0.0; *hi = 1.0; break;
    }
}

/* A trial image: header of the combination, allocated with or without
   fill. NULL after a line when the library gives no header. */
static VekImage* geoTrialImage(int channels, int alpha, int depth, int order, int rgb, int width,
                               int height, const char* name, int doFill, double value, int flags)
{
    int three = rgb && channels == 3;
    VekImage* image = vekCreateImageHeader(channels, alpha, depth, three ? "RGB" : "GRAY",
                                           three ? "BGR" : "G   ", order, VEK_ORIGIN_TL, 4,
                                           width, height, NULL, NULL, (void*)name, NULL);
    if (!image) {
        tstWrite(flags, "vekCreateImageHeader gave no header for %s\n", name);
        return NULL;
    }
    geoAllocateImage(image, doFill, value);
    return image;
}

/* Offsets and size of a ROI inside a w x h image, at least minW x minH,
   the offsets below half the size less slack. */
static void geoDrawRoi(VekROI* roi, int w, int h, int slack, int minW, int minH)
{
    roi->xOffset = geoRandomInt(0, w / 2 - slack);
    roi->yOffset = geoRandomInt(0, h / 2 - slack);
    roi->width = geoRandomInt(minW, w - roi->xOffset);
    roi->height = geoRandomInt(minH, h - roi->yOffset);
}

/* Values compared by the tolerant rules: the region's pixels times the
   channels written. */
static int geoPixelCount(const VekImage* dst, int channels, int alpha)
{
    int w = dst->roi ? dst->roi->width : dst->width;
    int h = dst->roi ? dst->roi->height : dst->height;
    int c = dst->roi && dst->roi->coi ? 1 : alpha ? channels - 1 : channels;
    return w * h * c;
}

/* Nearest neighbour: one differing value, or up to 2 % of them, passes. */
static int geoNearestErrors(int count, int pixels)
{
    if (count == 1) return 0;
    return (double)count / pixels > 0.02 ? count : 0;
}

/* The trial's images: plain ones and the tiled copies the library sees. */
typedef struct {
    VekImage* plain[3];
    VekImage* used[3];
} GeoWarpImages;

static void geoFreeWarpImages(GeoWarpImages* im)
{
    for (int i = 0; i < 3; i++) {
        if (im->used[i] && im->used[i] != im->plain[i]) tvekDeallocateImage(im->used[i], 11);
        if (im->plain[i]) vekDeallocate(im->plain[i], 3);
        im->used[i] = im->plain[i] = NULL;
    }
}

/* One trial of the warp tests. Returns the error count, -1 to end the
   test FAIL (library error or exception, images freed), -2 to end it
   TST_UNDEF (a tiled copy could not be made). */
static int geoWarpTrial(const GeoWarpMember* m, int mode, int flags, int depth, int channels,
                        int alpha, int order, int interp, int srcTiled, int dstTiled, int roiOn,
                        int trial, VekROI* srcRoi, VekROI* dstRoi)
{
    GeoWarpImages im = {{NULL, NULL, NULL}, {NULL, NULL, NULL}};
    int width = geoRandomInt(2, 100);
    int height = geoRandomInt(2, 100);
    double lo, hi;
    geoFillRange(depth, &lo, &hi);
    im.plain[0] = geoTrialImage(channels, alpha, depth, order, m->rgbForThree, width, height,
                                "srcImage", 0, 0, flags);
    if (!im.plain[0]) return -2;
    geoFillRandom(im.plain[0], lo, hi);
    im.used[0] = im.plain[0];
    if (srcTiled) {
        int tw = 8 << geoRandomInt(0, 3);
        int th = 8 << geoRandomInt(0, 3);
        im.used[0] = tvekCreateTiledImage(im.plain[0], tvekCheckedCallBack, tw, th);
    }
    im.plain[1] = geoTrialImage(channels, alpha, depth, order, m->rgbForThree, width, height,
                                "Affine dstImage", 1, 2.0, flags);
    im.plain[2] = geoTrialImage(channels, alpha, depth, order, m->rgbForThree, width, height,
                                m->dstName, 1, 2.0, flags);
    im.used[1] = im.plain[1];
    im.used[2] = im.plain[2];
    if (im.plain[1] && im.plain[2] && dstTiled) {
        int tw = 8 << geoRandomInt(0, 3);
        int th = 8 << geoRandomInt(0, 3);
        im.used[1] = tvekCreateTiledImage(im.plain[1], tvekCheckedCallBack, tw, th);
        im.used[2] = tvekCreateTiledImage(im.plain[2], tvekCheckedCallBack, tw, th);
    }
    if (!im.used[0] || !im.plain[1] || !im.plain[2] || !im.used[1] || !im.used[2]) {
        tstWrite(flags, "a trial image or its tiled copy could not be made\n");
        geoFreeWarpImages(&im);
        return -2;
    }
    VekImage* src = im.used[0];
    VekImage* dstA = im.used[1];
    VekImage* dstB = im.used[2];
    if (roiOn) {
        src->roi = srcRoi;
        srcRoi->coi = trial % 2 ? 0 : geoRandomInt(1, channels);
        geoDrawRoi(srcRoi, width, height, 1, 2, 2);
        dstA->roi = dstRoi;
        dstB->roi = dstRoi;
        dstRoi->coi = srcRoi->coi;
        geoDrawRoi(dstRoi, dstA->width, dstA->height, 1, 2, 2);
    }

    double ca[2][3] = {{0, 0, 0}, {0, 0, 0}};
    int angle = 0;
    switch (m->kind) {
    case GEO_WARP_SHEAR:
        ca[0][0] = 1;
        ca[0][1] = geoRandomDouble(-1, 1);
        ca[1][0] = geoRandomDouble(-1, 1);
        ca[1][1] = 1;
        break;
    case GEO_WARP_ROTATE:
        angle = geoRandomInt(0, 359);
        if (angle % 90 == 0) {
            static const double exact[4][4] = {
                {1, 0, 0, 1}, {0, 1, -1, 0}, {-1, 0, 0, -1}, {0, -1, 1, 0}};
            const double* e = exact[angle / 90];
            ca[0][0] = e[0];
            ca[0][1] = e[1];
            ca[1][0] = e[2];
            ca[1][1] = e[3];
        } else {
            double a = (double)angle / 180 * 3.141592653589793;
            ca[0][0] = cos(a);
            ca[0][1] = sin(a);
            ca[1][0] = -sin(a);
            ca[1][1] = cos(a);
        }
        break;
    case GEO_WARP_CHECK:
        ca[0][0] = geoRandomDouble(0, 1);
        ca[0][1] = geoRandomDouble(0, 1);
        ca[1][0] = geoRandomDouble(0, 1);
        ca[1][1] = geoRandomDouble(0, 1);
        break;
    default:
        ca[0][0] = geoRandomDouble(-1, 1);
        ca[0][1] = geoRandomDouble(-1, 1);
        ca[1][0] = geoRandomDouble(-1, 1);
        ca[1][1] = geoRandomDouble(-1, 1);
        break;
    }
    int W = dstA->roi ? dstA->roi->width : dstA->width;
    int H = dstA->roi ? dstA->roi->height : dstA->height;
    int X = dstA->roi ? dstA->roi->xOffset : 0;
    int Y = dstA->roi ? dstA->roi->yOffset : 0;
    double cx = W / 2 + X, cy = H / 2 + Y;
    double bound[2][2] = {{0, 0}, {0, 0}};
    vekGetAffineBound(src, ca, bound);
    ca[0][2] = geoRandomDouble(-10, 10) + cx - (bound[0][0] + bound[1][0]) / 2;
    ca[1][2] = geoRandomDouble(-10, 10) + cy - (bound[0][1] + bound[1][1]) / 2;
    double cb[2][4] = {{0, ca[0][0], ca[0][1], ca[0][2]}, {0, ca[1][0], ca[1][1], ca[1][2]}};
    double cp[3][3] = {{ca[0][0], ca[0][1], ca[0][2]}, {ca[1][0], ca[1][1], ca[1][2]}, {0, 0, 1}};

    const char* exc = geoGuard([&] {
        vekSetErrStatus(0);
        vekWarpAffine(src, dstA, ca, interp);
        vekSetErrStatus(0);
        switch (m->kind) {
        case GEO_WARP_SHEAR:
            vekShear(src, dstB, ca[0][1], ca[1][0], ca[0][2], ca[1][2], interp);
            break;
        case GEO_WARP_ROTATE:
            vekRotate(src, dstB, (double)angle, ca[0][2], ca[1][2], interp);
            break;
        case GEO_WARP_BILINEAR: vekWarpBilinear(src, dstB, cb, 0, interp); break;
        case GEO_WARP_PERSPECTIVE: vekWarpPerspective(src, dstB, cp, 0, interp); break;
        default: geoWarpAffineRef(src, dstB, ca, interp); break;
        }
    });
    if (exc) {
        tstSetResult(TST_FAIL, "exception: %s", exc);
        tstWrite(flags, m->excLine, exc);
    }
    if (vekGetErrStatus() < 0) {
        geoFreeWarpImages(&im);
        return -1;
    }

    int errors = 1, count = 0, pixels = geoPixelCount(dstA, channels, alpha);
    double maxDiff = 0;
    int exact = m->kind == GEO_WARP_SHEAR || m->kind == GEO_WARP_ROTATE;
    if (!exc) {
        double tol;
        if (exact) {
            tol = depth == VEK_DEPTH_32F ? 1e-6 : 0;
        } else if (interp == GEO_INTER_NN) {
            tol = 0;
        } else if (depth == VEK_DEPTH_32F) {
            tol = 0.01;
        } else if (m->kind == GEO_WARP_CHECK || depth != VEK_DEPTH_16U) {
            tol = interp == GEO_INTER_LINEAR ? 1 : 2;
        } else {
            tol = 4;
        }
        count = geoCompareImages(dstA, dstB, 0, tol, &maxDiff);
        if (!exact && interp == GEO_INTER_NN) errors = geoNearestErrors(count, pixels);
        else errors = count;
    }
    double ratio = (double)count / pixels;

    if (mode == GEO_MODE_F || errors) {
        tstWrite(flags, "interpolate: %s\n", geoInterpNames[interp]);
        tstWrite(flags, "coefficient for Affine transform:\n");
        tstWrite(flags, m->affineRow[0], ca[0][0], ca[0][1], ca[0][2]);
        tstWrite(flags, m->affineRow[1], ca[1][0], ca[1][1], ca[1][2]);
        if (m->title) tstWrite(flags, "%s", m->title);
        switch (m->kind) {
        case GEO_WARP_SHEAR:
            tstWrite(flags, "sh = (%15.10f %15.10f %15.10f %15.10f)\n", ca[0][1], ca[1][0],
                     ca[0][2], ca[1][2]);
            break;
        case GEO_WARP_ROTATE:
            tstWrite(flags, "angle = %15.10f  xShift = %15.10f  yShift = %15.10f\n",
                     (double)angle, ca[0][2], ca[1][2]);
            break;
        case GEO_WARP_BILINEAR:
            tstWrite(flags, "cb = (%15.10f %15.10f %15.10f %15.10f)\n", cb[0][0], cb[0][1],
                     cb[0][2], cb[0][3]);
            tstWrite(flags, "     (%15.10f %15.10f %15.10f %15.10f)\n", cb[1][0], cb[1][1],
                     cb[1][2], cb[1][3]);
            break;
        case GEO_WARP_PERSPECTIVE:
            tstWrite(flags, "cp = (%15.10f %15.10f %15.10f)\n", cp[0][0], cp[0][1], cp[0][2]);
            tstWrite(flags, "     (%15.10f %15.10f %15.10f)\n", cp[1][0], cp[1][1], cp[1][2]);
            tstWrite(flags, "     (%15.10f %15.10f %15.10f)\n", cp[2][0], cp[2][1], cp[2][2]);
            break;
        }
        int check = m->kind == GEO_WARP_CHECK;
        geoPrintHeader(src, "srcImage", flags, GEO_WARP_HEADER_FIELDS);
        geoPrintHeader(dstA, check ? "vek Affine dstImage" : "Affine dstImage", flags,
                       GEO_WARP_HEADER_FIELDS);
        geoPrintHeader(dstB, check ? "test Affine dstImage" : m->dstName, flags,
                       GEO_WARP_HEADER_FIELDS);
        if (!exact) {
            if (interp == GEO_INTER_NN || check)
                tstWrite(flags, "%d differences found among %d pixels (%g%%), max diff = %g\n\n",
                         count, pixels, ratio * 100, maxDiff);
            else
                tstWrite(flags, "%d differences found, max diff = %g\n\n", count, maxDiff);
            if (mode == GEO_MODE_F && errors) {
                geoPrintImage(src, m->imageTitles[0], flags);
                geoPrintImage(dstA, m->imageTitles[1], flags);
                geoPrintImage(dstB, m->imageTitles[2], flags);
            }
        }
    }
    if (errors) {
        if (exact) tstWrite(flags, "test FAIL   %d errors found\n\n", errors);
        else tstWrite(flags, "test FAIL   %d errors found,  max error = %g\n\n", errors, maxDiff);
    } else if (mode == GEO_MODE_F) {
        tstWrite(flags, "test OK\n\n");
    }
    geoFreeWarpImages(&im);
    if (exc) return -1;
    return errors;
}

/* Every combination of layout, interpolation, tiling and ROI, ten trials
   each; a failed trial ends its combination. */
static int geoWarpTest(const GeoWarpMember* m)
{
    int mode, flags;
    if (!geoReadPrintMode(&mode, &flags)) return TST_UNDEF;
    int result = 1;
    VekROI srcRoi = {0, 0, 0, 0, 0}, dstRoi = {0, 0, 0, 0, 0};
    for (int d = 0; d < 4; d++) {
        int depth = geoTestDepths[d];
        int maxChannels = depth == VEK_DEPTH_1U ? 1 : 4;
        for (int channels = 1; channels <= maxChannels; channels++)
        for (int alpha = 0; alpha <= channels; alpha += channels == 1 ? 2 : channels)
        for (int order = 0; order <= 1; order++)
        for (int interp = 0; interp <= 2; interp++)
        for (int srcTiled = 0; srcTiled <= 1; srcTiled++)
        for (int dstTiled = 0; dstTiled <= 1; dstTiled++)
        for (int roiOn = 0; roiOn <= 1; roiOn++)
        for (int trial = 0; trial < 10; trial++) {
            if (trial == 0) {
                tstFlush();
                printf("%d %d %d %d %d %d %d %d\n", d, channels, alpha, order, interp, srcTiled,
                       dstTiled, roiOn);
                fflush(stdout);
            }
            int errors = geoWarpTrial(m, mode, flags, depth, channels, alpha, order, interp,
                                      srcTiled, dstTiled, roiOn, trial, &srcRoi, &dstRoi);
            if (errors == -1) return TST_FAIL;
            if (errors == -2) return TST_UNDEF;
            if (mode == GEO_MODE_F || errors) geoPrintSeparator(flags);
            if (errors) {
                result = 0;
                break;
            }
        }
    }
    return geoFinish(result);
}

static int tstCmpAffineShear(void) { return geoWarpTest(&geoWarpMembers[GEO_WARP_SHEAR]); }
static int tstCmpAffineRotate(void) { return geoWarpTest(&geoWarpMembers[GEO_WARP_ROTATE]); }
static int tstCmpAffineBilinear(void) { return geoWarpTest(&geoWarpMembers[GEO_WARP_BILINEAR]); }
static int tstCmpAffinePerspective(void)
{
    return geoWarpTest(&geoWarpMembers[GEO_WARP_PERSPECTIVE]);
}
static int tstCheckAffine(void) { return geoWarpTest(&geoWarpMembers[GEO_WARP_CHECK]); }

/* ---- The two quadrangle warps on parallelograms ------------------------------ */

/* One trial; the error count, or -1 to end the test FAIL. */
static int geoQuadTrial(int mode, int flags, int depth, int channels, int alpha, int order,
                        int interp, int roiOn, int trial, VekROI* srcRoi, VekROI* dstRoi)
{
    int w = geoRandomInt(16, 100);
    int h = geoRandomInt(16, 100);
    double lo, hi;
    geoFillRange(depth, &lo, &hi);
    VekImage* src = geoTrialImage(channels, alpha, depth, order, 1, w, h, "srcImage", 0, 0, flags);
    VekImage* dstP = geoTrialImage(channels, alpha, depth, order, 1, w, h, "Perspective dstImage",
                                   1, 2.0, flags);
    VekImage* dstB = geoTrialImage(channels, alpha, depth, order, 1, w, h, "Bilinear dstImage", 1,
                                   2.0, flags);
    if (!src || !dstP || !dstB) {
        if (src) vekDeallocate(src, 3);
        if (dstP) vekDeallocate(dstP, 3);
        if (dstB) vekDeallocate(dstB, 3);
        return -2;
    }
    geoFillRandom(src, lo, hi);
    if (roiOn) {
        src->roi = srcRoi;
        srcRoi->coi = trial % 2 ? 0 : geoRandomInt(1, channels);
        geoDrawRoi(srcRoi, w, h, 7, 8, 8);
        dstP->roi = dstRoi;
        dstB->roi = dstRoi;
        dstRoi->coi = srcRoi->coi;
        geoDrawRoi(dstRoi, dstP->width, dstP->height, 1, 10, 10);
    }
    double X = roiOn ? srcRoi->xOffset : 0, Y = roiOn ? srcRoi->yOffset : 0;
    double W = roiOn ? srcRoi->width : w, H = roiOn ? srcRoi->height : h;
    double q[4][2];
    if (trial % 2) {
        q[0][0] = geoRandomDouble(X + 1, X + 4);
        q[0][1] = geoRandomDouble(Y + 1, Y + 4);
        q[1][0] = geoRandomDouble(X + W - 5, X + W - 2);
        q[1][1] = geoRandomDouble(Y + 1, Y + 4);
        q[3][0] = geoRandomDouble(X + 1, X + 4);
        q[3][1] = geoRandomDouble(Y + H - 5, Y + H - 2);
    } else {
        q[0][0] = geoRandomDouble(X - 4, X + 4);
        q[0][1] = geoRandomDouble(Y - 4, Y + 4);
        q[1][0] = geoRandomDouble(X + W - 5, X + W + 3);
        q[1][1] = geoRandomDouble(Y - 4, Y + 4);
        q[3][0] = geoRandomDouble(X - 4, X + 4);
        q[3][1] = geoRandomDouble(Y + H - 5, Y + H + 3);
    }
    q[2][0] = q[3][0] + q[1][0] - q[0][0];
    q[2][1] = q[3][1] + q[1][1] - q[0][1];

    const char* exc = geoGuard([&] {
        vekSetErrStatus(0);
        vekWarpPerspectiveQ(src, dstP, q, 1, interp);
        vekSetErrStatus(0);
        vekWarpBilinearQ(src, dstB, q, 1, interp);
    });
    if (exc) {
        tstSetResult(TST_FAIL, "exception: %s", exc);
        tstWrite(flags, "vekWarpPerspective or vekWarpBilinear caused exception: %s\n", exc);
    }
    if (vekGetErrStatus() < 0) {
        vekDeallocate(src, 3);
        vekDeallocate(dstP, 3);
        vekDeallocate(dstB, 3);
        return -1;
    }

    int errors = 1, count = 0, pixels = geoPixelCount(dstP, channels, alpha);
    double maxDiff = 0;
    if (!exc) {
        double tol = 0;
        if (interp != GEO_INTER_NN) {
            if (depth == VEK_DEPTH_32F) tol = 0.01;
            else if (depth == VEK_DEPTH_16U) tol = interp == GEO_INTER_LINEAR ? 4 : 6;
            else tol = interp == GEO_INTER_LINEAR ? 1 : 2;
        }
        count = geoCompareImages(dstP, dstB, 0, tol, &maxDiff);
        errors = interp == GEO_INTER_NN ? geoNearestErrors(count, pixels) : count;
    }
    if (mode == GEO_MODE_F || errors) {
        /* The report shows where the two results differ. */
        vekXor(dstP, dstB, dstP);
        tstWrite(flags, "test: %d\n", trial);
        tstWrite(flags, "interpolate: %s\n", geoInterpNames[interp]);
        tstWrite(flags, "quadrangle:\n");
        tstWrite(flags, "q = (%15.10f %15.10f %15.10f %15.10f)\n", q[0][0], q[1][0], q[2][0],
                 q[3][0]);
        tstWrite(flags, "    (%15.10f %15.10f %15.10f %15.10f)\n", q[0][1], q[1][1], q[2][1],
                 q[3][1]);
        geoPrintHeader(src, "srcImage", flags, GEO_WARP_HEADER_FIELDS);
        geoPrintHeader(dstP, "Perspective dstImage", flags, GEO_WARP_HEADER_FIELDS);
        geoPrintHeader(dstB, "Bilinear dstImage", flags, GEO_WARP_HEADER_FIELDS);
        if (interp == GEO_INTER_NN)
            tstWrite(flags, "%d differences found among %d pixels (%g%%), max diff = %g\n\n",
                     count, pixels, (double)count / pixels * 100, maxDiff);
        else
            tstWrite(flags, "%d differences found, max diff = %g\n\n", count, maxDiff);
        if (mode == GEO_MODE_F && errors) {
            geoPrintImage(src, "imgSrc", flags);
            geoPrintImage(dstP, "imgWP", flags);
            geoPrintImage(dstB, "imgWB", flags);
        }
    }
    if (errors) tstWrite(flags, "test FAIL   %d errors found,  max error = %g\n\n", errors, maxDiff);
    else if (mode == GEO_MODE_F) tstWrite(flags, "test OK\n\n");
    vekDeallocate(src, 3);
    vekDeallocate(dstP, 3);
    vekDeallocate(dstB, 3);
    if (exc) return -1;
    return errors;
}

static int tstCmpPerspectiveBilinear(void)
{
    int mode, flags;
    if (!geoReadPrintMode(&mode, &flags)) return TST_UNDEF;
    int result = 1;
    VekROI srcRoi = {0, 0, 0, 0, 0}, dstRoi = {0, 0, 0, 0, 0};
    for (int d = 0; d < 4; d++) {
        int depth = geoTestDepths[d];
        int maxChannels = depth == VEK_DEPTH_1U ? 1 : 4;
        for (int channels = 1; channels <= maxChannels; channels++)
        for (int alpha = 0; alpha <= channels; alpha += channels == 1 ? 2 : channels)
        for (int order = 0; order <= 1; order++)
        for (int interp = 0; interp <= 2; interp++)
        for (int roiOn = 0; roiOn <= 1; roiOn++)
        for (int trial = 0; trial < 10; trial++) {
            if (trial == 0) {
                tstFlush();
                printf("%d %d %d %d %d %d %d %d\n", d, channels, alpha, order, interp, 0, 0, roiOn);
                fflush(stdout);
            }
            int errors = geoQuadTrial(mode, flags, depth, channels, alpha, order, interp, roiOn,
                                      trial, &srcRoi, &dstRoi);
            if (errors == -1) {
                result = 0;
                return TST_FAIL;
            }
            if (errors == -2) return TST_UNDEF;
            if (mode == GEO_MODE_F || errors) geoPrintSeparator(flags);
            if (errors) {
                result = 0;
                break;
            }
        }
    }
    return geoFinish(result);
}

/* ---- Registration ---------------------------------------------------------------------- */

static void tstRegGetRotateShift(void)
{
    tstRegisterTest("vekGetRotateShift", "check vekGetRotateShift", "Algorithm",
                    tstGetRotateShift, "tstGetRotateShift", __FILE__, __LINE__);
}

static void tstRegCmpAffineBilinearBound(void)
{
    tstRegisterTest("vekGetAffineBound, vekGetBilinearBound",
                    "compare vekGetAffineBound with vekGetBilinearBound", "Algorithm",
                    tstCmpAffineBilinearBound, "tstCmpAffineBilinearBound", __FILE__, __LINE__);
}

static void tstRegCmpAffinePerspectiveBound(void)
{
    tstRegisterTest("vekGetAffineBound, vekGetPerspectiveBound",
                    "compare vekGetAffineBound with vekGetPerspectiveBound", "Algorithm",
                    tstCmpAffinePerspectiveBound, "tstCmpAffinePerspectiveBound", __FILE__,
                    __LINE__);
}

static void tstRegCmpAffineBilinearQuad(void)
{
    tstRegisterTest("vekGetAffineQuad, vekGetBilinearQuad",
                    "compare vekGetAffineQuad with vekGetBilinearQuad", "Algorithm",
                    tstCmpAffineBilinearQuad, "tstCmpAffineBilinearQuad", __FILE__, __LINE__);
}

static void tstRegCmpAffinePerspectiveQuad(void)
{
    tstRegisterTest("vekGetAffineQuad, vekGetPerspectiveQuad",
                    "compare vekGetAffineQuad with vekGetPerspectiveQuad", "Algorithm",
                    tstCmpAffinePerspectiveQuad, "tstCmpAffinePerspectiveQuad", __FILE__,
                    __LINE__);
}

static void tstRegCmpAffineBilinearTransform(void)
{
    tstRegisterTest("vekGetAffineTransform, vekGetBilinearTransform",
                    "compare vekGetAffineTransform with vekGetBilinearTransform", "Algorithm",
                    tstCmpAffineBilinearTransform, "tstCmpAffineBilinearTransform", __FILE__,
                    __LINE__);
}

static void tstRegCmpAffinePerspectiveTransform(void)
{
    tstRegisterTest("vekGetAffineTransform, vekGetPerspectiveTransform",
                    "compare vekGetAffineTransform with vekGetPerspectiveTransform", "Algorithm",
                    tstCmpAffinePerspectiveTransform, "tstCmpAffinePerspectiveTransform",
                    __FILE__, __LINE__);
}

static void tstRegCmpAffineQuadTransform(void)
{
    tstRegisterTest("vekGetAffineQuad, vekGetAffineTransform",
                    "check vekGetAffineQuad and vekGetAffineTransform", "Algorithm",
                    tstCmpAffineQuadTransform, "tstCmpAffineQuadTransform", __FILE__, __LINE__);
}

static void tstRegCmpBilinearQuadTransform(void)
{
    tstRegisterTest("vekGetBilinearQuad, vekGetBilinearTransform",
                    "check vekGetBilinearQuad and vekGetBilinearTransform", "Algorithm",
                    tstCmpBilinearQuadTransform, "tstCmpBilinearQuadTransform", __FILE__,
                    __LINE__);
}

static void tstRegCmpPerspectiveQuadTransform(void)
{
    tstRegisterTest("vekGetPerspectiveQuad, vekGetPerspectiveTransform",
                    "check vekGetPerspectiveQuad and vekGetPerspectiveTransform", "Algorithm",
                    tstCmpPerspectiveQuadTransform, "tstCmpPerspectiveQuadTransform", __FILE__,
                    __LINE__);
}

static void tstRegCmpAffineShear(void)
{
    tstRegisterTest("vekWarpAffine, vekShear", "compare vekWarpAffine and vekShear", "Algorithm",
                    tstCmpAffineShear, "tstCmpAffineShear", __FILE__, __LINE__);
}

static void tstRegCmpAffineRotate(void)
{
    tstRegisterTest("vekWarpAffine, vekRotate", "compare vekWarpAffine and vekRotate", "Algorithm",
                    tstCmpAffineRotate, "tstCmpAffineRotate", __FILE__, __LINE__);
}

static void tstRegCmpAffineBilinear(void)
{
    tstRegisterTest("vekWarpAffine, vekWarpBilinear",
                    "compare vekWarpAffine and vekWarpBilinear", "Algorithm",
                    tstCmpAffineBilinear, "tstCmpAffineBilinear", __FILE__, __LINE__);
}

static void tstRegCmpAffinePerspective(void)
{
    tstRegisterTest("vekWarpAffine, vekWarpPerspective",
                    "compare vekWarpAffine and vekWarpPerspective",
                    "Algorithm", tstCmpAffinePerspective, "tstCmpAffinePerspective", __FILE__,
                    __LINE__);
}

static void tstRegCheckAffine(void)
{
    tstRegisterTest("vekWarpAffine", "compare vekWarpAffine with test warp", "Algorithm",
                    tstCheckAffine, "tstCheckAffine", __FILE__, __LINE__);
}

static void tstRegCmpPerspectiveBilinear(void)
{
    tstRegisterTest("vekWarpPerspective, vekWarpBilinear",
                    "compare vekWarpPerspective and vekWarpBilinear (Q to R)", "Algorithm",
                    tstCmpPerspectiveBilinear, "tstCmpPerspectiveBilinear", __FILE__, __LINE__);
}

static void tstRegInterpolate(void)
{
    tstRegisterTest("Warp,Rotate,Shear,Remap", "check integer interpolate", "Algorithm",
                    tstInterpolate, "tstInterpolate", __FILE__, __LINE__);
}

static void tstRegCheckRemap(void)
{
    tstRegisterTest("vekRemap", "compare vekRemap with test remap", "Algorithm", tstCheckRemap,
                    "tstCheckRemap", __FILE__, __LINE__);
}

static void tstRegCmpQuadBoundTransformROI(void)
{
    tstRegisterTest("vekGetQuadBoundTransform, vekGetQuadBoundTransformROI",
                    "cmp vekGetQuadBoundTransform and vekGetQuadBoundTransformROI", "Algorithm",
                    tstCmpQuadBoundTransformROI, "tstCmpQuadBoundTransformROI", __FILE__,
                    __LINE__);
}

/* The module's rows in their order. */
void tstRegCwageom(void)
{
    tstRegGetRotateShift();               /* 1 */
    tstRegCmpAffineBilinearBound();       /* 2 */
    tstRegCmpAffinePerspectiveBound();    /* 3 */
    tstRegCmpAffineBilinearQuad();        /* 4 */
    tstRegCmpAffinePerspectiveQuad();     /* 5 */
    tstRegCmpAffineBilinearTransform();   /* 6 */
    tstRegCmpAffinePerspectiveTransform(); /* 7 */
    tstRegCmpAffineQuadTransform();       /* 8 */
    tstRegCmpBilinearQuadTransform();     /* 9 */
    tstRegCmpPerspectiveQuadTransform();  /* 10 */
    tstRegCmpAffineShear();               /* 11 */
    tstRegCmpAffineRotate();              /* 12 */
    tstRegCmpAffineBilinear();            /* 13 */
    tstRegCmpAffinePerspective();         /* 14 */
    tstRegCheckAffine();                  /* 15 */
    tstRegInterpolate();                  /* 16 */
    tstRegCheckRemap();                   /* 17 */
    tstRegCmpPerspectiveBilinear();       /* 18 */
    tstRegCmpQuadBoundTransformROI();     /* 19 */
}
