/*
 * cjbaffin.cpp - bad-argument tests of the shear, the bilinear, perspective
 * and affine warps and of the functions that give their quadrangles,
 * bounds and coefficients: the engine's header checks, then images that
 * disagree or that the warps do not take, shear factors whose transform
 * has no inverse, coefficient sets that map the source onto a quadrangle
 * the warps refuse, degenerate and nonconvex quadrangles, a source region
 * too small to warp, and flags and interpolations out of range. The
 * quadrangle, bound and engine-only tests have the engine's checks alone.
 */
#include "cj_rows.h"
#include "tstreg.h"

// Drives fifteen bad-argument tests from tables of rows. A row names header fields to change on
// the test's images, arguments to change from a valid list, and the message lines expected. A
// Cases function hands its table to cjRunRows with a Call function, which turns the argument list,
// held as doubles, into one library call. Header changes last into later rows, so the order of the
// rows matters and a row often undoes its predecessor's change. The macros near the end tie a
// name, a body and a Cases function together, and tstRegCjbaffin calls the bodies.
static const char* const cjbaffinNames[15] = {
    "vekShear", "vekWarpBilinear", "vekWarpBilinearQ", "vekGetBilinearTransform",
    "vekGetBilinearQuad", "vekGetBilinearBound", "vekWarpPerspective", "vekWarpPerspectiveQ",
    "vekGetPerspectiveTransform", "vekGetPerspectiveQuad", "vekGetPerspectiveBound",
    "vekWarpAffine", "vekGetAffineBound", "vekGetAffineQuad", "vekGetAffineTransform"};

/* Coefficient sets: index 0 the valid one, 1 the wrong (or singular) one. */
static const double cjbaffinBilinear[2][2][4] = {
    {{0, 1, 6, 7}, {4, 5, 2, 3}},
    {{0, 1, 2, 3}, {4, 5, 6, 7}}};
// Both sets hold the numbers 0 to 8 in a different arrangement, so no single value tells the wrong
// one from the other.
static const double cjbaffinPerspective[2][3][3] = {
    {{0, 1, 8}, {6, 7, 2}, {3, 4, 5}},
    {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}}};
static const double cjbaffinAffine[2][2][3] = {
    {{0, 1, 2}, {3, 4, 5}},
    {{2.5, 10, 0}, {1.25, 5, 0}}};

/* Quadrangles: the valid one, three degenerate ones and a nonconvex one. */
static const double cjbaffinQuads[5][4][2] = {
    {{7.1, 3.8}, {2.1, 4.8}, {5.1, 6.8}, {10.1, 5.8}},
    {{7.1, 3.5}, {2.1, 3.5}, {5.1, 3.5}, {10.1, 3.5}},
    {{4.1, 3.8}, {4.1, 4.8}, {4.1, 6.8}, {4.1, 5.8}},
    {{2.3, 2.7}, {1.3, 3.7}, {3.3, 3.7}, {4.3, 3.7}},
    {{3.3, 3.6}, {11.3, 4.6}, {9.3, 5.6}, {7.3, 2.6}}};

// The order here fixes the image numbers used by the rows and the calls: 0 is the source, 1 the
// destination.
#define CJBAFFIN_PAIR {{"srcImage", VEK_DEPTH_8U}, {"dstImage", VEK_DEPTH_8U}}

/* The first cases of every warp: a destination 8s, then the source 8s as
   well. */
#define CJBAFFIN_DEPTH_ROWS                                                 \
    {1, {{1, CJ_DEPTH, VEK_DEPTH_8S}}, 0, {}, 2, {CJ_ROW_DEPTH_PAIR}},       \
    {1, {{0, CJ_DEPTH, VEK_DEPTH_8S}}, 0, {}, 1, {{"srcImage->depth = %d\n", 0, CJ_DEPTH}}}

/* Then unequal data orders and unequal origins (from 8u images). */
#define CJBAFFIN_LAYOUT_ROWS                                                \
    {3, {{0, CJ_DEPTH, VEK_DEPTH_8U}, {1, CJ_DEPTH, VEK_DEPTH_8U},           \
         {1, CJ_DATAORDER, VEK_DATA_ORDER_PIXEL}}, 0, {}, 2, {CJ_ROW_ORDER_PAIR}}, \
    {2, {{1, CJ_DATAORDER, VEK_DATA_ORDER_PLANE}, {1, CJ_ORIGIN, VEK_ORIGIN_BL}}, 0, {}, \
     2, {CJ_ROW_ORIGIN_PAIR}}

// arg is the place of interpolate in the test's own argument list, 4 for the shear and 2 for the
// warps with a warpFlag. It serves twice, to set the bad value and to pick the value printed in
// the expected line.
#define CJBAFFIN_INTERPOLATE_ROW(arg)                                       \
    {0, {}, 1, {{arg, 4}}, 1, {{"interpolate = %d\n", arg, CJ_ROW_ARG}}}

/* The four bad quadrangles, the quadrangle the argument `arg`. */
#define CJBAFFIN_QUAD_ROWS(arg)                                                                 \
    {0, {}, 1, {{arg, 1}}, 1, {{"quad matrix values is degenerate (first case)\n", 0, CJ_ROW_TEXT}}}, \
    {0, {}, 1, {{arg, 2}}, 1, {{"quad matrix values is degenerate (second case)\n", 0, CJ_ROW_TEXT}}}, \
    {0, {}, 1, {{arg, 3}}, 1, {{"quad matrix values is degenerate (third case)\n", 0, CJ_ROW_TEXT}}}, \
    {0, {}, 1, {{arg, 4}}, 1, {{"quad matrix values is nonconvex\n", 0, CJ_ROW_TEXT}}}

/* ---- vekShear: shearX, shearY, xShift, yShift, interpolate ---- */

static const double cjbaffinShearValid[5] = {0.9, 0.9, 2.0, 2.0, VEK_INTER_LINEAR};

// The two macros give two rows each, which with the two below makes 6. The fifth row first puts
// the destination's origin back to top-left, undoing the row before it, so that the shear factors
// alone are wrong. A shear has the determinant 1 - shearX * shearY: 1 - 1 * 1 = 0 for this row,
// against 1 - 0.9 * 0.9 = 0.19 for the valid list. Both factors are expected in the message, since
// neither is wrong by itself.
static const CjRow cjbaffinShearRows[6] = {
    CJBAFFIN_DEPTH_ROWS,
    CJBAFFIN_LAYOUT_ROWS,
    {1, {{1, CJ_ORIGIN, VEK_ORIGIN_TL}}, 2, {{0, 1.0}, {1, 1.0}},
     2, {{"shearX = %3f\n", 0, CJ_ROW_ARGF}, {"shearY = %3f\n", 1, CJ_ROW_ARGF}}},
    CJBAFFIN_INTERPOLATE_ROW(4),
};

static void cjbShearCall(CjBadArgsRun* r, const double* a)
{
    // Only interpolate is cast; the factors and shifts go through as the doubles they are.
    vekShear(r->img[0], r->img[1], a[0], a[1], a[2], a[3], (int)a[4]);
}

static void cjbShearCases(CjBadArgsRun* r)
{
    // 6 and 5 repeat the lengths of the row table and of the valid list by hand; a row added to
    // the table needs the count changed here too.
    cjRunRows(r, cjbaffinShearRows, 6, cjbaffinShearValid, 5, cjbShearCall);
}

/* ---- vekWarpBilinear and vekWarpPerspective: coefficient set, warpFlag,
   interpolate ---- */

static const double cjbaffinWarpValid[3] = {0, 0, VEK_INTER_LINEAR};

// One table serves both warps because their argument lists have the same layout; only the
// coefficient table indexed by the call differs. The third row makes both images 32f, a depth
// refused although the two agree, and the layout rows then return both to 8u. The sixth restores
// the origin and picks coefficient set 1. The last two change one argument each and need images
// that agree by then.
static const CjRow cjbaffinCoeffRows[8] = {
    CJBAFFIN_DEPTH_ROWS,
    {2, {{0, CJ_DEPTH, VEK_DEPTH_32F}, {1, CJ_DEPTH, VEK_DEPTH_32F}}, 0, {},
     1, {{"srcImage->depth = %d\n", 0, CJ_DEPTH}}},
    CJBAFFIN_LAYOUT_ROWS,
    {1, {{1, CJ_ORIGIN, VEK_ORIGIN_TL}}, 1, {{0, 1}},
     1, {{"coeffs matrix values is wrong\n", 0, CJ_ROW_TEXT}}},
    {0, {}, 1, {{1, 2}}, 1, {{"warpFlag = %d\n", 1, CJ_ROW_ARG}}},
    CJBAFFIN_INTERPOLATE_ROW(2),
};

static void cjbWBilinCall(CjBadArgsRun* r, const double* a)
{
    // a[0] is not a coefficient but the index of a set, so a row may give it only 0 or 1.
    vekWarpBilinear(r->img[0], r->img[1], cjbaffinBilinear[(int)a[0]], (int)a[1], (int)a[2]);
}

static void cjbWPersCall(CjBadArgsRun* r, const double* a)
{
    vekWarpPerspective(r->img[0], r->img[1], cjbaffinPerspective[(int)a[0]], (int)a[1],
                       (int)a[2]);
}

static void cjbWBilinCases(CjBadArgsRun* r)
{
    cjRunRows(r, cjbaffinCoeffRows, 8, cjbaffinWarpValid, 3, cjbWBilinCall);
}

static void cjbWPersCases(CjBadArgsRun* r)
{
    cjRunRows(r, cjbaffinCoeffRows, 8, cjbaffinWarpValid, 3, cjbWPersCall);
}

/* ---- vekWarpBilinearQ and vekWarpPerspectiveQ: quadrangle, warpFlag,
   interpolate ---- */

static const CjRow cjbaffinQuadWarpRows[10] = {
    CJBAFFIN_DEPTH_ROWS,
    CJBAFFIN_LAYOUT_ROWS,
    {1, {{1, CJ_ORIGIN, VEK_ORIGIN_TL}}, 1, {{1, 2}}, 1, {{"warpFlag = %d\n", 1, CJ_ROW_ARG}}},
    CJBAFFIN_INTERPOLATE_ROW(2),
    CJBAFFIN_QUAD_ROWS(0),
};

static void cjbWBilinQCall(CjBadArgsRun* r, const double* a)
{
    // a[0] picks the quadrangle, 0 to 4, and must stay a valid index even in rows that test
    // another argument; the valid list gives it 0.
    vekWarpBilinearQ(r->img[0], r->img[1], cjbaffinQuads[(int)a[0]], (int)a[1], (int)a[2]);
}

static void cjbWPersQCall(CjBadArgsRun* r, const double* a)
{
    vekWarpPerspectiveQ(r->img[0], r->img[1], cjbaffinQuads[(int)a[0]], (int)a[1], (int)a[2]);
}

static void cjbWBilinQCases(CjBadArgsRun* r)
{
    cjRunRows(r, cjbaffinQuadWarpRows, 10, cjbaffinWarpValid, 3, cjbWBilinQCall);
}

static void cjbWPersQCases(CjBadArgsRun* r)
{
    cjRunRows(r, cjbaffinQuadWarpRows, 10, cjbaffinWarpValid, 3, cjbWPersQCall);
}

/* ---- vekWarpAffine: coefficient set, interpolate; the source carries a
   10 x 17 ROI in every case ---- */

static const double cjbaffinAffineValid[2] = {0, VEK_INTER_LINEAR};

#define CJBAFFIN_ROI_LINES                                                  \
    {{"srcImage->roi->width = %d\n", 0, CJ_ROI_WIDTH},                      \
     {"srcImage->roi->height = %d\n", 0, CJ_ROI_HEIGHT}}

// The fifth row restores the origin and shrinks the source ROI to 1 x 1. The sixth widens it to 10
// x 1, showing that one short side is enough for a refusal; both sides are still printed. The
// seventh must set the height back to 17 before it tests interpolate, or the small region would
// still be in force, which is why it does not use the shared interpolate row. The last relies on
// that 10 x 17 region.
static const CjRow cjbaffinAffineRows[8] = {
    CJBAFFIN_DEPTH_ROWS,
    CJBAFFIN_LAYOUT_ROWS,
    {3, {{1, CJ_ORIGIN, VEK_ORIGIN_TL}, {0, CJ_ROI_WIDTH, 1}, {0, CJ_ROI_HEIGHT, 1}}, 0, {},
     2, CJBAFFIN_ROI_LINES},
    {2, {{0, CJ_ROI_WIDTH, 10}, {0, CJ_ROI_HEIGHT, 1}}, 0, {}, 2, CJBAFFIN_ROI_LINES},
    {1, {{0, CJ_ROI_HEIGHT, 17}}, 1, {{1, 4}}, 1, {{"interpolate = %d\n", 1, CJ_ROW_ARG}}},
    {0, {}, 1, {{0, 1}}, 1, {{"determinant of transform matrix == 0.0\n", 0, CJ_ROW_TEXT}}},
};

static void cjbWAffCall(CjBadArgsRun* r, const double* a)
{
    // This warp takes no warpFlag, so interpolate is argument 1 here, not 2.
    vekWarpAffine(r->img[0], r->img[1], cjbaffinAffine[(int)a[0]], (int)a[1]);
}

static void cjbWAffCases(CjBadArgsRun* r)
{
    // The rows change the ROI's width and height in place, so one must exist before the first of
    // them runs, including the rows that do not touch it. Without memory for it no case is run.
    VekROI* roi = vekCreateROI(0, 0, 0, 10, 17);
    if (!roi) {
        tstWrite(TW_RUN | TW_CON | TW_SUM, "\nNot enough memory for roi ...\n");
        r->result = 0;
        return;
    }
    r->img[0]->roi = roi;
    cjRunRows(r, cjbaffinAffineRows, 8, cjbaffinAffineValid, 2, cjbWAffCall);
    // The image must let go of the ROI before it is deleted, or it would keep a pointer to freed
    // memory when control returns to the engine.
    r->img[0]->roi = NULL;
    vekDeleteROI(roi);
}

/* ---- The three transform functions: the quadrangle ---- */

static const double cjbaffinTformValid[1] = {0};

// Argument 0 runs through quadrangles 1 to 4. In 1 all points share y = 3.5, in 2 all share x =
// 4.1, and in 3 the last three lie on y = 3.7. In 4 the turns at successive corners change sign:
// the cross products of neighbouring sides are 10, 8, -14 and -12, where a convex outline would
// keep one sign.
static const CjRow cjbaffinTformRows[4] = {CJBAFFIN_QUAD_ROWS(0)};

static void cjbGBilinTformCall(CjBadArgsRun* r, const double* a)
{
    // The coefficients are dropped on return; the test is about the refusal, not the values.
    double coeffs[2][4];
    vekGetBilinearTransform(r->img[0], coeffs, cjbaffinQuads[(int)a[0]]);
}

static void cjbGPersTformCall(CjBadArgsRun* r, const double* a)
{
    double coeffs[3][3];
    vekGetPerspectiveTransform(r->img[0], coeffs, cjbaffinQuads[(int)a[0]]);
}

static void cjbGAffTformCall(CjBadArgsRun* r, const double* a)
{
    double coeffs[2][3];
    vekGetAffineTransform(r->img[0], coeffs, cjbaffinQuads[(int)a[0]]);
}

static void cjbGBilinTformCases(CjBadArgsRun* r)
{
    cjRunRows(r, cjbaffinTformRows, 4, cjbaffinTformValid, 1, cjbGBilinTformCall);
}

static void cjbGPersTformCases(CjBadArgsRun* r)
{
    cjRunRows(r, cjbaffinTformRows, 4, cjbaffinTformValid, 1, cjbGPersTformCall);
}

static void cjbGAffTformCases(CjBadArgsRun* r)
{
    cjRunRows(r, cjbaffinTformRows, 4, cjbaffinTformValid, 1, cjbGAffTformCall);
}

/* ---- The fifteen tests ---- */

#define CJBAFFIN_WARP(body, name, cases)                                    \
    TST_BODY_LINE(body);                                                    \
    static int body(void)                                                   \
    {                                                                       \
        static const CjBadArgsDef def = {name, #body, body, __FILE__, body##Line, \
                                         CJBAFFIN_PAIR, NULL, NULL, 0, CJ_TEXT_TEST, 0, cases}; \
        return cjBadArgsTest(&def);                                         \
    }

// Differs from the warp macro in having a single image, which the calls reach as img[0]. The
// definition can name the body it stands in because the function's name is already in scope there.
#define CJBAFFIN_TFORM(body, name, cases)                                   \
    TST_BODY_LINE(body);                                                    \
    static int body(void)                                                   \
    {                                                                       \
        static const CjBadArgsDef def = {name, #body, body, __FILE__, body##Line, \
                                         {{"image", VEK_DEPTH_8U}}, NULL, NULL, 0, \
                                         CJ_TEXT_TEST, 0, cases};           \
        return cjBadArgsTest(&def);                                         \
    }

/* No images and no cases of its own: the engine's result is the test's. */
#define CJBAFFIN_ENGINE(body, name)                                         \
    TST_BODY_LINE(body);                                                    \
    static int body(void)                                                   \
    {                                                                       \
        static const CjBadArgsDef def = {name, #body, body, __FILE__, body##Line, {}}; \
        return cjBadArgsTest(&def);                                         \
    }

// The index into cjbaffinNames goes by function, not by position in this list: the bilinear
// quadrangle test takes 4 and stands before the transform test, which takes 3.
CJBAFFIN_WARP(cjbShear, cjbaffinNames[0], cjbShearCases)
CJBAFFIN_WARP(cjbWBilin, cjbaffinNames[1], cjbWBilinCases)
CJBAFFIN_WARP(cjbWBilinQ, cjbaffinNames[2], cjbWBilinQCases)
CJBAFFIN_ENGINE(cjbGBilinQuad, cjbaffinNames[4])
CJBAFFIN_ENGINE(cjbGBilinBound, cjbaffinNames[5])
CJBAFFIN_TFORM(cjbGBilinTform, cjbaffinNames[3], cjbGBilinTformCases)
CJBAFFIN_WARP(cjbWPers, cjbaffinNames[6], cjbWPersCases)
CJBAFFIN_WARP(cjbWPersQ, cjbaffinNames[7], cjbWPersQCases)
CJBAFFIN_ENGINE(cjbGPersQuad, cjbaffinNames[9])
CJBAFFIN_ENGINE(cjbGPersBound, cjbaffinNames[10])
CJBAFFIN_TFORM(cjbGPersTform, cjbaffinNames[8], cjbGPersTformCases)
CJBAFFIN_WARP(cjbWAff, cjbaffinNames[11], cjbWAffCases)
CJBAFFIN_ENGINE(cjbGAffQuad, cjbaffinNames[13])
CJBAFFIN_ENGINE(cjbGAffBound, cjbaffinNames[12])
CJBAFFIN_TFORM(cjbGAffTform, cjbaffinNames[14], cjbGAffTformCases)

void tstRegCjbaffin(void)
{
    // The bodies are static, so a new test needs a call here as well as its macro line above.
    // Their results are not used here.
    cjbShear();
    cjbWBilin();
    cjbWBilinQ();
    cjbGBilinQuad();
    cjbGBilinBound();
    cjbGBilinTform();
    cjbWPers();
    cjbWPersQ();
    cjbGPersQuad();
    cjbGPersBound();
    cjbGPersTform();
    cjbWAff();
    cjbGAffQuad();
    cjbGAffBound();
    cjbGAffTform();
}
