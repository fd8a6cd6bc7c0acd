/*
 * cwamap.cpp - the coordinate-mapping tests of the warp geometry: the
 * rotation shift against its formula, the bound, quadrangle and transform
 * functions of the affine, bilinear and perspective warps against each
 * other and against themselves in a chain, and the header forms against
 * the ROI forms.
 *
 * They work on the probe header of cwaframe.h, which has no pixels. A
 * library call runs in a guarded region: a processor exception that the
 * filter names prints two lines straight on the standard output (in every
 * mode), sets the result message naming it and ends the test FAIL.
 */
#include "tst.h"
#include "geopixel.h"
#include "cwaframe.h"

#include <math.h>
#include <stdio.h>

/* ---- Rotation shift ---------------------------------------------------------- */

/* Adds the shifts that keep (xCenter, yCenter) fixed under x' = x c + y s +
   xShift, y' = -x s + y c + yShift. */
static void rotateShiftReference(double xCenter, double yCenter, double angle, double* xShift,
                                 double* yShift)
{
    double a = angle / 180;
    a = a * 3.141592653589793;
    // At 90 degrees c is about 0 and s is 1, so a centre (100, 20) adds 100 - 20 = 80 to xShift
    // and 20 + 100 = 120 to yShift. Putting the centre in gives x' = 20 + 80 = 100 and y' = -100 +
    // 120 = 20, the centre again.
    double c = cos(a), s = sin(a);
    *xShift = ((xCenter - xCenter * c) - yCenter * s) + *xShift;
    *yShift = ((xCenter * s + yCenter) - yCenter * c) + *yShift;
}

int tstGetRotateShift(void)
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
        // The shifts are both input and output: reference and library each add to their own copy
        // of the same starting values, so the copies must be made afresh for each angle.
        double xShiftRef = xShift0, yShiftRef = yShift0;
        rotateShiftReference(xCenter, yCenter, angle, &xShiftRef, &yShiftRef);
        double xShiftLib = xShift0, yShiftLib = yShift0;
        const char* exc = geoGuard([&] {
            vekGetRotateShift(xCenter, yCenter, angle, &xShiftLib, &yShiftLib);
        });
        // An exception ends the whole test, while a wrong shift further down is just recorded and
        // the loops go on.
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
            // Cleared once and never set again, so a later good case cannot hide an earlier
            // failure.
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
    double expected[9];                     /* ca as the other family's coefficients */
} GeoMapArrays;

/* The arrays by name; the last two are ca as bilinear and as perspective
   coefficients, made when compared. */
enum {
    // cwamapSlot turns these numbers into pointers, which lets the constant test table name arrays
    // that exist only while a test runs.
    GEO_CA, GEO_CB, GEO_CP, GEO_CA2, GEO_CB2, GEO_CP2, GEO_R1, GEO_R2, GEO_Q1, GEO_Q2,
    GEO_CA_AS_CB, GEO_CA_AS_CP
};

// Gives the array as a flat run of doubles in row order, the form that cwamapCall, the comparison
// and the printing share. The arrays are not const because the last two slots write to the struct.
static double* cwamapSlot(GeoMapArrays* a, int slot)
{
    switch (slot) {
    case GEO_CA: return &a->ca[0][0];
    case GEO_CB: return &a->cb[0][0];
    case GEO_CP: return &a->cp[0][0];
    case GEO_CA2: return &a->ca2[0][0];
    case GEO_CB2: return &a->cb2[0][0];
    case GEO_CP2: return &a->cp2[0][0];
    case GEO_R1: return &a->r1[0][0];
    case GEO_R2: return &a->r2[0][0];
    case GEO_Q1: return &a->q1[0][0];
    case GEO_Q2: return &a->q2[0][0];
    // Both derived slots fill the same buffer, from ca as it stands at the time of the call. One
    // comparison can therefore name only one of them; a second would overwrite the first. Its nine
    // values hold the 2 x 4 bilinear or the 3 x 3 perspective form.
    case GEO_CA_AS_CB: geoBilinearOf(a->ca, (double(*)[4])a->expected); return a->expected;
    default: geoPerspectiveOf(a->ca, (double(*)[3])a->expected); return a->expected;
    }
}

// The values matter: cwamapCall combines operation and family into one case number, and both must
// run from 0 to 2.
enum { GEO_BOUND, GEO_QUAD, GEO_TRANSFORM };
// Also the index into the per-family tables of tstCmpQuadBoundTransformROI, so their order must
// follow this one.
enum { GEO_AFFINE, GEO_BILINEAR, GEO_PERSPECTIVE };

/* The library's bound, quadrangle or transform function of a family: the
   ROI form when roi is given, else the header form. Bounds and quadrangles
   map the coefficients c to v; a transform maps the quadrangle v to c. */
static void cwamapCall(int op, int family, const VekImage* image, const VekROI* roi, double* c,
                       double* v)
{
    // The same flat pointers seen with the row lengths the library takes: ca serves the 2 x 3
    // affine and the 3 x 3 perspective coefficients, q the two rows of a bound and the four
    // corners of a quadrangle.
    double(*ca)[3] = (double(*)[3])c;
    double(*cb)[4] = (double(*)[4])c;
    double(*q)[2] = (double(*)[2])v;
    // Three families for each operation give the distinct numbers 0 to 8; GEO_QUAD with
    // GEO_PERSPECTIVE is 1 * 3 + 2 = 5. A fourth family would need a larger factor here and in
    // each label.
    switch (op * 3 + family) {
    case GEO_BOUND * 3 + GEO_AFFINE:
        if (roi) vekGetAffineBoundROI(roi, ca, q); else vekGetAffineBound(image, ca, q);
        break;
    case GEO_BOUND * 3 + GEO_BILINEAR:
        if (roi) vekGetBilinearBoundROI(roi, cb, q); else vekGetBilinearBound(image, cb, q);
        break;
    case GEO_BOUND * 3 + GEO_PERSPECTIVE:
        if (roi) vekGetPerspectiveBoundROI(roi, ca, q); else vekGetPerspectiveBound(image, ca, q);
        break;
    case GEO_QUAD * 3 + GEO_AFFINE:
        if (roi) vekGetAffineQuadROI(roi, ca, q); else vekGetAffineQuad(image, ca, q);
        break;
    case GEO_QUAD * 3 + GEO_BILINEAR:
        if (roi) vekGetBilinearQuadROI(roi, cb, q); else vekGetBilinearQuad(image, cb, q);
        break;
    case GEO_QUAD * 3 + GEO_PERSPECTIVE:
        if (roi) vekGetPerspectiveQuadROI(roi, ca, q); else vekGetPerspectiveQuad(image, ca, q);
        break;
    case GEO_TRANSFORM * 3 + GEO_AFFINE:
        if (roi) vekGetAffineTransformROI(roi, ca, q); else vekGetAffineTransform(image, ca, q);
        break;
    case GEO_TRANSFORM * 3 + GEO_BILINEAR:
        if (roi) vekGetBilinearTransformROI(roi, cb, q);
        else vekGetBilinearTransform(image, cb, q);
        break;
    // What is left is GEO_TRANSFORM with GEO_PERSPECTIVE, number 8; an operation or family out of
    // range would end up here as well.
    default:
        if (roi) vekGetPerspectiveTransformROI(roi, ca, q);
        else vekGetPerspectiveTransform(image, ca, q);
        break;
    }
}

/* One library call of a trial: coefficients and quadrangle or bound. */
typedef struct {
    // coef and values are slots, not pointers. Which of the two is written depends on op: a
    // transform fills coef from values, the other operations fill values from coef.
    int op, family, coef, values;
} GeoMapStep;

/* The calls of one guarded region, each after clearing the status. */
typedef struct {
    // Also the end mark: the trial loop stops at the first region whose count is 0.
    int count;
    GeoMapStep step[3];
} GeoMapRegion;

// The layouts of cwamapPrintSection. A kind must suit the array of its slot, because the printing
// indexes the values without checking their number.
enum { GEO_PR_AFFINE, GEO_PR_AFFINE_WIDE, GEO_PR_BILINEAR, GEO_PR_PERSPECTIVE, GEO_PR_RECT,
       GEO_PR_QUAD, GEO_PR_CHAIN_QUAD, GEO_PR_CHAIN_ROWS };

/* One titled block of a trial's report. */
typedef struct {
    // kind chooses the layout, slot the array and name the label. The plain coefficient layouts
    // have their labels built in and ignore name, so the table gives NULL there.
    const char* title;
    int kind, slot;
    const char* name;
} GeoMapSection;

/* Two arrays (their first n values) that must agree. */
typedef struct {
    // a and b are slots. n counts doubles, not rows: 4 for a bound, 8 for a quadrangle, and 6, 8
    // or 9 for affine, bilinear or perspective coefficients.
    int a, b, n;
} GeoMapCompare;

typedef struct {
    // One tolerance for both comparisons of a test, also printed in its reports.
    double eps;
    int draw, derive;
    /* A cross-family test has two regions of one call each; a chained test
       one region of three calls (the second empty). */
    GeoMapRegion region[2];
    GeoMapCompare same[2];  /* the second has n 0 when there is none */
    GeoMapSection print[4];
    /* The result message of an exception in region 1 or 2 is "<name>
       caused exception: <text>"; its line, the same with a newline, comes
       before or after the eps line. */
    const char* excName[2];
    int excLineFirst[2];
} GeoMapTest;

// What a trial draws at random: GEO_DRAW_AFFINE fills the coefficients ca, the other two fill the
// quadrangle q1.
enum { GEO_DRAW_AFFINE, GEO_DRAW_PARALLELOGRAM, GEO_DRAW_NEAR_SQUARE };
// Whether ca is also converted to cb or cp before the calls. An affine map is a special case of
// both other families, so the library must give the same bound or quadrangle for either form.
enum { GEO_DERIVE_NONE, GEO_DERIVE_BILINEAR, GEO_DERIVE_PERSPECTIVE };

/* Rows and columns of a coefficient array. */
static int cwamapColumns(int slot)
{
    // Columns times the rows of cwamapRows give the array's length: 6, 8 or 9. Both are meant for
    // coefficient slots; a bound or quadrangle would get a wrong shape.
    return slot == GEO_CB || slot == GEO_CB2 ? 4 : 3;
}

static int cwamapRows(int slot)
{
    return slot == GEO_CP || slot == GEO_CP2 ? 3 : 2;
}

static void cwamapPrintSection(const GeoMapSection* s, GeoMapArrays* a, int flags)
{
    // Flat and in row order, so entry (r, c) of an array with n columns is v[r * n + c].
    const double* v = cwamapSlot(a, s->slot);
    tstWrite(flags, "%s", s->title);
    switch (s->kind) {
    case GEO_PR_AFFINE:
    case GEO_PR_AFFINE_WIDE: {
        const char* pad = s->kind == GEO_PR_AFFINE_WIDE ? "                   " : "";
        tstWrite(flags, "%sca00=%13.8f ca01=%13.8f ca02=%13.8f\n", pad, v[0], v[1], v[2]);
        tstWrite(flags, "%sca10=%13.8f ca11=%13.8f ca12=%13.8f\n", pad, v[3], v[4], v[5]);
        break;
    }
    case GEO_PR_BILINEAR:
        tstWrite(flags, "cb00=%13.8f cb01=%13.8f cb02=%13.8f cb03=%13.8f\n", v[0], v[1], v[2],
                 v[3]);
        tstWrite(flags, "cb10=%13.8f cb11=%13.8f cb12=%13.8f cb13=%13.8f\n", v[4], v[5], v[6],
                 v[7]);
        break;
    case GEO_PR_PERSPECTIVE:
        for (int r = 0; r < 3; r++)
            tstWrite(flags, "cp%d0=%13.8f cp%d1=%13.8f cp%d2=%13.8f\n", r, v[3 * r], r,
                     v[3 * r + 1], r, v[3 * r + 2]);
        break;
    case GEO_PR_RECT:
    case GEO_PR_QUAD:
        // A bound has two rows and a quadrangle four, with the label built from name, row and
        // column: name "ra" and i = 1 print v[2] as ra10 and v[3] as ra11.
        for (int i = 0; i < (s->kind == GEO_PR_RECT ? 2 : 4); i++)
            tstWrite(flags, "%s%d0=%13.8f %s%d1=%13.8f\n", s->name, i, v[2 * i], s->name, i,
                     v[2 * i + 1]);
        break;
    case GEO_PR_CHAIN_QUAD:
        /* "q1 = (...)" and three indented corners. */
        tstWrite(flags, "%s = (%15.10f %15.10f)\n", s->name, v[0], v[1]);
        for (int i = 1; i < 4; i++) tstWrite(flags, "     (%15.10f %15.10f)\n", v[2 * i],
                                             v[2 * i + 1]);
        break;
    default: {
        // The shape comes from the slot, so one layout serves all three families. The name, here
        // with its own " = " unlike in the quadrangle layout, stands on the first row; the others
        // get five spaces, the width of "c1 = ".
        int cols = cwamapColumns(s->slot);
        for (int r = 0; r < cwamapRows(s->slot); r++) {
            const double* c = v + r * cols;
            if (cols == 3)
                tstWrite(flags, "%s(%15.10f %15.10f %15.10f)\n", r ? "     " : s->name, c[0],
                         c[1], c[2]);
            else
                tstWrite(flags, "%s(%15.10f %15.10f %15.10f %15.10f)\n", r ? "     " : s->name,
                         c[0], c[1], c[2], c[3]);
        }
        break;
    }
    }
}

static void cwamapPrint(const GeoMapTest* test, GeoMapArrays* a, int flags)
{
    for (const GeoMapSection& s : test->print) cwamapPrintSection(&s, a, flags);
}

static int cwamapSame(const GeoMapTest* test, GeoMapArrays* a)
{
    // A comparison with n = 0 is an unused entry and is skipped; its slots 0, 0 would otherwise
    // name GEO_CA twice.
    for (const GeoMapCompare& c : test->same)
        if (c.n && !geoSameValues(cwamapSlot(a, c.a), cwamapSlot(a, c.b), c.n, test->eps))
            return 0;
    return 1;
}

#define GEO_AFFINE_TITLE "coefficient for Affine transform:\n"
#define GEO_BILINEAR_TITLE "coefficient for Bilinear transform:\n"
#define GEO_PERSPECTIVE_TITLE "coefficient for Perspective transform:\n"

// Indexes of geoMapTests. The table is filled by position, so an entry added or moved there needs
// the same change here, or a test function would run another test's entry.
enum {
    GEO_MAP_AB_BOUND, GEO_MAP_AP_BOUND, GEO_MAP_AB_QUAD, GEO_MAP_AP_QUAD, GEO_MAP_AB_TRANSFORM,
    GEO_MAP_AP_TRANSFORM, GEO_MAP_A_CHAIN, GEO_MAP_B_CHAIN, GEO_MAP_P_CHAIN
};

// Three groups: the bounds and quadrangles of an affine map against those of its converted form;
// the coefficients of two families from one parallelogram; and the chains, where a result is
// mapped back and must return to its start. In a chain each step reads what the one before wrote,
// as in ca to q1 to ca2 to q2 for the affine one, so the steps cannot be reordered. The tolerance
// is 1e-13 for the first group, 1e-8 for the second and the affine chain, and 1e-6 for the other
// chains.
static const GeoMapTest geoMapTests[9] = {
    {1e-13, GEO_DRAW_AFFINE, GEO_DERIVE_BILINEAR,
     {{1, {{GEO_BOUND, GEO_AFFINE, GEO_CA, GEO_R1}}},
      {1, {{GEO_BOUND, GEO_BILINEAR, GEO_CB, GEO_R2}}}},
     {{GEO_R1, GEO_R2, 4}, {0, 0, 0}},
     {{GEO_AFFINE_TITLE, GEO_PR_AFFINE_WIDE, GEO_CA, NULL},
      {GEO_BILINEAR_TITLE, GEO_PR_BILINEAR, GEO_CB, NULL},
      {"bounding rectangle for Affine transform:\n", GEO_PR_RECT, GEO_R1, "ra"},
      {"bounding rectangle for Bilinear transform:\n", GEO_PR_RECT, GEO_R2, "rb"}},
     {"vekGetAffineBound", "vekGetBilinearBound"}, {1, 0}},
    {1e-13, GEO_DRAW_AFFINE, GEO_DERIVE_PERSPECTIVE,
     {{1, {{GEO_BOUND, GEO_AFFINE, GEO_CA, GEO_R1}}},
      {1, {{GEO_BOUND, GEO_PERSPECTIVE, GEO_CP, GEO_R2}}}},
     {{GEO_R1, GEO_R2, 4}, {0, 0, 0}},
     {{GEO_AFFINE_TITLE, GEO_PR_AFFINE, GEO_CA, NULL},
      {GEO_PERSPECTIVE_TITLE, GEO_PR_PERSPECTIVE, GEO_CP, NULL},
      {"bounding rectangle for Affine transform:\n", GEO_PR_RECT, GEO_R1, "ra"},
      {"bounding rectangle for Perspective transform:\n", GEO_PR_RECT, GEO_R2, "rp"}},
     {"vekGetAffineBound", "vekGetPerspectiveBound"}, {0, 0}},
    {1e-13, GEO_DRAW_AFFINE, GEO_DERIVE_BILINEAR,
     {{1, {{GEO_QUAD, GEO_AFFINE, GEO_CA, GEO_Q1}}},
      {1, {{GEO_QUAD, GEO_BILINEAR, GEO_CB, GEO_Q2}}}},
     {{GEO_Q1, GEO_Q2, 8}, {0, 0, 0}},
     {{GEO_AFFINE_TITLE, GEO_PR_AFFINE_WIDE, GEO_CA, NULL},
      {GEO_BILINEAR_TITLE, GEO_PR_BILINEAR, GEO_CB, NULL},
      {"Quadrangle for Affine transform:\n", GEO_PR_QUAD, GEO_Q1, "qa"},
      {"Quadrangle for Bilinear transform:\n", GEO_PR_QUAD, GEO_Q2, "qb"}},
     {"vekGetAffineQuad", "vekGetBilinearQuad"}, {0, 0}},
    {1e-13, GEO_DRAW_AFFINE, GEO_DERIVE_PERSPECTIVE,
     {{1, {{GEO_QUAD, GEO_AFFINE, GEO_CA, GEO_Q1}}},
      {1, {{GEO_QUAD, GEO_PERSPECTIVE, GEO_CP, GEO_Q2}}}},
     {{GEO_Q1, GEO_Q2, 8}, {0, 0, 0}},
     {{GEO_AFFINE_TITLE, GEO_PR_AFFINE, GEO_CA, NULL},
      {GEO_PERSPECTIVE_TITLE, GEO_PR_PERSPECTIVE, GEO_CP, NULL},
      {"Quadrangle for Affine transform:\n", GEO_PR_QUAD, GEO_Q1, "qa"},
      {"Quadrangle for Perspective transform:\n", GEO_PR_QUAD, GEO_Q2, "qb"}},
     {"vekGetAffineQuad", "vekGetPerspectiveQuad"}, {0, 0}},
    {1e-8, GEO_DRAW_PARALLELOGRAM, GEO_DERIVE_NONE,
     {{1, {{GEO_TRANSFORM, GEO_AFFINE, GEO_CA, GEO_Q1}}},
      {1, {{GEO_TRANSFORM, GEO_BILINEAR, GEO_CB, GEO_Q1}}}},
     {{GEO_CA_AS_CB, GEO_CB, 8}, {0, 0, 0}},
     {{"Quadrangle for transform:\n", GEO_PR_QUAD, GEO_Q1, "q"},
      {GEO_AFFINE_TITLE, GEO_PR_AFFINE_WIDE, GEO_CA, NULL},
      {GEO_BILINEAR_TITLE, GEO_PR_BILINEAR, GEO_CB, NULL}},
     {"vekGetAffineTransform", "vekGetBilinearTransform"}, {0, 0}},
    {1e-8, GEO_DRAW_PARALLELOGRAM, GEO_DERIVE_NONE,
     {{1, {{GEO_TRANSFORM, GEO_AFFINE, GEO_CA, GEO_Q1}}},
      {1, {{GEO_TRANSFORM, GEO_PERSPECTIVE, GEO_CP, GEO_Q1}}}},
     {{GEO_CA_AS_CP, GEO_CP, 9}, {0, 0, 0}},
     {{"Quadrangle for transform:\n", GEO_PR_QUAD, GEO_Q1, "q"},
      {GEO_AFFINE_TITLE, GEO_PR_AFFINE_WIDE, GEO_CA, NULL},
      {GEO_PERSPECTIVE_TITLE, GEO_PR_PERSPECTIVE, GEO_CP, NULL}},
     {"vekGetAffineTransform", "vekGetPerspectiveTransform"}, {0, 0}},
    {1e-8, GEO_DRAW_AFFINE, GEO_DERIVE_NONE,
     {{3, {{GEO_QUAD, GEO_AFFINE, GEO_CA, GEO_Q1}, {GEO_TRANSFORM, GEO_AFFINE, GEO_CA2, GEO_Q1},
           {GEO_QUAD, GEO_AFFINE, GEO_CA2, GEO_Q2}}},
      {0, {}}},
     {{GEO_Q1, GEO_Q2, 8}, {GEO_CA, GEO_CA2, 6}},
     {{GEO_AFFINE_TITLE, GEO_PR_CHAIN_ROWS, GEO_CA, "c1 = "},
      {"quadrangle after vekGetAffineQuad(c1):\n", GEO_PR_CHAIN_QUAD, GEO_Q1, "q1"},
      {"coefficient for Affine transform after vekGetAffineTransform(q1):\n",
       GEO_PR_CHAIN_ROWS, GEO_CA2, "c2 = "},
      {"quadrangle after vekGetAffineQuad(c2):\n", GEO_PR_CHAIN_QUAD, GEO_Q2, "q2"}},
     {"vekGetAffine???", NULL}, {1, 1}},
    {1e-6, GEO_DRAW_NEAR_SQUARE, GEO_DERIVE_NONE,
     {{3, {{GEO_TRANSFORM, GEO_BILINEAR, GEO_CB, GEO_Q1}, {GEO_QUAD, GEO_BILINEAR, GEO_CB, GEO_Q2},
           {GEO_TRANSFORM, GEO_BILINEAR, GEO_CB2, GEO_Q2}}},
      {0, {}}},
     {{GEO_Q1, GEO_Q2, 8}, {GEO_CB, GEO_CB2, 8}},
     {{"quadrangle for vekGetBilinearTransform:\n", GEO_PR_CHAIN_QUAD, GEO_Q1, "q1"},
      {"coefficient after vekGetBilinearTransform(q1):\n", GEO_PR_CHAIN_ROWS, GEO_CB, "c1 = "},
      {"quadrangle after vekGetBilinearQuad(c1):\n", GEO_PR_CHAIN_QUAD, GEO_Q2, "q2"},
      {"coefficient after vekGetBilinearTransform(q2):\n", GEO_PR_CHAIN_ROWS, GEO_CB2, "c2 = "}},
     {"vekGetBilinear???", NULL}, {1, 1}},
    {1e-6, GEO_DRAW_NEAR_SQUARE, GEO_DERIVE_NONE,
     {{3, {{GEO_TRANSFORM, GEO_PERSPECTIVE, GEO_CP, GEO_Q1},
           {GEO_QUAD, GEO_PERSPECTIVE, GEO_CP, GEO_Q2},
           {GEO_TRANSFORM, GEO_PERSPECTIVE, GEO_CP2, GEO_Q2}}},
      {0, {}}},
     {{GEO_Q1, GEO_Q2, 8}, {GEO_CP, GEO_CP2, 9}},
     {{"quadrangle for vekGetPerspectiveTransform:\n", GEO_PR_CHAIN_QUAD, GEO_Q1, "q1"},
      {"coefficient after vekGetPerspectiveTransform(q1):\n", GEO_PR_CHAIN_ROWS, GEO_CP,
       "c1 = "},
      {"quadrangle after vekGetPerspectiveQuad(c1):\n", GEO_PR_CHAIN_QUAD, GEO_Q2, "q2"},
      {"coefficient after vekGetPerspectiveTransform(q2):\n", GEO_PR_CHAIN_ROWS, GEO_CP2,
       "c2 = "}},
     {"vekGetPerspective???", NULL}, {1, 1}},
};

/* The trial loop that the nine tests share. */
static int geoRunMapping(const GeoMapTest* test)
{
    int mode, flags;
    if (!geoReadPrintMode(&mode, &flags)) return TST_UNDEF;
    int result = 1;
    // Owned by this function from here on: each later return must free it first. The print mode is
    // read before, so that early return has nothing to release.
    VekImage* probe = geoMakeProbe();
    if (!probe) return TST_UNDEF;
    VekROI roi = {0, 0, 0, 0, 0};
    // Zeroed because a report can print arrays that no call has filled yet, as when the first
    // region of the first trial ends in an exception. In later trials such arrays still hold the
    // values of the trial before.
    GeoMapArrays a = {};

    for (int trial = 0; trial < 100000; trial++) {
        // Gives the probe its geometry for this trial. The roi is filled too but not handed to
        // cwamapCall, which gets NULL and so uses the header forms.
        geoProbeGeometry(probe, &roi, trial);
        // The draw must suit the first call: an affine transform needs a parallelogram, since no
        // affine map reaches a general quadrangle, while the bilinear and perspective chains start
        // from a near square.
        switch (test->draw) {
        case GEO_DRAW_AFFINE: geoRandomAffine(a.ca); break;
        case GEO_DRAW_PARALLELOGRAM: geoRandomParallelogram(a.q1); break;
        default: geoRandomNearSquare(a.q1); break;
        }
        // Has to follow the draw, because the converted coefficients come from this trial's ca.
        if (test->derive == GEO_DERIVE_BILINEAR) geoBilinearOf(a.ca, a.cb);
        if (test->derive == GEO_DERIVE_PERSPECTIVE) geoPerspectiveOf(a.ca, a.cp);

        for (int r = 0; r < 2 && test->region[r].count; r++) {
            const GeoMapRegion* region = &test->region[r];
            // The lambda works on the arrays by reference, so what the calls wrote is there for
            // the comparison and, after an exception, for the report.
            const char* exc = geoGuard([&] {
                for (int s = 0; s < region->count; s++) {
                    const GeoMapStep* st = &region->step[s];
                    vekSetErrStatus(0);
                    cwamapCall(st->op, st->family, probe, NULL, cwamapSlot(&a, st->coef),
                               cwamapSlot(&a, st->values));
                }
            });
            if (!exc) continue;
            geoPrintSeparator(flags);
            const char* name = test->excName[r];
            tstSetResult(TST_FAIL, "%s caused exception: %s", name, exc);
            geoPrintHeader(probe, "image", flags, GEO_HEADER_FIELDS);
            cwamapPrint(test, &a, flags);
            // The two lines come in either order, as the table says for this region; in the first
            // entry the order even differs between its two regions.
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
        // A negative status ends the test without a report. The status was last cleared just
        // before the trial's final library call.
        if (vekGetErrStatus() < 0) {
            geoFreeProbe(probe);
            return TST_FAIL;
        }
        // Reached only when no region ended in an exception, so all arrays named in the
        // comparisons belong to this trial.
        int failed = !cwamapSame(test, &a);
        if (mode == GEO_MODE_F || failed) {
            geoPrintSeparator(flags);
            geoPrintHeader(probe, "image", flags, GEO_HEADER_FIELDS);
            cwamapPrint(test, &a, flags);
            tstWrite(flags, "eps = %g\n", test->eps);
        }
        if (failed) {
            // Unlike an exception, a mismatch does not stop the loop: the remaining trials still
            // run, and each one that fails is reported.
            result = 0;
            tstWrite(flags, "test FAIL\n\n");
        } else if (mode == GEO_MODE_F) {
            tstWrite(flags, "test OK\n\n");
        }
    }
    geoFreeProbe(probe);
    return geoFinish(result);
}

// This and the eight functions below differ only in the table entry they pass; what is drawn,
// called, compared and printed is all in geoMapTests.
int tstCmpAffineBilinearBound(void) { return geoRunMapping(&geoMapTests[GEO_MAP_AB_BOUND]); }
int tstCmpAffinePerspectiveBound(void) { return geoRunMapping(&geoMapTests[GEO_MAP_AP_BOUND]); }
int tstCmpAffineBilinearQuad(void) { return geoRunMapping(&geoMapTests[GEO_MAP_AB_QUAD]); }
int tstCmpAffinePerspectiveQuad(void) { return geoRunMapping(&geoMapTests[GEO_MAP_AP_QUAD]); }
int tstCmpAffineBilinearTransform(void)
{
    return geoRunMapping(&geoMapTests[GEO_MAP_AB_TRANSFORM]);
}
int tstCmpAffinePerspectiveTransform(void)
{
    return geoRunMapping(&geoMapTests[GEO_MAP_AP_TRANSFORM]);
}
// The affine chain starts from coefficients and goes through the quadrangle and back; the bilinear
// and perspective chains below start from a quadrangle.
int tstCmpAffineQuadTransform(void) { return geoRunMapping(&geoMapTests[GEO_MAP_A_CHAIN]); }
int tstCmpBilinearQuadTransform(void) { return geoRunMapping(&geoMapTests[GEO_MAP_B_CHAIN]); }
int tstCmpPerspectiveQuadTransform(void)
{
    return geoRunMapping(&geoMapTests[GEO_MAP_P_CHAIN]);
}

/* ---- ROI forms ------------------------------------------------------------------------ */

/* One comparison of the ROI test: the header form and the ROI form of a
   call; the affine transform draws a parallelogram first. */
typedef struct {
    int op, family, parallelogram;
} GeoRoiStep;

// The order matters for Q: the perspective and bilinear transforms use the near square of the
// trial, and the affine transform then overwrites it with a parallelogram. No later step reads Q,
// so the affine transform must stay behind the other two.
static const GeoRoiStep geoRoiSteps[9] = {
    {GEO_TRANSFORM, GEO_PERSPECTIVE, 0}, {GEO_QUAD, GEO_PERSPECTIVE, 0},
    {GEO_BOUND, GEO_PERSPECTIVE, 0},     {GEO_TRANSFORM, GEO_BILINEAR, 0},
    {GEO_QUAD, GEO_BILINEAR, 0},         {GEO_BOUND, GEO_BILINEAR, 0},
    {GEO_TRANSFORM, GEO_AFFINE, 1},      {GEO_QUAD, GEO_AFFINE, 0},
    {GEO_BOUND, GEO_AFFINE, 0},
};

int tstCmpQuadBoundTransformROI(void)
{
    static const int coefficients[3] = {6, 8, 9};  /* by family */
    const double eps = 1e-10;
    int mode, flags;
    if (!geoReadPrintMode(&mode, &flags)) return TST_UNDEF;
    int result = 1;
    VekImage* probe = geoMakeProbe();
    if (!probe) return TST_UNDEF;
    VekROI roi = {0, 0, 0, 0, 0};
    double A[2][3], B[2][4], P[3][3], Q[4][2];
    // The input coefficients of the bound and quadrangle steps, in the order of the family
    // enumerators. All three describe the same random affine map, converted below.
    double* given[3] = {&A[0][0], &B[0][0], &P[0][0]};  /* by family */
    // Sized for the largest result, the nine perspective coefficients; a quadrangle uses eight
    // values and a bound four.
    double out1[9], out2[9];

    for (int trial = 0; trial < 1000; trial++) {
        geoProbeGeometry(probe, &roi, trial);
        // On even trials the ROI covers the whole image from (0, 0), with the width and height of
        // the probe; on odd trials it stays as geoProbeGeometry set it.
        if (trial % 2 == 0) {
            roi.xOffset = 0;
            roi.yOffset = 0;
            roi.width = probe->width;
            roi.height = probe->height;
        }
        geoRandomAffine(A);
        geoRandomNearSquare(Q);
        // A must be drawn before these two, which convert it; Q is drawn separately and has no
        // relation to A.
        geoBilinearOf(A, B);
        geoPerspectiveOf(A, P);

        /* Header form, then ROI form, then the outputs compared; the chain
           stops at the first check that differs. */
        int same = 1;
        for (const GeoRoiStep& s : geoRoiSteps) {
            if (!same) break;
            if (s.parallelogram) geoRandomParallelogram(Q);
            if (s.op == GEO_TRANSFORM) {
                // Both forms get the same quadrangle and write to separate arrays, so a difference
                // can come only from where each takes the image's geometry: the header or the ROI.
                cwamapCall(s.op, s.family, probe, NULL, out1, &Q[0][0]);
                cwamapCall(s.op, s.family, NULL, &roi, out2, &Q[0][0]);
                same = geoSameValues(out1, out2, coefficients[s.family], eps);
            } else {
                // Here the coefficients are the input and out1 and out2 receive the corners, the
                // reverse of the transform branch; cwamapCall keeps its argument order of
                // coefficients, then values.
                cwamapCall(s.op, s.family, probe, NULL, given[s.family], out1);
                cwamapCall(s.op, s.family, NULL, &roi, given[s.family], out2);
                // Four corners make 8 values, the two rows of a bound 4. Comparing more would read
                // entries that this step did not write.
                same = geoSameValues(out1, out2, s.op == GEO_QUAD ? 8 : 4, eps);
            }
        }
        // Looked at only when all nine steps agreed; this exit prints nothing, while a difference
        // below writes its FAIL line first.
        if (same && vekGetErrStatus() < 0) {
            geoFreeProbe(probe);
            return TST_FAIL;
        }
        // The first trial with a difference ends the test, unlike the mapping tests, which go
        // through all their trials.
        if (!same) {
            tstWrite(flags, "test FAIL\n\n");
            geoFreeProbe(probe);
            return TST_FAIL;
        }
        if (mode == GEO_MODE_F) tstWrite(flags, "test OK\n\n");
    }
    geoFreeProbe(probe);
    // Every failure has returned before this point, so result is still 1 here.
    return geoFinish(result);
}
