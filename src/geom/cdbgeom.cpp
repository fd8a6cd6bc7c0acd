/*
 * cdbgeom.cpp - bad-argument tests of the mirror, zoom, decimation and
 * decimation with blur: the engine's header checks, then a source and
 * destination that disagree (depth, channel count, data order, alpha
 * channel), a flip axis out of range, fractions that are negative or on
 * the wrong side of 1, an unknown interpolation and negative blur masks.
 * The library must refuse every call.
 */
#include "cj_rows.h"
#include "tstreg.h"

// Runs tables of deliberately bad calls against four geometry functions through a shared row
// engine. Each test body hands cjBadArgsTest a definition whose last entry is a cases function;
// that function passes its rows, a set of valid arguments and a small call adapter to cjRunRows. A
// row lists header changes, argument changes and the lines to log, each list preceded by its
// count. Header changes are undone by hand in the following row while argument changes are not, so
// the order of the rows matters. The names here are picked by fixed index, 0 to 3, in the bodies.
static const char* const cdbgeomNames[4] = {"vekMirror", "vekZoom", "vekDecimate",
                                            "vekDecimateBlur"};

// The position gives the image number used in the rows: 0 is the source, 1 the destination. Both
// start as 8u, so changing the depth of image 1 alone is enough to make the pair disagree.
#define CDBGEOM_IMAGES {{"srcImage", VEK_DEPTH_8U}, {"dstImage", VEK_DEPTH_8U}}

/* ---- vekMirror: flipAxis ---- */

static const double cdbgeomMirrorValid[1] = {0};

// Row 2 restores the depth that row 1 changed, and row 3 restores the three channels, so the bad
// axis is the sole fault in the last two rows. The axis is tried on both sides of its range, as 2
// and as -2.
static const CjRow cdbgeomMirrorRows[4] = {
    {1, {{1, CJ_DEPTH, VEK_DEPTH_8S}}, 0, {}, 2, {CJ_ROW_DEPTH_PAIR}},
    {2, {{1, CJ_DEPTH, VEK_DEPTH_8U}, {1, CJ_NCHANNELS, 1}}, 0, {},
     2, {{"srcImage->nChannels = %d\n", 0, CJ_NCHANNELS},
         {"dstImage->nChannels = %d\n", 1, CJ_NCHANNELS}}},
    {1, {{1, CJ_NCHANNELS, 3}}, 1, {{0, 2}}, 1, {{"flipAxis = %d\n", 0, CJ_ROW_ARG}}},
    {0, {}, 1, {{0, -2}}, 1, {{"flipAxis = %d\n", 0, CJ_ROW_ARG}}},
};

// Arguments travel as doubles so that one adapter type serves all the functions; the values here
// are small whole numbers, so the casts lose nothing.
static void cdbMirrorCall(CjBadArgsRun* r, const double* a)
{
    vekMirror(r->img[0], r->img[1], (int)a[0]);
}

static void cdbMirrorCases(CjBadArgsRun* r)
{
    // The 4 and the 1 are the lengths of the row table and the argument list and must change with
    // them.
    cjRunRows(r, cdbgeomMirrorRows, 4, cdbgeomMirrorValid, 1, cdbMirrorCall);
}

/* ---- vekZoom and vekDecimate: xDst, xSrc, yDst, ySrc, interpolate ---- */

#define CDBGEOM_X_LINES {{"xU = %d\n", 0, CJ_ROW_ARG}, {"xL = %d\n", 1, CJ_ROW_ARG}}
// The numbers 2 and 3 are positions in the argument list, here yDst and ySrc. Both terms are
// logged even when just one is bad, since the fraction is what gets judged.
#define CDBGEOM_Y_LINES {{"yU = %d\n", 2, CJ_ROW_ARG}, {"yL = %d\n", 3, CJ_ROW_ARG}}

// The baseline that the rows disturb: 2/1 enlarges both axes. The decimation needs its own, 1/2,
// because each function wants the opposite side of 1.
static const double cdbgeomZoomValid[5] = {2, 1, 2, 1, VEK_INTER_CUBIC};
static const double cdbgeomDecimateValid[5] = {1, 2, 1, 2, VEK_INTER_CUBIC};

/* Cases 1 to 4: a negative term of either fraction. */
static const CjRow cdbgeomNegativeRows[4] = {
    {0, {}, 1, {{0, -1}}, 2, CDBGEOM_X_LINES},
    {0, {}, 1, {{2, -1}}, 2, CDBGEOM_Y_LINES},
    {0, {}, 1, {{1, -1}}, 2, CDBGEOM_X_LINES},
    {0, {}, 1, {{3, -1}}, 2, CDBGEOM_Y_LINES},
};

/* Cases 5 and 6: the zoom gets 2/3, the decimation 2/1. */
static const CjRow cdbgeomZoomSideRows[2] = {
    {0, {}, 2, {{0, 2}, {1, 3}}, 2, CDBGEOM_X_LINES},
    {0, {}, 2, {{2, 2}, {3, 3}}, 2, CDBGEOM_Y_LINES},
};
// One axis is wrong at a time: the first row makes x 2/1 while y stays at 1/2, the second the
// reverse, so each axis needs a check of its own to be refused.
static const CjRow cdbgeomDecimateSideRows[2] = {
    {0, {}, 2, {{0, 2}, {1, 1}}, 2, CDBGEOM_X_LINES},
    {0, {}, 2, {{2, 2}, {3, 1}}, 2, CDBGEOM_Y_LINES},
};

/* Cases 7 to 9: the interpolation, the depth, the data order. */
static const CjRow cdbgeomTailRows[3] = {
    {0, {}, 1, {{4, -1}}, 1, {{"interpolate       = %d\n", 4, CJ_ROW_ARG}}},
    {1, {{1, CJ_DEPTH, VEK_DEPTH_8S}}, 0, {}, 2, {CJ_ROW_DEPTH_PAIR}},
    {2, {{1, CJ_DEPTH, VEK_DEPTH_8U}, {1, CJ_DATAORDER, VEK_DATA_ORDER_PIXEL}}, 0, {},
     2, {CJ_ROW_ORDER_PAIR}},
};

static void cdbZoomCall(CjBadArgsRun* r, const double* a)
{
    vekZoom(r->img[0], r->img[1], (int)a[0], (int)a[1], (int)a[2], (int)a[3], (int)a[4]);
}

// Takes the arguments in the same order as cdbZoomCall, which is what lets both functions share
// the negative and tail rows.
static void cdbDecimateCall(CjBadArgsRun* r, const double* a)
{
    vekDecimate(r->img[0], r->img[1], (int)a[0], (int)a[1], (int)a[2], (int)a[3], (int)a[4]);
}

// Cases 1 to 9 for either function; the side rows, the baseline and the adapter are what differ.
// The tail rows must run last, because they leave the destination in pixel order and a row added
// after them would start from a mismatched pair.
static void cdbgeomScaleCases(CjBadArgsRun* r, const CjRow* sideRows, const double* valid,
                              CjRowCall call)
{
    cjRunRows(r, cdbgeomNegativeRows, 4, valid, 5, call);
    cjRunRows(r, sideRows, 2, valid, 5, call);
    cjRunRows(r, cdbgeomTailRows, 3, valid, 5, call);
}

static void cdbZoomCases(CjBadArgsRun* r)
{
    cdbgeomScaleCases(r, cdbgeomZoomSideRows, cdbgeomZoomValid, cdbZoomCall);
}

static void cdbDecimateCases(CjBadArgsRun* r)
{
    cdbgeomScaleCases(r, cdbgeomDecimateSideRows, cdbgeomDecimateValid, cdbDecimateCall);
}

/* ---- vekDecimateBlur: xDst, xSrc, yDst, ySrc, interpolate, xMaskSize,
   yMaskSize ---- */

#define CDBGEOM_BX_LINES {{"xDst = %d\n", 0, CJ_ROW_ARG}, {"xSrc = %d\n", 1, CJ_ROW_ARG}}
#define CDBGEOM_BY_LINES {{"yDst = %d\n", 2, CJ_ROW_ARG}, {"ySrc = %d\n", 3, CJ_ROW_ARG}}
// Positions 5 and 6 exist just in the seven-argument list of the blur, so these lines do not fit
// the zoom or decimation rows.
#define CDBGEOM_MASK_LINES {{"xMS = %d\n", 5, CJ_ROW_ARG}, {"yMS = %d\n", 6, CJ_ROW_ARG}}

// Halves both axes with a 3 x 3 mask; each of the first nine rows below spoils one fraction, the
// interpolation or one mask side.
static const double cdbgeomBlurValid[7] = {1, 2, 1, 2, VEK_INTER_CUBIC, 3, 3};

// The nine argument rows come first, while the two headers still agree. The last three each change
// the destination: the order row first puts the depth back to 8u, and the alpha row first puts the
// order back to plane, so each pair disagrees in one field. A new header row must likewise undo
// the one before it.
static const CjRow cdbgeomBlurRows[12] = {
    {0, {}, 1, {{0, -1}}, 2, CDBGEOM_BX_LINES},
    {0, {}, 1, {{2, -1}}, 2, CDBGEOM_BY_LINES},
    {0, {}, 1, {{1, -1}}, 2, CDBGEOM_BX_LINES},
    {0, {}, 1, {{3, -1}}, 2, CDBGEOM_BY_LINES},
    {0, {}, 2, {{0, 2}, {1, 1}}, 2, CDBGEOM_BX_LINES},
    {0, {}, 2, {{2, 2}, {3, 1}}, 2, CDBGEOM_BY_LINES},
    {0, {}, 1, {{4, -1}}, 1, {{"interpolate       = %d\n", 4, CJ_ROW_ARG}}},
    {0, {}, 1, {{5, -1}}, 2, CDBGEOM_MASK_LINES},
    {0, {}, 1, {{6, -1}}, 2, CDBGEOM_MASK_LINES},
    {1, {{1, CJ_DEPTH, VEK_DEPTH_8S}}, 0, {}, 2, {CJ_ROW_DEPTH_PAIR}},
    {2, {{1, CJ_DEPTH, VEK_DEPTH_8U}, {1, CJ_DATAORDER, VEK_DATA_ORDER_PIXEL}}, 0, {},
     2, {CJ_ROW_ORDER_PAIR}},
    {2, {{1, CJ_DATAORDER, VEK_DATA_ORDER_PLANE}, {1, CJ_ALPHACHANNEL, 1}}, 0, {},
     2, {{"srcImage->alphaChannel = %d\n", 0, CJ_ALPHACHANNEL},
         {"dstImage->alphaChannel = %d\n", 1, CJ_ALPHACHANNEL}}},
};

static void cdbDecimateBlurCall(CjBadArgsRun* r, const double* a)
{
    vekDecimateBlur(r->img[0], r->img[1], (int)a[0], (int)a[1], (int)a[2], (int)a[3], (int)a[4],
                    (int)a[5], (int)a[6]);
}

static void cdbDecimateBlurCases(CjBadArgsRun* r)
{
    // The blur has a table of its own because it logs other labels and tests the masks before the
    // headers.
    cjRunRows(r, cdbgeomBlurRows, 12, cdbgeomBlurValid, 7, cdbDecimateBlurCall);
}

/* ---- The four tests ---- */

TST_BODY_LINE(cdbMirror);
static int cdbMirror(void)
{
    // Being static, the definition stays valid after the body returns. It also carries the body's
    // own address, so name, function and cases must be changed together.
    static const CjBadArgsDef def = {
        cdbgeomNames[0], "cdbMirror", cdbMirror, __FILE__, cdbMirrorLine, CDBGEOM_IMAGES,
        NULL, NULL, 0, CJ_TEXT_TEST, 0, cdbMirrorCases};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cdbZoom);
static int cdbZoom(void)
{
    static const CjBadArgsDef def = {
        cdbgeomNames[1], "cdbZoom", cdbZoom, __FILE__, cdbZoomLine, CDBGEOM_IMAGES,
        NULL, NULL, 0, CJ_TEXT_LOWER, 0, cdbZoomCases};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cdbDecimate);
static int cdbDecimate(void)
{
    static const CjBadArgsDef def = {
        cdbgeomNames[2], "cdbDecimate", cdbDecimate, __FILE__, cdbDecimateLine, CDBGEOM_IMAGES,
        NULL, NULL, 0, CJ_TEXT_LOWER, 0, cdbDecimateCases};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cdbDecimateBlur);
static int cdbDecimateBlur(void)
{
    static const CjBadArgsDef def = {
        cdbgeomNames[3], "cdbDecimateBlur", cdbDecimateBlur, __FILE__, cdbDecimateBlurLine,
        CDBGEOM_IMAGES, NULL, NULL, 0, CJ_TEXT_LOWER, 0, cdbDecimateBlurCases};
    return cjBadArgsTest(&def);
}

void tstRegCdbgeom(void)
{
    // The bodies are called directly here; each describes itself to cjBadArgsTest through its
    // definition.
    cdbMirror();
    cdbZoom();
    cdbDecimate();
    cdbDecimateBlur();
}
