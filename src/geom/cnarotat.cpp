/*
 * cnarotat.cpp - vekRotate on tiled images: a rotation with a tiled source,
 * a tiled destination or both must give exactly the image that the rotation
 * between plain images gives, over the whole destination.
 *
 * The centre parameters are passed to the library as the shifts themselves,
 * so with the defaults the image turns about its top-left corner: only the
 * angles 0 and 360 keep pixels inside the destination, and the ROI body
 * (source ROI one column in, 90 degrees) writes nothing at all; the tests
 * then check that every way of tiling writes nothing too.
 *
 * Parameters that are asked again while below their bound give up when the
 * refused value comes from a source that would give it again, as if "!e"
 * had been typed; the body then returns TST_UNDEF.  An angle step below 1
 * would never end the angle loop, so it is asked again like the other
 * bounded values.  A tile side that the tile store refuses (not a multiple
 * of 8) ends the test with TST_FAIL and names the tile size.
 */
#include "tst.h"
#include "tstreg.h"
#include "cnakit.h"
#include "cm_tile.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>

#define CNA_ERR (TW_RUN | TW_RERUN | TW_DEBUG | TW_CON | TW_LST)
#define CNA_NOTE (TW_RUN | TW_CON | TW_LST)

static CnaState cna = {CNA_FORM_ROTAT, {NULL, NULL, NULL, NULL}, NULL, NULL, NULL, NULL, 0};
/* Kept for the whole run and never freed: the images are released with
   header and data only. */
static VekROI* srcROI;
static VekROI* dstROI;

#define srcImage (cna.image[0])
#define refImage (cna.image[1])
#define dstImage (cna.image[2])

static const int rotDepths[3] = {VEK_DEPTH_1U, VEK_DEPTH_8U, VEK_DEPTH_16U};

/* Which tile lines a failure report prints. */
enum { CASE_A, CASE_B, CASE_C };
static const char* const caseLines[3] = {"\n case src notiled, dst tiled ",
                                         "\n case src tiled, dst notiled ",
                                         "\n case src tiled, dst tiled "};

typedef struct {
    int depth, pass, interp, nch, w, h, angle, cenx, ceny;
    int tws, ths, tw, th;
} RotCase;

static int memoryError(void) { return tstSetResult(TST_FAIL, "memory error"); }

static int rotFailure(const RotCase* k, int which)
{
    tstWrite(CNA_ERR, "error ");
    tstWrite(CNA_ERR, "%s", caseLines[which]);
    tstPause(NULL, "Press key to continue");
    cnaDumpChannels(&cna, refImage, dstImage, k->depth, k->pass);
    if (!cnaFreeTestImages(&cna)) return memoryError();
    tstWrite(CNA_ERR, "%s", caseLines[which]);
    tstWrite(CNA_ERR, "\n nChannels=%2d,width=%3d,height=%3d\n", k->nch, k->w, k->h);
    if (which != CASE_A)
        tstWrite(CNA_ERR, "\n widthtile_src=%3d,heighttile_src=%3d\n", k->tws, k->ths);
    if (which != CASE_B)
        tstWrite(CNA_ERR, "\n widthtile_dst=%3d,heighttile_dst=%3d\n", k->tw, k->th);
    tstWrite(CNA_ERR, " angle=%2d \n", k->angle);
    tstWrite(CNA_ERR, " dat_ord=%2d \n", k->pass);
    tstWrite(CNA_ERR, " interp_ind=%2d \n", k->interp);
    tstPause(NULL, "Press key to continue");
    return tstSetResult(TST_FAIL, "nChannels=%2d,width=%3d,height=%3d", k->nch, k->w, k->h);
}

/* The tile store takes only sides that are multiples of 8. */
static int noTwin(int tw, int th)
{
    tstWrite(CNA_ERR, "\n no tiled image with tiles of %d x %d (sides must be multiples of 8)\n",
             tw, th);
    if (!cnaFreeTestImages(&cna)) return memoryError();
    return tstSetResult(TST_FAIL, "no tiled image with tiles of %d x %d", tw, th);
}

static int noMemory(int nch, int w, int h)
{
    tstWrite(CNA_NOTE, "\nno memory for nChannel=%2d,width=%3d,height=%3d\n", nch, w, h);
    if (!cnaFreeTestImages(&cna)) return memoryError();
    return tstSetResult(TST_FAIL, "no memory for nChannel=%2d,width=%3d,height=%3d\n", nch, w,
                        h);
}

/* A twin that kept a tile open has been reported by cnaDeleteTwin. */
static int twinLeftOpen(void)
{
    tstWrite(CNA_ERR, "\n  memory error\n");
    return memoryError();
}

static int imin(int a, int b) { return a < b ? a : b; }
static int imax(int a, int b) { return a > b ? a : b; }

static void rotate(const VekImage* src, VekImage* dst, const RotCase* k)
{
    vekRotate(src, dst, (double)k->angle, (double)k->cenx, (double)k->ceny, k->interp);
}

/* The size case: buffers, the three images, random source values. TST_OK
   or the body's result. */
static int sizeCase(const RotCase* k, int roi)
{
    const size_t n = (size_t)k->nch * k->w * k->h;
    const int e = cnaElemSize(k->depth);
    cna.srcValues = malloc(n * e);
    cna.dstValues = cna.srcValues ? calloc(n, e) : NULL;
    if (!cna.srcValues || !cna.dstValues) return noMemory(k->nch, k->w, k->h);
    srcImage = cnaMakeCaseImage(k->nch, k->depth, k->pass, k->w, k->h, roi ? srcROI : NULL);
    refImage = cnaMakeCaseImage(k->nch, k->depth, k->pass, k->w, k->h, roi ? dstROI : NULL);
    dstImage = cnaMakeCaseImage(k->nch, k->depth, k->pass, k->w, k->h, roi ? dstROI : NULL);
    int low, high;
    cnaDepthRange(k->depth, &low, &high);
    for (size_t i = 0; i < n; i++)
        cnaBufSet(cna.srcValues, k->depth, i, cnaRandomInt(&cna, low, high));
    cnaFillImage(srcImage, cna.srcValues, k->depth, k->pass);
    return TST_OK;
}

/* Makes the tiled twin of srcImage with tws x ths tiles. */
static int makeSrcTwin(const RotCase* k)
{
    if (!cnaDeleteTwin(&cna.srcImage_tile, "srcImage_tile")) return twinLeftOpen();
    cna.srcImage_tile = tvekCreateTiledImage(srcImage, NULL, k->tws, k->ths);
    if (!cna.srcImage_tile) return noTwin(k->tws, k->ths);
    cnaCopyBorders(srcImage, cna.srcImage_tile);
    return TST_OK;
}

/* Rotates src into a tiled twin of dstImage of tw x th tiles, brings the
   result back into dstImage, compares it with refImage and clears it. */
static int rotateIntoTwin(const VekImage* src, const RotCase* k, int which)
{
    if (!cnaDeleteTwin(&cna.dstImage_tile, "dstImage_tile")) return twinLeftOpen();
    cna.dstImage_tile = tvekCreateTiledImage(dstImage, NULL, k->tw, k->th);
    if (!cna.dstImage_tile) return noTwin(k->tw, k->th);
    cnaCopyBorders(dstImage, cna.dstImage_tile);
    rotate(src, cna.dstImage_tile, k);
    cnaPlainFromTwin(&dstImage, cna.dstImage_tile);
    if (!dstImage) return noMemory(k->nch, k->w, k->h);
    if (!cnaSameImages(refImage, dstImage, k->depth, k->pass)) return rotFailure(k, which);
    cnaFillImage(dstImage, cna.dstValues, k->depth, k->pass);
    if (!cnaDeleteTwin(&cna.dstImage_tile, "dstImage_tile")) return twinLeftOpen();
    return TST_OK;
}

/* Rotates the tiled source into the plain dstImage, compares and clears. */
static int rotateFromTwin(const RotCase* k)
{
    rotate(cna.srcImage_tile, dstImage, k);
    if (!cnaSameImages(refImage, dstImage, k->depth, k->pass)) return rotFailure(k, CASE_B);
    cnaFillImage(dstImage, cna.dstValues, k->depth, k->pass);
    return TST_OK;
}

#define FOR_TILES(tw, th, k, p, roi)                                                          \
    for ((k)->th = (p)[CNA_HTILEMIN]; (k)->th <= imin((k)->h, (p)[CNA_HTILEMAX]);             \
         (k)->th = cnaNextSide((k)->th, (p)[CNA_POW_HTILE], roi))                                \
        for ((k)->tw = (p)[CNA_WTILEMIN]; (k)->tw <= imin((k)->w, (p)[CNA_WTILEMAX]);         \
             (k)->tw = cnaNextSide((k)->tw, (p)[CNA_POW_WTILE], roi))

/* The cases of pass 1 (both tiled), 2 (destination tiled) or 3 (source
   tiled) for one angle of t_rotate_tile. */
static int tilePassCases(RotCase* k, const int* p, int pass)
{
    int r;
    if (pass == 1) {
        FOR_TILES(tws, ths, k, p, 0) {
            if ((r = makeSrcTwin(k)) != TST_OK) return r;
            cnaFillImage(dstImage, cna.dstValues, k->depth, k->pass);
            FOR_TILES(tw, th, k, p, 0)
                if ((r = rotateIntoTwin(cna.srcImage_tile, k, CASE_C)) != TST_OK) return r;
            if (!cnaDeleteTwin(&cna.srcImage_tile, "srcImage_tile")) return twinLeftOpen();
        }
    } else if (pass == 2) {
        FOR_TILES(tw, th, k, p, 0)
            if ((r = rotateIntoTwin(srcImage, k, CASE_A)) != TST_OK) return r;
    } else {
        FOR_TILES(tws, ths, k, p, 0) {
            if ((r = makeSrcTwin(k)) != TST_OK) return r;
            if ((r = rotateFromTwin(k)) != TST_OK) return r;
            if (!cnaDeleteTwin(&cna.srcImage_tile, "srcImage_tile")) return twinLeftOpen();
        }
    }
    return TST_OK;
}

/* The fourteen parameters both bodies read, the tile steps taken as
   multiples of 8, and the channel limit of 1u. 0 when a read gave none. */
static int readCommon(int* p, int n, int depth)
{
    if (!cnaReadParams(p, n)) return 0;
    if (depth == VEK_DEPTH_1U) p[CNA_NCHMAX] = 1;
    return 1;
}

/* vekRotate between plain and tiled images over a range of angles, whole
   images. */
TST_BODY_LINE(t_rotate_tile);
static int t_rotate_tile(intptr_t depthArg)
{
    const int depth = (int)depthArg;
    int p[CNA_TILE_PARAMS];
    int angleMin, angleMax, angleStep, cenx, ceny;
    if (!readCommon(p, CNA_TILE_PARAMS, depth)) return TST_UNDEF;
    if (!tstReadInt(&angleMin, "&angle_min", "0", "angle  ")) return TST_UNDEF;
    TstReach angles = {0, 0, 0, 0, 0, 0};
    if (!tstReadReach(&angleMax, "&angle_max", "360", "angle  ", INT_MIN, TST_REACH_LOOP,
                      &angles))
        return TST_UNDEF;
    if (!tstReadReach(&angleStep, "&angle_step", "90", "angle  ", 1, TST_REACH_STEP, &angles))
        return TST_UNDEF;
    if (!tstReadInt(&cenx, "&cenx", "0", "cenx  ")) return TST_UNDEF;
    if (!tstReadInt(&ceny, "&ceny", "0", "ceny  ")) return TST_UNDEF;
    cnaClearTestState(&cna);

    RotCase k = {depth, 0, 0, 0, 0, 0, 0, cenx, ceny, 0, 0, 0, 0};
    for (int pass = 1; pass <= 3; pass++) {
        for (k.interp = 0; k.interp < 3; k.interp++)
            for (k.pass = 0; k.pass < 2; k.pass++)
                for (k.nch = p[CNA_NCHMIN]; k.nch <= p[CNA_NCHMAX]; k.nch++)
                    for (k.w = p[CNA_WMIN]; k.w <= p[CNA_WMAX]; k.w += p[CNA_WSTEP])
                        for (k.h = p[CNA_HMIN]; k.h <= p[CNA_HMAX]; k.h += p[CNA_HSTEP]) {
                            int r = sizeCase(&k, 0);
                            if (r != TST_OK) return r;
                            cnaFillImage(dstImage, cna.dstValues, k.depth, k.pass);
                            for (k.angle = angleMin; k.angle <= angleMax;
                                 k.angle += angleStep) {
                                cnaFillImage(refImage, cna.dstValues, k.depth, k.pass);
                                rotate(srcImage, refImage, &k);
                                if ((r = tilePassCases(&k, p, pass)) != TST_OK) return r;
                            }
                            if (!cnaFreeTestImages(&cna)) return memoryError();
                        }
        if (!cnaFreeTestImages(&cna)) return memoryError();
    }
    return tstSetResult(TST_OK, "Test is ok");
}

/* vekRotate between plain and tiled images at one angle, with a source
   ROI and a destination ROI of the same size at their own offsets. */
TST_BODY_LINE(t_rotate_tileRoi);
static int t_rotate_tileRoi(intptr_t depthArg)
{
    const int depth = (int)depthArg;
    int p[CNA_ROI_PARAMS];
    int angle, cenx, ceny;
    if (!readCommon(p, CNA_ROI_PARAMS, depth)) return TST_UNDEF;
    if (!tstReadInt(&angle, "&angle", "90", "angle  ")) return TST_UNDEF;
    if (!tstReadInt(&cenx, "&cenx", "0", "cenx  ")) return TST_UNDEF;
    if (!tstReadInt(&ceny, "&ceny", "0", "ceny  ")) return TST_UNDEF;
    if (!srcROI) srcROI = vekCreateROI(0, 0, 0, 1, 1);
    if (!dstROI) dstROI = vekCreateROI(0, 0, 0, 1, 1);
    cnaClearTestState(&cna);
    if (!srcROI || !dstROI) return noMemory(0, 0, 0);

    const int xs = p[CNA_XSRC], ys = p[CNA_YSRC], xd = p[CNA_XDST], yd = p[CNA_YDST];
    RotCase k = {depth, 0, 0, 0, 0, 0, angle, cenx, ceny, 0, 0, 0, 0};
    for (k.interp = 0; k.interp < 3; k.interp++)
        for (k.pass = 0; k.pass < 2; k.pass++)
            for (k.nch = p[CNA_NCHMIN]; k.nch <= p[CNA_NCHMAX]; k.nch++)
                for (k.w = p[CNA_WMIN]; k.w <= p[CNA_WMAX]; k.w += p[CNA_WSTEP])
                    for (k.h = p[CNA_HMIN]; k.h <= p[CNA_HMAX]; k.h += p[CNA_HSTEP])
                        for (int rw = 2; rw <= k.w - imax(xs, xd); rw += 3)
                            for (int rh = 2; rh <= k.h - imax(ys, yd); rh += 3) {
                                vekSetROI(srcROI, 0, xs, ys, rw, rh);
                                vekSetROI(dstROI, 0, xd, yd, rw, rh);
                                int r = sizeCase(&k, 1);
                                if (r != TST_OK) return r;
                                rotate(srcImage, refImage, &k);
                                cnaFillImage(dstImage, cna.dstValues, k.depth, k.pass);
                                FOR_TILES(tw, th, &k, p, 1)
                                    if ((r = rotateIntoTwin(srcImage, &k, CASE_A)) != TST_OK)
                                        return r;
                                FOR_TILES(tws, ths, &k, p, 1) {
                                    if ((r = makeSrcTwin(&k)) != TST_OK) return r;
                                    if ((r = rotateFromTwin(&k)) != TST_OK) return r;
                                    FOR_TILES(tw, th, &k, p, 1)
                                        if ((r = rotateIntoTwin(cna.srcImage_tile, &k,
                                                                CASE_C)) != TST_OK)
                                            return r;
                                    if (!cnaDeleteTwin(&cna.srcImage_tile, "srcImage_tile"))
                                        return twinLeftOpen();
                                }
                                if (!cnaFreeTestImages(&cna)) return memoryError();
                            }
    if (!cnaFreeTestImages(&cna)) return memoryError();
    return tstSetResult(TST_OK, "Test is ok");
}

/* Texts of the records, which keep pointers to them. */
static char rotTexts[6][40];

static const CnaRegs rotRegs = {"vekRotate", "vekRotate ", NULL, rotDepths, 3, __FILE__};

void tstRegCnarotat(void)
{
    cnaRegTileBodies(&rotRegs, {t_rotate_tile, "t_rotate_tile", t_rotate_tileLine},
                     {t_rotate_tileRoi, "t_rotate_tileRoi", t_rotate_tileRoiLine}, rotTexts);
}
