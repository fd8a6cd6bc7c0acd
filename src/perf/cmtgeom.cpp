/*
 * cmtgeom.cpp - timing of the geometric transforms: thirteen tests (warps,
 * shear, rotation, resize, zoom, decimation, mirror, remap), each timed on
 * every layout of its data set once per parameter set. Source and
 * destination have the layout's size; rotations turn about the image
 * centre, and the warps map onto one fixed slanted quadrangle.
 */
#include "cm_perf.h"
#include "cm_misc.h"
#include "cm_print.h"
#include "cm_tile.h"
#include "tst.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

// Times the geometric transforms through one table of callbacks shared by all the tests, with the
// function's name choosing the path in each callback. geomReadParms fills parallel lists for that
// name and returns the number of cases; geomCreateCase builds the images and copies entry i of
// each list into the current-case statics. The ctg wrappers take no arguments and read those
// statics, so a case must be created before its call is timed. geomPrintCase needs the images too
// and has to run before geomFreeCase, while geomFreeParms ends the test by dropping the lists.
extern const tvekPerfModule cmtgeomModule;

TST_BODY_LINE(geomPerfTest);
/* Performance Test for VEK Geometric Transform Functions
   Times the named transform on every layout and parameter set. */
static int geomPerfTest(intptr_t name)
{
    return tvekPerfBody(&cmtgeomModule, (const char*)name);
}

static VekImage* geomSrc = NULL;
static VekImage* geomDst = NULL;
static VekImage* geomXMap = NULL;
static VekImage* geomYMap = NULL;

/* The lists of the test; NULL when the test does not read them. */
static int* geomInterps = NULL;
static int* geomAxes = NULL;
static int* geomXNum = NULL;
static int* geomXDen = NULL;
static int* geomYNum = NULL;
static int* geomYDen = NULL;
static int* geomMaskW = NULL;
static int* geomMaskH = NULL;
static int* geomWarpFlags = NULL;
static double* geomAngles = NULL;

/* The current case. */
static int geomInterp = VEK_INTER_NN;
static int geomAxis = -1;
// Starts as 1/1 on both axes because geomPrintCase divides by the two denominators for every test,
// also for those that read no fractions.
static int geomFrac[4] = {1, 1, 1, 1};  /* x numerator, x denominator, y ... */
static int geomMask[2] = {3, 3};
static int geomWarpFlag = 0;
static double geomAngle = 0.0;
static double geomShift[2] = {0.0, 0.0};
static double geomShear[2] = {0.01, -0.01};
// Filled for the vekWarp functions only. The two Q functions take the quadrangle itself, the other
// three the coefficients that geomCreateCase derives from it.
static double geomQuad[4][2];
static double geomAffine[2][3];
static double geomBilinear[2][4];
static double geomPerspective[3][3];

static void ctgWarpAffine(void) { vekWarpAffine(geomSrc, geomDst, geomAffine, geomInterp); }
static void ctgShear(void)
{
    vekShear(geomSrc, geomDst, geomShear[0], geomShear[1], geomShift[0], geomShift[1],
             geomInterp);
}
static void ctgRotate(void)
{
    vekRotate(geomSrc, geomDst, geomAngle, geomShift[0], geomShift[1], geomInterp);
}
static void ctgWarpBilinear(void)
{
    vekWarpBilinear(geomSrc, geomDst, geomBilinear, geomWarpFlag, geomInterp);
}
static void ctgWarpBilinearQ(void)
{
    vekWarpBilinearQ(geomSrc, geomDst, geomQuad, geomWarpFlag, geomInterp);
}
static void ctgWarpPerspective(void)
{
    vekWarpPerspective(geomSrc, geomDst, geomPerspective, geomWarpFlag, geomInterp);
}
static void ctgWarpPerspectiveQ(void)
{
    vekWarpPerspectiveQ(geomSrc, geomDst, geomQuad, geomWarpFlag, geomInterp);
}
static void ctgResize(void)
{
    vekResize(geomSrc, geomDst, geomFrac[0], geomFrac[1], geomFrac[2], geomFrac[3], geomInterp);
}
static void ctgZoom(void)
{
    vekZoom(geomSrc, geomDst, geomFrac[0], geomFrac[1], geomFrac[2], geomFrac[3], geomInterp);
}
static void ctgDecimate(void)
{
    vekDecimate(geomSrc, geomDst, geomFrac[0], geomFrac[1], geomFrac[2], geomFrac[3],
                geomInterp);
}
static void ctgDecimateBlur(void)
{
    vekDecimateBlur(geomSrc, geomDst, geomFrac[0], geomFrac[1], geomFrac[2], geomFrac[3],
                    geomInterp, geomMask[0], geomMask[1]);
}
static void ctgMirror(void) { vekMirror(geomSrc, geomDst, geomAxis); }
static void ctgRemap(void) { vekRemap(geomSrc, geomXMap, geomYMap, geomDst, geomInterp); }

// A transform added here also needs a row in geomDefaults, since geomReadParms gives up on a name
// it does not find there.
static const tvekPerfCall geomCalls[] = {
    TVEK_PERF_CALL(vekWarpAffine, ctgWarpAffine),
    TVEK_PERF_CALL(vekShear, ctgShear),
    TVEK_PERF_CALL(vekRotate, ctgRotate),
    TVEK_PERF_CALL(vekWarpBilinear, ctgWarpBilinear),
    TVEK_PERF_CALL(vekWarpBilinearQ, ctgWarpBilinearQ),
    TVEK_PERF_CALL(vekWarpPerspective, ctgWarpPerspective),
    TVEK_PERF_CALL(vekWarpPerspectiveQ, ctgWarpPerspectiveQ),
    TVEK_PERF_CALL(vekResize, ctgResize),
    TVEK_PERF_CALL(vekZoom, ctgZoom),
    TVEK_PERF_CALL(vekDecimate, ctgDecimate),
    TVEK_PERF_CALL(vekDecimateBlur, ctgDecimateBlur),
    TVEK_PERF_CALL(vekMirror, ctgMirror),
    TVEK_PERF_CALL(vekRemap, ctgRemap),
};

/* Per function: the "interpolate" default and the default of its further
   list (fractions, angles or warp directions; NULL: none). */
static const struct {
    const char* name;
    // NULL marks the function without interpolation, vekMirror; geomReadParms then reads the
    // further list as flip axes.
    const char* interps;
    const char* more;
} geomDefaults[] = {
    {"vekWarpAffine", "nn, linear, cubic", NULL},
    {"vekShear", "nn, linear, cubic", NULL},
    {"vekRotate", "nn, nn, nn, linear, cubic,", "180,90, 0.01, 0.01, 0.01,"},
    {"vekWarpBilinear", "nn, nn, linear, linear, cubic, cubic,",
     "r_to_q, q_to_r, r_to_q, q_to_r,r_to_q, q_to_r,"},
    {"vekWarpBilinearQ", "nn, nn, linear, linear, cubic, cubic,",
     "r_to_q, q_to_r, r_to_q, q_to_r,r_to_q, q_to_r,"},
    {"vekWarpPerspective", "nn, nn, linear, linear, cubic, cubic,",
     "r_to_q, q_to_r, r_to_q, q_to_r,r_to_q, q_to_r,"},
    {"vekWarpPerspectiveQ", "nn, nn, linear, linear, cubic, cubic,",
     "r_to_q, q_to_r, r_to_q, q_to_r,r_to_q, q_to_r,"},
    {"vekResize", "nn,nn, linear,linear,cubic,cubic, super,super,",
     "7/3,3/7, 7/3,3/7,7/3,3/7, 3/7,1/10,"},
    {"vekZoom", "nn, linear, cubic,", "7/3, 7/3, 7/3,"},
    {"vekDecimate", "nn,linear,cubic,super,super,", "3/7, 3/7, 3/7, 3/7, 1/10,"},
    {"vekDecimateBlur", "nn,nn,linear,linear,cubic,cubic", "3/7, 3/7, 3/7, 3/7, 3/7, 3/7, "},
    {"vekMirror", NULL, "vertical, horizontal"},
    {"vekRemap", "nn, linear, cubic", NULL},
};

static const tvekPerfWord geomInterpWords[] = {
    {"nn", VEK_INTER_NN}, {"linear", VEK_INTER_LINEAR}, {"cubic", VEK_INTER_CUBIC},
    {"super", VEK_INTER_SUPER_SAMPLING}};
static const tvekPerfWords geomInterpList = {geomInterpWords, 4, VEK_INTER_NN};
static const tvekPerfWord geomAxisWords[] = {{"horizontal", 0}, {"vertical", 1}};
// The last field is the value of a word not in the table, so anything but horizontal or vertical
// gives axis -1.
static const tvekPerfWords geomAxisList = {geomAxisWords, 2, -1};
static const tvekPerfWord geomWarpWords[] = {{"r_to_q", 0}};
// Only r_to_q is listed; q_to_r, like every other word, falls to the last field and gives 1.
static const tvekPerfWords geomWarpList = {geomWarpWords, 1, 1};

static int geomMin(int a, int b) { return a < b ? a : b; }

static int geomIsZoom(const char* name)
{
    // "Decimate" also matches vekDecimateBlur, so callers that treat the blur differently must
    // test for its full name first.
    return strstr(name, "Resize") || strstr(name, "Decimate") || strstr(name, "Zoom");
}

/* What a typed list of pairs holds for the function named: its fractions
   (xDst/xSrc, the same for y), or the blur's mask sizes. */
typedef struct {
    const char* name;
    // Nonzero for mask sizes, where the fraction rules below do not apply; 0 for fractions.
    int mask;
} geomPairs;

/* The pairs libvek takes: fraction terms of 1 or more, a zoom's fraction
   1 or more, a decimation's 1 or less; mask sides of 0 (taken as 1) or
   more, within the cells its blur takes. A lone number is no pair. */
static int geomCheckPairs(const char* text, const void* context, char* item, int itemSize,
                          char* reason, int reasonSize)
{
    const geomPairs* pairs = (const geomPairs*)context;
    const char* form = pairs->mask ? "a mask size is written WxH, such as 3x3"
                                   : "a fraction is written N/D, such as 7/3";
    // Pairs are parsed from a flat run of tokens, so an odd count means that a pair is incomplete.
    // It is refused before parsing, and the whole text is given as the item because the faulty
    // pair is not known.
    if (tvekCountTokens(text ? text : "", TVEK_LIST_DELIMITERS) % 2) {
        snprintf(item, (size_t)itemSize, "%s", text);
        snprintf(reason, (size_t)reasonSize, "%s", form);
        return 0;
    }
    int *a = NULL, *b = NULL;
    int n = tvekParseIntPairs(text ? text : "", &a, &b);
    const int zoom = strcmp(pairs->name, "vekZoom") == 0;
    const int decimate = strstr(pairs->name, "Decimate") != NULL;
    const char* rule = NULL;
    // Stops at the first broken rule, so item still holds the pair that broke it. An empty list
    // passes here and is left to the caller's tvekChosen.
    for (int i = 0; i < n && !rule; i++) {
        snprintf(item, (size_t)itemSize, "%d%s%d", a[i], pairs->mask ? "x" : "/", b[i]);
        if (pairs->mask) {
            // A side of 0 counts as 1, so 0x5 has 5 cells. The product is taken in 64 bits because
            // two int sides can exceed 32: 11585x11585 is 134212225 cells and passes, 11586x11586
            // is 134235396 and does not. The sign is tested before the cell limit, since -3x-3
            // would otherwise look like 9 valid cells.
            int64_t cells = (int64_t)(a[i] ? a[i] : 1) * (b[i] ? b[i] : 1);
            if (a[i] < 0 || b[i] < 0)
                rule = "a mask side is 0 or more";
            else if (cells > INT32_MAX / 16)
                rule = "libvek blurs with at most INT_MAX / 16 = 134217727 cells";
        } else if (a[i] < 1 || b[i] < 1) {
            rule = "a fraction's terms are 1 or more";
        } else if (zoom && a[i] < b[i]) {
            // 1/1 is accepted for a zoom and for a decimation alike; vekResize is held to neither
            // bound and may grow or shrink.
            rule = "a zoom's fraction is 1 or more";
        } else if (decimate && a[i] > b[i]) {
            rule = "a decimation's fraction is 1 or less";
        }
    }
    if (rule) snprintf(reason, (size_t)reasonSize, "%s", rule);
    tvekFreeIntPairs(a, b);
    return rule == NULL;
}

/* A list of pairs read as key and bounded by geomCheckPairs. */
static int geomReadPairs(char* text, int size, const char* key, const char* def,
                         const geomPairs* pairs)
{
    // geomCheckPairs receives pairs as its context, which tells it the function's name and whether
    // the text holds masks or fractions.
    return tstReadBoundText(text, size, key, def, "", tvekReadText, geomCheckPairs, pairs);
}

static int geomReadParms(const char* name, tvekTimingDataSet* ds)
{
    int k = 0;
    while (strcmp(geomDefaults[k].name, name) != 0) {
        // The bound is checked right after the increment, so the strcmp of the loop never reads
        // past the last row. An unknown name ends the test with no cases.
        if (++k == (int)(sizeof geomDefaults / sizeof geomDefaults[0])) return 0;
    }
    const char* depths = strstr(name, "Mirror") ? "1u,8u,16u,32s"
                         : geomIsZoom(name)     ? "1u,8u,16u,32f"
                                                : "1u,8u,16u";
    if (!tvekReadDataSet(ds, depths, "3", "pixel,plane", "8", "64x64,256x256", "no,yes", "no",
                         "no,64x64"))
        return 0;
    char text[1024];
    const int size = (int)sizeof text - 1;
    // Only vekMirror comes this way, and its number of axes is its number of cases.
    if (!geomDefaults[k].interps) {
        if (!tvekReadText(text, size, "flipAxes", geomDefaults[k].more, "")) return 0;
        int axes = tvekParseWordList(text, &geomAxes, &geomAxisList);
        return tvekChosen(axes, "flipAxes") ? axes : 0;
    }
    if (!tvekReadText(text, size, "interpolate", geomDefaults[k].interps, "")) return 0;
    // Entry i of every list belongs to case i, so n shrinks to the shortest list read. The
    // vekRotate defaults pair five methods with five angles: 180 and 90 with nn, then 0.01 with
    // nn, linear and cubic. Three typed angles would leave three cases.
    int n = tvekParseWordList(text, &geomInterps, &geomInterpList);
    if (!tvekChosen(n, "interpolate")) return 0;
    if (geomIsZoom(name)) {
        const geomPairs fractions = {name, 0}, masks = {name, 1};
        if (!geomReadPairs(text, size, "fraction", geomDefaults[k].more, &fractions)) return 0;
        int pairs = tvekParseIntPairs(text, &geomXNum, &geomXDen);
        // The same text is parsed twice, so both axes get equal fractions, but in arrays of their
        // own that geomFreeParms releases separately.
        tvekParseIntPairs(text, &geomYNum, &geomYDen);
        if (!tvekChosen(pairs, "fraction")) return 0;
        n = geomMin(n, pairs);
        // The masks are read into the same buffer, which is possible only because the fractions
        // have been parsed out of it by now.
        if (strcmp(name, "vekDecimateBlur") == 0) {
            if (!geomReadPairs(text, size, "maskSize", "3x3, 5x5, 3x3, 5x5, 3x3, 5x5, ", &masks))
                return 0;
            pairs = tvekParseIntPairs(text, &geomMaskW, &geomMaskH);
            if (!tvekChosen(pairs, "maskSize")) return 0;
            n = geomMin(n, pairs);
        }
    } else if (strcmp(name, "vekRotate") == 0) {
        if (!tvekReadText(text, size, "angle", geomDefaults[k].more, "")) return 0;
        int angles = tvekParseDoubleList(text, &geomAngles);
        if (!tvekChosen(angles, "angle")) return 0;
        n = geomMin(n, angles);
    } else if (geomDefaults[k].more) {
        if (!tvekReadText(text, size, "warpFlag", geomDefaults[k].more, "")) return 0;
        int flags = tvekParseWordList(text, &geomWarpFlags, &geomWarpList);
        if (!tvekChosen(flags, "warpFlag")) return 0;
        n = geomMin(n, flags);
    }
    return n;
}

static void geomFreeCase(void)
{
    tvekDeleteImage(geomSrc);
    tvekDeleteImage(geomDst);
    tvekDeleteImage(geomXMap);
    tvekDeleteImage(geomYMap);
    geomSrc = geomDst = geomXMap = geomYMap = NULL;
}

/* The maps of the remap: at (x, y) of the destination's whole size, x
   and y mapped through (x / w) squared onto the source's whole size. */
static int geomCreateMaps(const tvekTimingDataSet* ds)
{
    tvekTimingDataSet map;
    tvekDataSetCopy(ds, &map);
    // Each map holds one float per destination pixel. Tile sizes and mask are cleared so that the
    // maps span the whole image even when the layout is tiled or masked.
    map.depth = VEK_DEPTH_32F;
    tvekSetChannelSet(&map, -1, 1);
    map.tileWidth = map.tileHeight = 0;
    map.mask = 0;
    geomXMap = tvekCreateTimingImage(&map);
    geomYMap = tvekCreateTimingImage(&map);
    if (!geomXMap || !geomYMap) return 0;
    double w = geomDst->width, h = geomDst->height;
    for (int y = 0; y < geomDst->height; y++) {
        // Squaring gathers the samples near the origin: with both widths 64, x = 32 reads from 0.5
        // * 0.5 * 64 = 16 and x = 63 from about 62.02. As x / w stays below 1, the coordinates
        // stay below the source's size. fy depends on the row alone and is computed once per row.
        float fy = (float)(y / h * (y / h) * geomSrc->height);
        for (int x = 0; x < geomDst->width; x++) {
            float fx = (float)(x / w * (x / w) * geomSrc->width);
            vekPutPixel(geomXMap, x, y, &fx);
            vekPutPixel(geomYMap, x, y, &fy);
        }
    }
    return 1;
}

static int geomCreateCase(const char* name, tvekTimingDataSet* ds, int i)
{
    geomSrc = tvekCreateTimingImage(ds);
    geomDst = tvekCreateTimingImage(ds);
    if (!geomSrc || !geomDst) return 0;
    // The maps take their sizes from geomSrc and geomDst, so both images must exist first.
    if (strcmp(name, "vekRemap") == 0 && !geomCreateMaps(ds)) return 0;
    if (geomInterps) {
        geomInterp = geomInterps[i];
        // Linear and cubic are not timed on 1-bit images; the case is reported as not created. The
        // images made above remain in the statics for geomFreeCase.
        if (geomDst->depth == VEK_DEPTH_1U
            && (geomInterp == VEK_INTER_LINEAR || geomInterp == VEK_INTER_CUBIC))
            return 0;
    }
    if (geomAxes) geomAxis = geomAxes[i];
    // A list that is NULL was not read for this test, and its value stays as it was. Where a list
    // exists, i is within it, because geomReadParms returned the shortest length.
    if (geomXNum) {
        geomFrac[0] = geomXNum[i];
        geomFrac[1] = geomXDen[i];
        geomFrac[2] = geomYNum[i];
        geomFrac[3] = geomYDen[i];
    }
    if (geomMaskW) {
        geomMask[0] = geomMaskW[i];
        geomMask[1] = geomMaskH[i];
    }
    if (geomWarpFlags) geomWarpFlag = geomWarpFlags[i];
    if (geomAngles) geomAngle = geomAngles[i];

    /* The library adds the centre's shifts to those it is given. */
    geomShift[0] = geomShift[1] = 0.0;
    // Needs geomAngle of this case, so it follows the list copies. The centre is halved in
    // integers: a width of 65 turns about 32. Other tests keep zero shifts, which vekShear passes
    // on.
    if (strcmp(name, "vekRotate") == 0)
        vekGetRotateShift((double)(geomSrc->width / 2), (double)(geomSrc->height / 2), geomAngle,
                          &geomShift[0], &geomShift[1]);
    geomShear[0] = 0.01;
    geomShear[1] = -0.01;
    if (strncmp(name, "vekWarp", 7) == 0) {
        double w = geomSrc->width, h = geomSrc->height;
        // For 64x64 the corners are (0,0), (63,0), (64,64) and (1,64). Top and bottom edges are
        // both 63 long and parallel, so the shape is a parallelogram, which an affine transform
        // can also produce from a rectangle.
        const double quad[4][2] = {{0.0, 0.0}, {w - 1.0, 0.0}, {w, h}, {1.0, h}};
        memcpy(geomQuad, quad, sizeof geomQuad);
        // The names are compared in full, so the Q functions match none of these branches and no
        // coefficients are computed for them.
        if (strcmp(name, "vekWarpAffine") == 0)
            vekGetAffineTransform(geomSrc, geomAffine, geomQuad);
        else if (strcmp(name, "vekWarpBilinear") == 0)
            vekGetBilinearTransform(geomSrc, geomBilinear, geomQuad);
        else if (strcmp(name, "vekWarpPerspective") == 0)
            vekGetPerspectiveTransform(geomSrc, geomPerspective, geomQuad);
    }
    return 1;
}

static const char* geomCaption(const char* name)
{
    if (strcmp(name, "vekMirror") == 0) return "flipAxes";
    if (strcmp(name, "vekRotate") == 0) return "angle interpolate";
    // Must precede the geomIsZoom test, which is true for vekDecimateBlur as well and would lose
    // the mask from the caption.
    if (strcmp(name, "vekDecimateBlur") == 0) return "fracts mask interpolate";
    if (geomIsZoom(name)) return "fractions interpolate";
    if (strcmp(name, "vekShear") == 0 || strcmp(name, "vekRemap") == 0
        || strcmp(name, "vekWarpAffine") == 0)
        return "interpolate";
    return "warpFlag interpolate";
}

static void geomPrintCase(int index, const perfResult* result, const char* name)
{
    if (index < 0) {
        tvekTimingTableHead(geomCaption(name), "px*ch", NULL);
        return;
    }
    tvekSetDataSet(index + 1);
    /* A shrinking resize or decimation counts the pixels it writes. */
    double fx = (double)geomFrac[0] / geomFrac[1], fy = (double)geomFrac[2] / geomFrac[3];
    // The full comparison leaves out vekDecimateBlur and vekZoom, which pass 0 for both factors,
    // as supersampled decimation does. The factors travel as addresses of fx and fy cast to
    // integers, so both must stay alive during the call; 3/7 is passed as about 0.43.
    int scaled = strcmp(name, "vekResize") == 0
                 || (strcmp(name, "vekDecimate") == 0 && geomInterp != VEK_INTER_SUPER_SAMPLING);
    double units = tvekWorkUnits(name, "px*ch", geomDst, scaled ? (intptr_t)&fx : 0,
                                 scaled ? (intptr_t)&fy : 0);

    const char* caption = geomCaption(name);
    const char* interp = tvekTextInterpolation(geomInterp);
    const char* text;
    const char* parm1 = interp;
    const char* parm2 = "";
    const char* parm3 = "";
    if (strcmp(name, "vekMirror") == 0) {
        // The mirror has no interpolation, so the axis replaces it as the first CSV parameter.
        text = parm1 = tvekTextMirrorAxis(geomAxis);
    } else if (strcmp(name, "vekDecimateBlur") == 0) {
        text = tvekTextZoomFactorsSize(geomInterp, geomFrac[0], geomFrac[1], geomFrac[2],
                                       geomFrac[3], geomMask[0], geomMask[1]);
        parm2 = tvekTextFraction(geomFrac[0], geomFrac[1]);
        parm3 = tvekTextSize(geomMask[0], geomMask[1]);
    } else if (geomIsZoom(name)) {
        text = tvekTextZoomFactors(geomInterp, geomFrac[0], geomFrac[1], geomFrac[2],
                                   geomFrac[3]);
        parm2 = tvekTextFraction(geomFrac[0], geomFrac[1]);
    } else if (strcmp(name, "vekRotate") == 0) {
        text = tvekTextAngleInterp(geomAngle, geomInterp);
        parm2 = tvekTextReal3g(geomAngle);
    } else if (strcmp(caption, "interpolate") == 0) {
        // Covers vekShear, vekRemap and vekWarpAffine, whose cases differ in the interpolation
        // alone.
        text = interp;
    } else {
        text = tvekTextWarpInterp(geomWarpFlag, geomInterp);
        parm2 = tvekTextWarpFlag(geomWarpFlag);
    }
    tvekTimingTableLine(result, name, geomDst, text, units, 0);
    // A case without a result appears in the table only.
    if (result)
        tvekTimingCsvRow(result, name, geomDst, units, "px*ch", parm1, parm2, parm3, NULL, NULL);
}

static void geomFreeParms(tvekTimingDataSet* ds)
{
    tvekFreeDataSet(ds);
    tvekFreeParsedList(geomInterps);
    tvekFreeParsedList(geomAxes);
    tvekFreeParsedList(geomWarpFlags);
    tvekFreeIntPairs(geomXNum, geomXDen);
    tvekFreeIntPairs(geomYNum, geomYDen);
    tvekFreeIntPairs(geomMaskW, geomMaskH);
    tvekFreeDoubleList(geomAngles);
    // geomCreateCase tells by NULL which lists the current test has read. A pointer left here
    // would make the next test index freed memory.
    geomInterps = geomAxes = geomWarpFlags = NULL;
    geomXNum = geomXDen = geomYNum = geomYDen = geomMaskW = geomMaskH = NULL;
    geomAngles = NULL;
    // Restores the starting values, so that a test which reads no such list does not inherit the
    // last case of the one before.
    geomInterp = VEK_INTER_NN;
    geomAxis = -1;
    geomWarpFlag = 0;
    geomAngle = 0.0;
}

// This record and geomPerfTest refer to each other, hence the declaration ahead of the function.
// In C++ a const object at file scope is local to its file unless declared extern. The fields are
// filled by position, so their order has to follow tvekPerfModule.
extern const tvekPerfModule cmtgeomModule = {
    "Performance Test for VEK Geometric Transform Functions",
    __FILE__,
    geomPerfTestLine,
    geomPerfTest,
    geomCalls,
    (int)(sizeof geomCalls / sizeof geomCalls[0]),
    geomReadParms,
    geomCreateCase,
    geomFreeCase,
    geomPrintCase,
    geomFreeParms,
    NULL,
};

void tstRegCmtgeom(void)
{
    tvekPerfRegister(&cmtgeomModule);
}
