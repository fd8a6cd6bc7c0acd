/*
 * cnazoom.cpp - vekZoom on tiled images: a zoom with a tiled source, a
 * tiled destination or both must give the image that the zoom between
 * plain images gives, over the whole destination (inside its ROI and
 * outside it): exactly under nearest neighbour, within 1 under linear and
 * within 2 under cubic interpolation.  The destination is as large as the
 * source, so an enlarged output is cut to it.
 *
 * Parameters that are asked again while below their bound give up when
 * the refused value comes from a source that would give it again (a -D
 * definition, the parameters file, the batch string), as if "!e" had been
 * typed; the body then returns TST_UNDEF.  The zoom's numerators xu and
 * yu are at least its denominators xl and yl (the library zooms by 1 or
 * more); their default is 5, or the denominator typed when it is larger.
 * The ROI body's offsets are refused at or past the largest image side the
 * walk visits, where no ROI would fit and nothing would be compared.
 * A tile side that the tile store refuses (not a multiple of 8) ends the
 * test with TST_FAIL and names the tile size.
 */
#include "tst.h"
#include "tstreg.h"
#include "cnakit.h"
#include "cm_tile.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>

#define CNA_ERR (TW_RUN | TW_RERUN | TW_DEBUG | TW_CON | TW_LST)

static CnaState cna = {CNA_FORM_ZOOM, {NULL, NULL, NULL, NULL}, NULL, NULL, NULL, NULL, 0};
/* Kept for the whole run and never freed: the images are released with
   header and data only. */
static VekROI* srcROI;
static VekROI* dstROI;

#define srcImage (cna.image[0])
#define refImage (cna.image[1])
#define dstImage (cna.image[2])

static const int zoomDepths[3] = {VEK_DEPTH_1U, VEK_DEPTH_8U, VEK_DEPTH_16U};
static const int zoomInterps[3] = {VEK_INTER_NN, VEK_INTER_LINEAR, VEK_INTER_CUBIC};
/* The largest difference a tiled result may show, by interpolation pass. */
static const int zoomTolerance[3] = {0, 1, 2};

/* The parameters in reading order; the offsets are read by the ROI body only. */
enum {
    Z_WMIN, Z_WMAX, Z_WSTEP, Z_HMIN, Z_HMAX, Z_HSTEP, Z_NCHMIN, Z_NCHMAX,
    Z_WTILEMIN, Z_WTILEMAX, Z_POW_WTILE, Z_HTILEMIN, Z_HTILEMAX, Z_POW_HTILE,
    Z_XSRC, Z_YSRC, Z_XDST, Z_YDST, Z_XL, Z_XU, Z_YL, Z_YU, Z_PARAMS
};

typedef struct {
    const char* name;
    const char* def[2];     /* whole-image body, ROI body */
    const char* help;
    int bound;              /* asked again while below it; -1: below the named parameter,
                               which also stands for a default below it */
    int boundParam;
    int kind;               /* TST_REACH_*: what the value feeds */
} ZoomParam;

static const ZoomParam zoomParams[Z_PARAMS] = {
    {"&wmin", {"2", "12"}, " min width  (>=2)", 2, 0, TST_REACH_NONE},
    {"&wmax", {"32", "32"}, " max width  (>=2)", 2, 0, TST_REACH_WIDTH},
    {"&wstep", {"10", "10"}, "increment of width  (>=1)", 1, 0, TST_REACH_STEP},
    {"&hmin", {"2", "22"}, " min height  (>=2)", 2, 0, TST_REACH_NONE},
    {"&hmax", {"32", "32"}, " max height  (>=2)", 2, 0, TST_REACH_HEIGHT},
    {"&hstep", {"10", "10"}, "increment of height (>=1)", 1, 0, TST_REACH_STEP},
    {"&nchmin", {"1", "1"}, " min number of channels(>=1)", 1, 0, TST_REACH_NONE},
    {"&nchmax", {"3", "3"}, " max number of channels(>=1)", 1, 0, TST_REACH_CHANNELS},
    {"&wtilemin", {"8", "8"}, " min width of tile are multiples of 8 (>=8)", 8, 0, TST_REACH_NONE},
    {"&wtilemax", {"32", "32"}, " max width  of tile are multiples of 8 (>=8)", 8, 0, TST_REACH_NONE},
    {"&pow_wtile", {"1", "1"}, "power of increment for tile's width  (>=1)", 1, 0, TST_REACH_TILE},
    {"&htilemin", {"8", "8"}, " min height of tile are multiples of 8 (>=8)", 8, 0, TST_REACH_NONE},
    {"&htilemax", {"32", "32"}, " max height of tile are multiples of 8 (>=8)", 8, 0, TST_REACH_NONE},
    {"&pow_htile", {"1", "1"}, "power of increment for tile's height  (>=1)", 1, 0, TST_REACH_TILE},
    {"&xOffset_src", {NULL, "1"}, "the offset from the origin of the ROI(>=0)", 0, 0, TST_REACH_NONE},
    {"&yOffset_src", {NULL, "0"}, "the offset from the origin of the ROI(>=0)", 0, 0, TST_REACH_NONE},
    {"&xOffset_dst", {NULL, "0"}, "the offset from the origin of the ROI(>=0)", 0, 0, TST_REACH_NONE},
    {"&yOffset_dst", {NULL, "1"}, "the offset from the origin of the ROI(>=0)", 0, 0, TST_REACH_NONE},
    {"&xl", {"3", "3"}, "xl  ", 1, 0, TST_REACH_NONE},
    {"&xu", {"5", "5"}, "xu  (>xl)", -1, Z_XL, TST_REACH_NONE},
    {"&yl", {"3", "3"}, "yl  ", 1, 0, TST_REACH_NONE},
    {"&yu", {"5", "5"}, "yu  (>yl)", -1, Z_YL, TST_REACH_NONE},
};

/* The largest side the walk visits from min to max by step; 0 when it
   visits none. */
static int zoomLargestSide(int min, int max, int step)
{
    if (min > max) return 0;
    return (int)(min + ((int64_t)max - min) / step * step);
}

/* A ROI offset of the ROI body: the walk runs ROI sizes only where the ROI
   fits at the offsets, so one at or past the largest image side the walk
   visits (keys: the side's min, max and step) would leave the body nothing
   to compare. With no image at all, any offset of 0 or more is taken. */
static int zoomReadOffset(int* value, const ZoomParam* z, int largest, const char* keys)
{
    char rule[160];
    snprintf(rule, sizeof rule, "a ROI offset is 0 to %d: the largest image side of %s, %d,"
             " holds no ROI past it", largest - 1, keys, largest);
    return tstReadWithin(value, z->name, z->def[1], z->help, 0, largest > 0 ? largest - 1 : INT_MAX,
                         largest > 0 ? rule : "a ROI offset is 0 or more");
}

/* 1 when every parameter of the body was read, 0 when a read gave none. */
static int zoomReadParams(int* p, int roi)
{
    /* 1u, 8u and 16u images; the ROI body multiplies its tile sides */
    TstReach reach = {2, 0, 0, 0, 0, roi};
    for (int i = 0; i < Z_PARAMS; i++) {
        const ZoomParam* z = &zoomParams[i];
        if (!z->def[roi]) continue;
        if (i >= Z_XSRC && i <= Z_YDST) {
            const int across = i == Z_XSRC || i == Z_XDST;
            const int largest = across ? zoomLargestSide(p[Z_WMIN], p[Z_WMAX], p[Z_WSTEP])
                                       : zoomLargestSide(p[Z_HMIN], p[Z_HMAX], p[Z_HSTEP]);
            if (!zoomReadOffset(&p[i], z, largest,
                                across ? "wmin, wmax and wstep" : "hmin, hmax and hstep"))
                return 0;
            continue;
        }
        const int bound = z->bound >= 0 ? z->bound : p[z->boundParam];
        /* xu and yu at their default make a zoom by 5/3; a larger xl or yl
           typed makes it a zoom by 1 there, as the default cannot serve */
        char def[16];
        snprintf(def, sizeof def, "%s", z->def[roi]);
        if (z->bound < 0 && bound > atoi(def)) snprintf(def, sizeof def, "%d", bound);
        if (!tstReadReach(&p[i], z->name, def, z->help, bound, z->kind, &reach))
            return 0;
    }
    return 1;
}

enum { CASE_A, CASE_B, CASE_C };
static const char* const caseLines[3] = {"\n case src notiled, dst tiled ",
                                         "\n case src tiled, dst notiled ",
                                         "\n case src tiled, dst tiled "};

typedef struct {
    int depth, interp, pass, nch, w, h;
    int roi, rw, rh;
    int tws, ths, tw, th;
    const int* p;
} ZoomCase;

static int zoomFailure(const ZoomCase* k, int which)
{
    const int* p = k->p;
    tstWrite(CNA_ERR, "error ");
    tstWrite(CNA_ERR, "%sinterp_ind=%d", caseLines[which], k->interp);
    tstPause(NULL, "Press key to continue");
    if (!k->roi && which != CASE_C) cnaDumpChannels(&cna, srcImage, srcImage, k->depth, k->pass);
    cnaDumpChannels(&cna, refImage, dstImage, k->depth, k->pass);
    cnaFreeTestImages(&cna);
    tstWrite(CNA_ERR, "%s", caseLines[which]);
    tstWrite(CNA_ERR, "\n nChannels=%2d,width=%3d,height=%3d\n", k->nch, k->w, k->h);
    if (which != CASE_A)
        tstWrite(CNA_ERR, "\n widthtile_src=%3d,heighttile_src=%3d\n", k->tws, k->ths);
    if (which != CASE_B)
        tstWrite(CNA_ERR, "\n widthtile_dst=%3d,heighttile_dst=%3d\n", k->tw, k->th);
    tstWrite(CNA_ERR, " xu=%2d xl=%2d  yu=%2d yl=%2d\n", p[Z_XU], p[Z_XL], p[Z_YU], p[Z_YL]);
    if (k->roi)
        tstWrite(CNA_ERR, " hROI=%2d wROI=%2d", k->rh, k->rw);
    else
        tstWrite(CNA_ERR, which != CASE_C ? " dataOrder=%2d" : " dataorder=%2d\n",
                 cnaDataOrders[k->pass]);
    tstPause(NULL, "Press key to continue");
    return tstSetResult(TST_FAIL, "nChannels=%2d,width=%3d,height=%3d", k->nch, k->w, k->h);
}

/* Every element of refImage against dstImage at the same place, within the
   pass's tolerance (1u bits always equal); the whole image is compared
   before the outcome is looked at. */
static int zoomSame(const ZoomCase* k)
{
    if (!refImage || !dstImage || !refImage->imageData || !dstImage->imageData) return 0;
    const int tol = k->depth == VEK_DEPTH_1U ? 0 : zoomTolerance[k->interp];
    int same = 1;
    for (int c = 0; c < refImage->nChannels; c++)
        for (int y = 0; y < refImage->height; y++)
            for (int x = 0; x < refImage->width; x++) {
                int64_t d = cnaGetElem(refImage, k->depth, k->pass, c, y, x)
                            - cnaGetElem(dstImage, k->depth, k->pass, c, y, x);
                if (d > tol || d < -tol) same = 0;
            }
    return same;
}

static void zoomCall(const VekImage* src, VekImage* dst, const ZoomCase* k)
{
    vekZoom(src, dst, k->p[Z_XU], k->p[Z_XL], k->p[Z_YU], k->p[Z_YL], zoomInterps[k->interp]);
}

static void zoomOp(const VekImage* src, VekImage* dst, void* ctx)
{
    zoomCall(src, dst, (const ZoomCase*)ctx);
}

static int zoomSameCase(void* ctx) { return zoomSame((const ZoomCase*)ctx); }

static int zoomFail(void* ctx, int which) { return zoomFailure((const ZoomCase*)ctx, which); }

/* One size case: the plain reference, then cases A, B and C. */
static int zoomCase(ZoomCase* k)
{
    const int* p = k->p;
    const CnaTiledCase t = {&cna, k->depth, k->pass, k->nch, k->w, k->h, k->roi, srcROI, dstROI,
                            p[Z_WTILEMIN], p[Z_WTILEMAX], p[Z_POW_WTILE],
                            p[Z_HTILEMIN], p[Z_HTILEMAX], p[Z_POW_HTILE],
                            &k->tws, &k->ths, &k->tw, &k->th, zoomOp, zoomSameCase, zoomFail, k};
    return cnaRunTiledCase(&t);
}

/* One case of the walk, whole images or the ROIs just set. */
static int zoomWalkCase(void* ctx, int) { return zoomCase((ZoomCase*)ctx); }

static int zoomBody(int depth, int roi)
{
    int p[Z_PARAMS] = {0};
    if (!zoomReadParams(p, roi)) return TST_UNDEF;
    if (depth == VEK_DEPTH_1U) p[Z_NCHMAX] = 1;
    if (roi && !cnaMakeRois(&srcROI, &dstROI)) return cnaNoMemory(&cna, 0, 0, 0);
    cnaClearTestState(&cna);
    ZoomCase k = {depth, 0, 0, 0, 0, 0, roi, 0, 0, 0, 0, 0, 0, p};
    CnaWalk walk = {&k.pass, &k.nch, &k.w, &k.h, &k.rw, &k.rh,
                    p[Z_NCHMIN], p[Z_NCHMAX], p[Z_WMIN], p[Z_WMAX], p[Z_WSTEP],
                    p[Z_HMIN], p[Z_HMAX], p[Z_HSTEP], roi,
                    roi ? p[Z_XSRC] : 0, roi ? p[Z_YSRC] : 0,
                    roi ? p[Z_XDST] : 0, roi ? p[Z_YDST] : 0, 1, 16,
                    srcROI, dstROI, zoomWalkCase, &k};
    int r = TST_OK;
    for (k.interp = 0; k.interp < 3 && r == TST_OK; k.interp++) r = cnaWalkCases(&walk);
    return cnaEndBody(&cna, r);
}

/* vekZoom between plain and tiled images, whole images. */
TST_BODY_LINE(t_zoom_tile);
static int t_zoom_tile(intptr_t depth) { return zoomBody((int)depth, 0); }

/* vekZoom between plain and tiled images, source and destination ROIs of
   the same size at their own offsets. */
TST_BODY_LINE(t_zoom_tileRoi);
static int t_zoom_tileRoi(intptr_t depth) { return zoomBody((int)depth, 1); }

/* Texts of the records, which keep pointers to them. */
static char zoomTexts[6][40];

static const CnaRegs zoomRegs = {"vekZoom", "vekZoom ", NULL, zoomDepths, 3, __FILE__};

void tstRegCnazoom(void)
{
    cnaRegTileBodies(&zoomRegs, {t_zoom_tile, "t_zoom_tile", t_zoom_tileLine},
                     {t_zoom_tileRoi, "t_zoom_tileRoi", t_zoom_tileRoiLine}, zoomTexts);
}
