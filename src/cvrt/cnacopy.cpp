/*
 * cnacopy.cpp - vekCopy on tiled images: a copy with a tiled source, a
 * tiled destination or both must give exactly the image that the copy
 * between plain images gives, over the whole destination (inside its ROI
 * and outside it).
 *
 * Parameters that are asked again while below their bound give up when
 * the refused value comes from a source that would give it again (a -D
 * definition, the parameters file, the batch string), as if "!e" had been
 * typed; the body then returns TST_UNDEF.  A tile side that the tile store
 * refuses (not a multiple of 8) ends the test with TST_FAIL and names the
 * tile size.
 */
#include "tst.h"
#include "tstreg.h"
#include "cnakit.h"
#include "cm_tile.h"

#include <stdio.h>
#include <stdlib.h>

#define CNA_ERR (TW_RUN | TW_RERUN | TW_DEBUG | TW_CON | TW_LST)

static CnaState cna = {CNA_FORM_COPY, {NULL, NULL, NULL, NULL}, NULL, NULL, NULL, NULL, 0};
/* Kept for the whole run and never freed: the images are released with
   header and data only. */
static VekROI* srcROI;
static VekROI* dstROI;

#define srcImage (cna.image[0])
#define refImage (cna.image[1])
#define dstImage (cna.image[2])

static const int copyDepths[6] = {VEK_DEPTH_1U, VEK_DEPTH_8U, VEK_DEPTH_8S,
                                  VEK_DEPTH_16U, VEK_DEPTH_16S, VEK_DEPTH_32S};

/* Which tile lines a failure report prints. */
enum { CASE_A, CASE_B, CASE_C };
static const char* const caseLines[3] = {"\n case src notiled, dst tiled ",
                                         "\n case src tiled, dst notiled ",
                                         "\n case src tiled, dst tiled "};

typedef struct {
    int depth, pass, nch, w, h;
    int tws, ths, tw, th;
    const int* p;
} CopyCase;

static int copyFailure(const CopyCase* k, int which)
{
    tstWrite(CNA_ERR, "error ");
    tstWrite(CNA_ERR, "%s", caseLines[which]);
    tstPause(NULL, "Press key to continue");
    cnaDumpChannels(&cna, refImage, dstImage, k->depth, k->pass);
    cnaFreeTestImages(&cna);
    tstWrite(CNA_ERR, "%s", caseLines[which]);
    tstWrite(CNA_ERR, "\n nChannels=%2d,width=%3d,height=%3d\n", k->nch, k->w, k->h);
    if (which != CASE_A)
        tstWrite(CNA_ERR, "\n widthtile_src=%3d,heighttile_src=%3d\n", k->tws, k->ths);
    if (which != CASE_B)
        tstWrite(CNA_ERR, "\n widthtile_dst=%3d,heighttile_dst=%3d\n", k->tw, k->th);
    tstPause(NULL, "Press key to continue");
    return tstSetResult(TST_FAIL, "nChannels=%2d,width=%3d,height=%3d", k->nch, k->w, k->h);
}

static void copyOp(const VekImage* src, VekImage* dst, void*) { vekCopy(src, dst); }

static int copySame(void* ctx)
{
    const CopyCase* k = (const CopyCase*)ctx;
    return cnaSameImages(refImage, dstImage, k->depth, k->pass);
}

static int copyFail(void* ctx, int which) { return copyFailure((const CopyCase*)ctx, which); }

/* One size case: the plain reference, then cases A, B and C. */
static int copyCase(CopyCase* k, const int* p, int roi)
{
    const CnaTiledCase t = {&cna, k->depth, k->pass, k->nch, k->w, k->h, roi, srcROI, dstROI,
                            p[CNA_WTILEMIN], p[CNA_WTILEMAX], p[CNA_POW_WTILE],
                            p[CNA_HTILEMIN], p[CNA_HTILEMAX], p[CNA_POW_HTILE],
                            &k->tws, &k->ths, &k->tw, &k->th, copyOp, copySame, copyFail, k};
    return cnaRunTiledCase(&t);
}

/* One case of the walk, whole images or the ROIs just set. */
static int copyWalkCase(void* ctx, int roi)
{
    CopyCase* k = (CopyCase*)ctx;
    return copyCase(k, k->p, roi);
}

static int copyBody(int depth, int roi)
{
    int p[CNA_ROI_PARAMS];
    if (!cnaReadParams(p, roi ? CNA_ROI_PARAMS : CNA_TILE_PARAMS)) return TST_UNDEF;
    if (depth == VEK_DEPTH_1U) p[CNA_NCHMAX] = 1;
    if (roi && !cnaMakeRois(&srcROI, &dstROI)) return cnaNoMemory(&cna, 0, 0, 0);
    cnaClearTestState(&cna);
    CopyCase k = {depth, 0, 0, 0, 0, 0, 0, 0, 0, p};
    CnaWalk walk = cnaParamWalk(p, roi, &k.pass, &k.nch, &k.w, &k.h, copyWalkCase, &k);
    walk.srcROI = srcROI, walk.dstROI = dstROI;
    return cnaEndBody(&cna, cnaWalkCases(&walk));
}

/* vekCopy between plain and tiled images, whole images. */
TST_BODY_LINE(t_copy_tile);
static int t_copy_tile(intptr_t depth) { return copyBody((int)depth, 0); }

/* vekCopy between plain and tiled images, source and destination ROIs of
   the same size at their own offsets. */
TST_BODY_LINE(t_copy_tileRoi);
static int t_copy_tileRoi(intptr_t depth) { return copyBody((int)depth, 1); }

/* Texts of the records, which keep pointers to them. */
static char copyTexts[12][40];

static const CnaRegs copyRegs = {"vekCopy", "vekCopy ", NULL, copyDepths, 6, __FILE__};

void tstRegCnacopy(void)
{
    cnaRegTileBodies(&copyRegs, {t_copy_tile, "t_copy_tile", t_copy_tileLine},
                     {t_copy_tileRoi, "t_copy_tileRoi", t_copy_tileRoiLine}, copyTexts);
}
