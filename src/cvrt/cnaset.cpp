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
    const int* p;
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

/* One case of the walk, whole images or the destination ROI just set. */
static int setWalkCase(void* ctx, int)
{
    SetCase* k = (SetCase*)ctx;
    return setCase(k, k->p);
}

static int setBody(int depth, int roi)
{
    int p[CNA_ROI_PARAMS];
    if (!cnaReadParams(p, roi ? CNA_ROI_PARAMS : CNA_TILE_PARAMS)) return TST_UNDEF;
    if (depth == VEK_DEPTH_1U) p[CNA_NCHMAX] = 1;
    if (roi && !dstROI && !(dstROI = vekCreateROI(0, 0, 0, 1, 1)))
        return cnaNoMemory(&cna, 0, 0, 0);
    cnaClearTestState(&cna);
    SetCase k = {depth, 0, 0, 0, 0, roi, 0, 0, 0, p};
    /* The source offsets only narrow the range of ROI sizes. */
    CnaWalk walk = cnaParamWalk(p, roi, &k.pass, &k.nch, &k.w, &k.h, setWalkCase, &k);
    walk.dstROI = dstROI;
    return cnaEndBody(&cna, cnaWalkCases(&walk));
}

/* vekSet into a tiled image against vekSet into a plain one. */
TST_BODY_LINE(t_set_tile);
static int t_set_tile(intptr_t depth) { return setBody((int)depth, 0); }

/* The same with a ROI that both images share. */
TST_BODY_LINE(t_set_tileRoi);
static int t_set_tileRoi(intptr_t depth) { return setBody((int)depth, 1); }

/* Texts of the records, which keep pointers to them. */
static char setTexts[12][40];

/* The ROI body's last record has a description with no trailing blank. */
static const CnaRegs setRegs = {"vekSet", "vekSet ", "vekSet", setDepths, 6, __FILE__};

void tstRegCnaset(void)
{
    cnaRegTileBodies(&setRegs, {t_set_tile, "t_set_tile", t_set_tileLine},
                     {t_set_tileRoi, "t_set_tileRoi", t_set_tileRoiLine}, setTexts);
}
