/*
 * cnaexch.cpp - vekExchange on tiled images: an exchange in which the
 * first operand, the second or both are tiled must leave both operands
 * exactly as the exchange between two plain images leaves them.  Both
 * operands are compared with their references after every exchange, over
 * the whole image, so a tiled operand that is read but never written back
 * fails as surely as a wrong value.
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

static CnaState cna = {CNA_FORM_EXCH, {NULL, NULL, NULL, NULL}, NULL, NULL, NULL, NULL, 0};
/* Kept for the whole run and never freed: the images are released with
   header and data only. */
static VekROI* srcROI;
static VekROI* dstROI;

#define refSrcImage (cna.image[0])
#define srcImage (cna.image[1])
#define refDstImage (cna.image[2])
#define dstImage (cna.image[3])

static const int exchDepths[6] = {VEK_DEPTH_1U, VEK_DEPTH_8U, VEK_DEPTH_8S,
                                  VEK_DEPTH_16U, VEK_DEPTH_16S, VEK_DEPTH_32S};

enum { CASE_A, CASE_B, CASE_C };
static const char* const caseLines[3] = {"\n case src notiled, dst tiled ",
                                         "\n case src tiled, dst notiled ",
                                         "\n case src tiled, dst tiled "};
/* Tile lines of a report: bit 1 the source's, bit 2 the destination's. */
enum { TILES_SRC = 1, TILES_DST = 2 };

typedef struct {
    int depth, pass, nch, w, h, roi;
    int tws, ths, tw, th;
    const int* p;
} ExchCase;

static int exchFailure(const ExchCase* k, int which, int dstCheck)
{
    const char* check;
    int tiles;
    if (dstCheck) {
        check = which != CASE_C ? "\n dst not equal " : k->roi ? "\n dst  not equal " : NULL;
        tiles = which == CASE_A ? TILES_DST : which == CASE_B ? TILES_SRC : TILES_SRC | TILES_DST;
    } else {
        check = "\n src not equal ";
        tiles = which == CASE_B ? TILES_SRC : TILES_DST;
    }
    tstWrite(CNA_ERR, "error ");
    tstWrite(CNA_ERR, "%s", caseLines[which]);
    if (check) tstWrite(CNA_ERR, "%s", check);
    tstPause(NULL, "Press key to continue");
    if (dstCheck)
        cnaDumpChannels(&cna, refDstImage, dstImage, k->depth, k->pass);
    else
        cnaDumpChannels(&cna, refSrcImage, srcImage, k->depth, k->pass);
    cnaFreeTestImages(&cna);
    tstWrite(CNA_ERR, "%s", caseLines[which]);
    tstWrite(CNA_ERR, "\n nChannels=%2d,width=%3d,height=%3d\n", k->nch, k->w, k->h);
    if (tiles & TILES_SRC)
        tstWrite(CNA_ERR, "\n widthtile_src=%3d,heighttile_src=%3d\n", k->tws, k->ths);
    if (tiles & TILES_DST)
        tstWrite(CNA_ERR, "\n widthtile_dst=%3d,heighttile_dst=%3d\n", k->tw, k->th);
    tstPause(NULL, "Press key to continue");
    return tstSetResult(TST_FAIL, "nChannels=%2d,width=%3d,height=%3d", k->nch, k->w, k->h);
}

static int imin(int a, int b) { return a < b ? a : b; }

/* The two checks after an exchange, destination first; TST_OK when both
   pass, else the failure's result.  Both work images are then restored. */
static int checks(const ExchCase* k, int which)
{
    if (!cnaSameImages(refDstImage, dstImage, k->depth, k->pass)) return exchFailure(k, which, 1);
    if (!cnaSameImages(refSrcImage, srcImage, k->depth, k->pass)) return exchFailure(k, which, 0);
    cnaFillImage(srcImage, cna.srcValues, k->depth, k->pass);
    cnaFillImage(dstImage, cna.dstValues, k->depth, k->pass);
    return TST_OK;
}

static int exchCase(ExchCase* k, const int* p)
{
    const size_t n = (size_t)k->nch * k->w * k->h;
    const int e = cnaElemSize(k->depth);
    const int roi = k->roi;
    cna.srcValues = malloc(n * e);
    cna.dstValues = cna.srcValues ? malloc(n * e) : NULL;
    if (!cna.srcValues || !cna.dstValues) return cnaNoMemory(&cna, k->nch, k->w, k->h);
    refSrcImage = cnaMakeCaseImage(k->nch, k->depth, k->pass, k->w, k->h, roi ? srcROI : NULL);
    srcImage = cnaMakeCaseImage(k->nch, k->depth, k->pass, k->w, k->h, roi ? srcROI : NULL);
    refDstImage = cnaMakeCaseImage(k->nch, k->depth, k->pass, k->w, k->h, roi ? dstROI : NULL);
    dstImage = cnaMakeCaseImage(k->nch, k->depth, k->pass, k->w, k->h, roi ? dstROI : NULL);
    int low, high;
    cnaDepthRange(k->depth, &low, &high);
    for (size_t i = 0; i < n; i++) {
        cnaBufSet(cna.srcValues, k->depth, i, cnaRandomInt(&cna, low, high));
        cnaBufSet(cna.dstValues, k->depth, i, cnaRandomInt(&cna, low, high));
    }
    cnaFillImage(refSrcImage, cna.srcValues, k->depth, k->pass);
    cnaFillImage(srcImage, cna.srcValues, k->depth, k->pass);
    cnaFillImage(refDstImage, cna.dstValues, k->depth, k->pass);
    cnaFillImage(dstImage, cna.dstValues, k->depth, k->pass);
    vekExchange(refSrcImage, refDstImage);

    const int thMax = imin(k->h, p[CNA_HTILEMAX]), twMax = imin(k->w, p[CNA_WTILEMAX]);
    int r;
    for (k->th = p[CNA_HTILEMIN]; k->th <= thMax; k->th = cnaNextSide(k->th, p[CNA_POW_HTILE], roi))
        for (k->tw = p[CNA_WTILEMIN]; k->tw <= twMax;
             k->tw = cnaNextSide(k->tw, p[CNA_POW_WTILE], roi)) {
            cnaDeleteTwin(&cna.dstImage_tile, "dstImage_tile");
            cna.dstImage_tile = tvekCreateTiledImage(dstImage, NULL, k->tw, k->th);
            if (!cna.dstImage_tile) return cnaNoTwin(&cna, k->tw, k->th);
            cnaCopyBorders(dstImage, cna.dstImage_tile);
            vekExchange(srcImage, cna.dstImage_tile);
            cnaPlainFromTwin(&dstImage, cna.dstImage_tile);
            if ((r = checks(k, CASE_A)) != TST_OK) return r;
            cnaDeleteTwin(&cna.dstImage_tile, "dstImage_tile");
        }

    for (k->ths = p[CNA_HTILEMIN]; k->ths <= thMax;
         k->ths = cnaNextSide(k->ths, p[CNA_POW_HTILE], roi))
        for (k->tws = p[CNA_WTILEMIN]; k->tws <= twMax;
             k->tws = cnaNextSide(k->tws, p[CNA_POW_WTILE], roi)) {
            cnaDeleteTwin(&cna.srcImage_tile, "srcImage_tile");
            cna.srcImage_tile = tvekCreateTiledImage(srcImage, NULL, k->tws, k->ths);
            if (!cna.srcImage_tile) return cnaNoTwin(&cna, k->tws, k->ths);
            /* All four plain images carry the same border settings. */
            cnaCopyBorders(refSrcImage, cna.srcImage_tile);
            vekExchange(cna.srcImage_tile, dstImage);
            cnaPlainFromTwin(&srcImage, cna.srcImage_tile);
            if ((r = checks(k, CASE_B)) != TST_OK) return r;

            for (k->th = p[CNA_HTILEMIN]; k->th <= thMax;
                 k->th = cnaNextSide(k->th, p[CNA_POW_HTILE], roi))
                for (k->tw = p[CNA_WTILEMIN]; k->tw <= twMax;
                     k->tw = cnaNextSide(k->tw, p[CNA_POW_WTILE], roi)) {
                    cnaDeleteTwin(&cna.dstImage_tile, "dstImage_tile");
                    cna.dstImage_tile = tvekCreateTiledImage(dstImage, NULL, k->tw, k->th);
                    if (!cna.dstImage_tile) return cnaNoTwin(&cna, k->tw, k->th);
                    cnaDeleteTwin(&cna.srcImage_tile, "srcImage_tile");
                    cna.srcImage_tile = tvekCreateTiledImage(srcImage, NULL, k->tws, k->ths);
                    if (!cna.srcImage_tile) return cnaNoTwin(&cna, k->tws, k->ths);
                    cnaCopyBorders(dstImage, cna.dstImage_tile);
                    cnaCopyBorders(srcImage, cna.srcImage_tile);
                    vekExchange(cna.srcImage_tile, cna.dstImage_tile);
                    cnaPlainFromTwin(&dstImage, cna.dstImage_tile);
                    cnaPlainFromTwin(&srcImage, cna.srcImage_tile);
                    if ((r = checks(k, CASE_C)) != TST_OK) return r;
                    cnaDeleteTwin(&cna.dstImage_tile, "dstImage_tile");
                }
            cnaDeleteTwin(&cna.srcImage_tile, "srcImage_tile");
        }
    cnaFreeTestImages(&cna);
    return TST_OK;
}

/* One case of the walk, whole images or the ROIs just set. */
static int exchWalkCase(void* ctx, int)
{
    ExchCase* k = (ExchCase*)ctx;
    return exchCase(k, k->p);
}

static int exchBody(int depth, int roi)
{
    int p[CNA_ROI_PARAMS];
    if (!cnaReadParams(p, roi ? CNA_ROI_PARAMS : CNA_TILE_PARAMS)) return TST_UNDEF;
    if (depth == VEK_DEPTH_1U) p[CNA_NCHMAX] = 1;
    if (roi && !cnaMakeRois(&srcROI, &dstROI)) return cnaNoMemory(&cna, 0, 0, 0);
    cnaClearTestState(&cna);
    ExchCase k = {depth, 0, 0, 0, 0, roi, 0, 0, 0, 0, p};
    CnaWalk walk = cnaParamWalk(p, roi, &k.pass, &k.nch, &k.w, &k.h, exchWalkCase, &k);
    walk.srcROI = srcROI, walk.dstROI = dstROI;
    return cnaEndBody(&cna, cnaWalkCases(&walk));
}

/* vekExchange between plain and tiled operands, whole images. */
TST_BODY_LINE(t_exchange_tile);
static int t_exchange_tile(intptr_t depth) { return exchBody((int)depth, 0); }

/* vekExchange between plain and tiled operands, ROIs of the same size at
   their own offsets. */
TST_BODY_LINE(t_exchange_tileRoi);
static int t_exchange_tileRoi(intptr_t depth) { return exchBody((int)depth, 1); }

/* Texts of the records, which keep pointers to them. */
static char exchTexts[12][40];

static const CnaRegs exchRegs = {"vekExchange", "vekExchange ", NULL, exchDepths, 6, __FILE__};

void tstRegCnaexch(void)
{
    cnaRegTileBodies(&exchRegs, {t_exchange_tile, "t_exchange_tile", t_exchange_tileLine},
                     {t_exchange_tileRoi, "t_exchange_tileRoi", t_exchange_tileRoiLine}, exchTexts);
}
