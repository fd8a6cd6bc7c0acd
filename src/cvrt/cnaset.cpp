/*
 * cnaset.cpp - vekSet on tiled images: a value set into a tiled copy of an
 * all-zero image must give, element for element over the whole image,
 * what the same value set into a plain image gives, with and without a
 * ROI that both images share.
 *
 * Parameters that are asked again while below their bound give up when
 * the refused value comes from a source that would give it again, as if
 * "!e" had been typed; the body then returns TST_UNDEF.  A tile side that
 * the tile store refuses (not a multiple of 8) ends the test with TST_FAIL
 * and names the tile size.
 */
#include "tst.h"
#include "tstreg.h"
#include "cnakit.h"
#include "cm_tile.h"

#include <stdio.h>
#include <stdlib.h>

#define CNA_ERR (TW_RUN | TW_RERUN | TW_DEBUG | TW_CON | TW_LST)

/* The first slot and srcImage_tile stay null here. */
static CnaState cna = {CNA_FORM_COPY, {NULL, NULL, NULL, NULL}, NULL, NULL, NULL, NULL, 0};
/* Kept for the whole run and never freed. */
static VekROI* dstROI;

#define srcImage (cna.image[1])
#define dstImage (cna.image[2])

static const int setDepths[6] = {VEK_DEPTH_1U, VEK_DEPTH_8U, VEK_DEPTH_8S,
                                 VEK_DEPTH_16U, VEK_DEPTH_16S, VEK_DEPTH_32S};

typedef struct {
    int depth, pass, nch, w, h, roi;
    int tw, th;
    int v;
} SetCase;

static int setFailure(const SetCase* k)
{
    tstWrite(CNA_ERR, "error ");
    tstWrite(CNA_ERR, "\n case src notiled, dst tiled val=%d", k->v);
    tstPause(NULL, "Press key to continue");
    cnaDumpChannels(&cna, srcImage, dstImage, k->depth, k->pass);
    cnaFreeTestImages(&cna);
    tstWrite(CNA_ERR, "\n case src notiled, dst tiled val=%d", k->v);
    tstWrite(CNA_ERR, "\n nChannels=%2d,width=%3d,height=%3d\n", k->nch, k->w, k->h);
    tstWrite(CNA_ERR, "\n widthtile_dst=%3d,heighttile_dst=%3d\n", k->tw, k->th);
    tstPause(NULL, "Press key to continue");
    return tstSetResult(TST_FAIL, "nChannels=%2d,width=%3d,height=%3d", k->nch, k->w, k->h);
}

static int imin(int a, int b) { return a < b ? a : b; }
static int imax(int a, int b) { return a > b ? a : b; }

static int setCase(SetCase* k, const int* p)
{
    const size_t n = (size_t)k->nch * k->w * k->h;
    cna.dstValues = calloc(n, cnaElemSize(k->depth));
    if (!cna.dstValues) return cnaNoMemory(&cna, k->nch, k->w, k->h);
    srcImage = cnaMakeCaseImage(k->nch, k->depth, k->pass, k->w, k->h, k->roi ? dstROI : NULL);
    dstImage = cnaMakeCaseImage(k->nch, k->depth, k->pass, k->w, k->h, k->roi ? dstROI : NULL);
    int low, high;
    cnaDepthRange(k->depth, &low, &high);
    k->v = cnaRandomInt(&cna, low, high);
    vekSet(srcImage, k->v);

    const int thMax = imin(k->h, p[CNA_HTILEMAX]), twMax = imin(k->w, p[CNA_WTILEMAX]);
    for (k->th = p[CNA_HTILEMIN]; k->th <= thMax;
         k->th = cnaNextSide(k->th, p[CNA_POW_HTILE], k->roi))
        for (k->tw = p[CNA_WTILEMIN]; k->tw <= twMax;
             k->tw = cnaNextSide(k->tw, p[CNA_POW_WTILE], k->roi)) {
            cnaDeleteTwin(&cna.dstImage_tile, "dstImage_tile");
            cna.dstImage_tile = tvekCreateTiledImage(dstImage, NULL, k->tw, k->th);
            if (!cna.dstImage_tile) return cnaNoTwin(&cna, k->tw, k->th);
            cnaCopyBorders(dstImage, cna.dstImage_tile);
            vekSet(cna.dstImage_tile, k->v);
            cnaPlainFromTwin(&dstImage, cna.dstImage_tile);
            if (!cnaSameImages(srcImage, dstImage, k->depth, k->pass)) return setFailure(k);
            cnaFillImage(dstImage, cna.dstValues, k->depth, k->pass);
            cnaDeleteTwin(&cna.dstImage_tile, "dstImage_tile");
        }
    cnaFreeTestImages(&cna);
    return TST_OK;
}

static int setBody(int depth, int roi)
{
    int p[CNA_ROI_PARAMS];
    if (!cnaReadParams(p, roi ? CNA_ROI_PARAMS : CNA_TILE_PARAMS)) return TST_UNDEF;
    if (depth == VEK_DEPTH_1U) p[CNA_NCHMAX] = 1;
    if (roi && !dstROI && !(dstROI = vekCreateROI(0, 0, 0, 1, 1)))
        return cnaNoMemory(&cna, 0, 0, 0);
    cnaClearTestState(&cna);
    SetCase k = {depth, 0, 0, 0, 0, roi, 0, 0, 0};
    for (k.pass = 0; k.pass < 2; k.pass++)
        for (k.nch = p[CNA_NCHMIN]; k.nch <= p[CNA_NCHMAX]; k.nch++)
            for (k.w = p[CNA_WMIN]; k.w <= p[CNA_WMAX]; k.w += p[CNA_WSTEP])
                for (k.h = p[CNA_HMIN]; k.h <= p[CNA_HMAX]; k.h += p[CNA_HSTEP]) {
                    if (!roi) {
                        int r = setCase(&k, p);
                        if (r != TST_OK) return r;
                        continue;
                    }
                    /* The source offsets only narrow the range of ROI sizes. */
                    int xs = p[CNA_XSRC], ys = p[CNA_YSRC], xd = p[CNA_XDST], yd = p[CNA_YDST];
                    for (int rw = 1; rw <= k.w - imax(xs, xd); rw += 3)
                        for (int rh = 1; rh <= k.h - imax(ys, yd); rh += 3) {
                            vekSetROI(dstROI, 0, xd, yd, rw, rh);
                            int r = setCase(&k, p);
                            if (r != TST_OK) return r;
                        }
                }
    cnaFreeTestImages(&cna);
    return tstSetResult(TST_OK, "Test is ok");
}

/* vekSet into a tiled image against vekSet into a plain one. */
TST_BODY_LINE(t_set_tile);
static int t_set_tile(intptr_t depth) { return setBody((int)depth, 0); }

/* The same with a ROI that both images share. */
TST_BODY_LINE(t_set_tileRoi);
static int t_set_tileRoi(intptr_t depth) { return setBody((int)depth, 1); }

/* Texts of the records, which keep pointers to them. */
static char setTexts[12][40];

static void regDepths(TstBodyArg body, const char* bodyName, int line, char (*texts)[40])
{
    for (int i = 0; i < 6; i++) {
        snprintf(texts[i], sizeof texts[i], "%s(%s)", bodyName, cnaDepthName(setDepths[i]));
        /* The last record's description has no trailing blank. */
        const char* desc = (body == t_set_tileRoi && i == 5) ? "vekSet" : "vekSet ";
        tstRegisterTestArg("vekSet", desc, "Algorithm", (TstBody)(void (*)(void))body,
                           setDepths[i], texts[i], __FILE__, line, 1);
    }
}

static void tstRegSetTile(void) { regDepths(t_set_tile, "t_set_tile", t_set_tileLine, setTexts); }

static void tstRegSetTileRoi(void)
{
    regDepths(t_set_tileRoi, "t_set_tileRoi", t_set_tileRoiLine, setTexts + 6);
}

void tstRegCnaset(void)
{
    tstRegSetTile();
    tstRegSetTileRoi();
}
