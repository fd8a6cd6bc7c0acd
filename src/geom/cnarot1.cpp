/*
 * cnarot1.cpp - vekRotate against itself: a rotation by 180 degrees must
 * give exactly the image of two rotations by 90, and one by 360 the image of
 * two by 180, for a source ROI at the top-left corner of many sizes, first
 * into whole destinations and then into destinations with a ROI one pixel
 * in from the corner.  The shifts are whole numbers derived from the ROI's
 * size, so the quarter turns are exact permutations of the pixels.
 *
 * Parameters that are asked again while below their bound give up when the
 * refused value comes from a source that would give it again, as if "!e"
 * had been typed; the body then returns TST_UNDEF.
 */
#include "tst.h"
#include "tstreg.h"
#include "cnakit.h"

#include <stdio.h>
#include <stdlib.h>

#define CNA_ERR (TW_RUN | TW_RERUN | TW_DEBUG | TW_CON | TW_LST)

static CnaState cna = {CNA_FORM_ROT1, {NULL, NULL, NULL, NULL}, NULL, NULL, NULL, NULL, 0};
/* Kept for the whole run and never freed; attached to the images through
   their roi fields. */
static VekROI* srcROI;
static VekROI* dstROI;

#define srcImage (cna.image[0])
#define dstImage (cna.image[1])
#define dstImage_1 (cna.image[2])
#define dstImage_2 (cna.image[3])

static const int rot1Depths[3] = {VEK_DEPTH_1U, VEK_DEPTH_8U, VEK_DEPTH_16U};

enum { R1_WMIN, R1_WMAX, R1_WSTEP, R1_HMIN, R1_HMAX, R1_HSTEP, R1_NCHMIN, R1_NCHMAX, R1_PARAMS };
/* The sizes stand where the copy bodies keep theirs, so their walk serves. */
static_assert((int)R1_WSTEP == CNA_WSTEP && (int)R1_HSTEP == CNA_HSTEP &&
                  (int)R1_NCHMIN == CNA_NCHMIN && (int)R1_NCHMAX == CNA_NCHMAX,
              "rotation sizes in the copy bodies' order");

static const CnaParam rot1Params[R1_PARAMS] = {
    {"&wmin", "8", " min width  (>=2)", 2, TST_REACH_NONE},
    {"&wmax", "32", " max width  (>=2)", 2, TST_REACH_WIDTH},
    {"&wstep", "10", "increment of width  (>=1)", 1, TST_REACH_STEP},
    {"&hmin", "8", " min height  (>=2)", 2, TST_REACH_NONE},
    {"&hmax", "32", " max height  (>=2)", 2, TST_REACH_HEIGHT},
    {"&hstep", "10", "increment of height (>=1)", 1, TST_REACH_STEP},
    {"&nchmin", "1", " min number of channels(>=1)", 1, TST_REACH_NONE},
    {"&nchmax", "3", " max number of channels(>=1)", 1, TST_REACH_CHANNELS},
};

typedef struct {
    int depth, order, interp, nch, w, h, rw, rh;
} Rot1Case;

/* One rotation of the composition table. */
typedef struct {
    int src, dst;           /* image slots */
    double angle;
    int xShift, yShift;     /* 0: 0, 1: rw - 1, 2: rh - 1 */
} Rot1Call;

static const Rot1Call check180[3] = {
    {0, 1, 180.0, 1, 2}, {0, 3, 90.0, 0, 1}, {3, 2, 90.0, 0, 2}};
static const Rot1Call check360[3] = {
    {0, 1, 360.0, 0, 0}, {0, 3, 180.0, 1, 2}, {3, 2, 180.0, 1, 2}};

static double shiftOf(int which, const Rot1Case* k)
{
    return which == 1 ? k->rw - 1 : which == 2 ? k->rh - 1 : 0;
}

static int rot1Failure(const Rot1Case* k, const char* line)
{
    tstWrite(CNA_ERR, "%s", line);
    tstPause(NULL, "Press key to continue");
    cnaDumpChannels(&cna, srcImage, dstImage, k->depth, k->order);
    cnaDumpChannels(&cna, srcImage, dstImage_1, k->depth, k->order);
    cnaFreeTestImages(&cna);
    tstWrite(CNA_ERR, "\n nChannels=%2d,width=%3d,height=%3d\n", k->nch, k->w, k->h);
    tstWrite(CNA_ERR, "\n width roi=%3d,height roi=%3d\n", k->rw, k->rh);
    tstWrite(CNA_ERR, " dat_ord=%2d \n", k->order);
    tstWrite(CNA_ERR, " interp_ind=%2d \n", k->interp);
    tstPause(NULL, "Press key to continue");
    return tstSetResult(TST_FAIL, "nChannels=%2d,width=%3d,height=%3d", k->nch, k->w, k->h);
}

static void clearDestinations(const Rot1Case* k)
{
    cnaFillImage(dstImage, cna.dstValues, k->depth, k->order);
    cnaFillImage(dstImage_1, cna.dstValues, k->depth, k->order);
    cnaFillImage(dstImage_2, cna.dstValues, k->depth, k->order);
}

/* The single rotation and the two halves of one check; 1 when the single
   result equals the composed one over the whole image. */
static int composeCheck(const Rot1Case* k, const Rot1Call* calls)
{
    for (int i = 0; i < 3; i++)
        vekRotate(cna.image[calls[i].src], cna.image[calls[i].dst], calls[i].angle,
                  shiftOf(calls[i].xShift, k), shiftOf(calls[i].yShift, k), k->interp);
    return cnaSameImages(dstImage, dstImage_1, k->depth, k->order);
}

/* One size: every ROI size of the pass. TST_OK or the body's result. */
static int sizeCase(Rot1Case* k, int dstRoiPass)
{
    const size_t n = (size_t)k->nch * k->w * k->h;
    const int e = cnaElemSize(k->depth);
    cna.srcValues = malloc(n * e);
    cna.dstValues = cna.srcValues ? calloc(n, e) : NULL;
    if (!cna.srcValues || !cna.dstValues) return cnaNoMemory(&cna, k->nch, k->w, k->h);
    srcImage = cnaMakeCaseImage(k->nch, k->depth, k->order, k->w, k->h, NULL);
    dstImage = cnaMakeCaseImage(k->nch, k->depth, k->order, k->w, k->h, NULL);
    dstImage_1 = cnaMakeCaseImage(k->nch, k->depth, k->order, k->w, k->h, NULL);
    dstImage_2 = cnaMakeCaseImage(k->nch, k->depth, k->order, k->w, k->h, NULL);
    if (!srcImage || !dstImage || !dstImage_1 || !dstImage_2 || !srcImage->imageData
        || !dstImage->imageData || !dstImage_1->imageData || !dstImage_2->imageData)
        return cnaNoMemory(&cna, k->nch, k->w, k->h);
    int low, high;
    cnaDepthRange(k->depth, &low, &high);
    for (size_t i = 0; i < n; i++)
        cnaBufSet(cna.srcValues, k->depth, i, cnaRandomInt(&cna, low, high));
    cnaFillImage(srcImage, cna.srcValues, k->depth, k->order);
    cnaFillImage(dstImage_1, cna.dstValues, k->depth, k->order);
    cnaFillImage(dstImage_2, cna.dstValues, k->depth, k->order);
    cnaFillImage(dstImage, cna.dstValues, k->depth, k->order);

    const int side = (k->w < k->h ? k->w : k->h) - (dstRoiPass ? 1 : 0);
    for (k->rw = 2; k->rw <= side; k->rw += 3)
        for (k->rh = 2; k->rh <= side; k->rh += 3) {
            vekSetROI(srcROI, 0, 0, 0, k->rw, k->rh);
            srcImage->roi = srcROI;
            if (dstRoiPass) {
                vekSetROI(dstROI, 0, 1, 1, k->rw, k->rh);
                dstImage->roi = dstROI;
                dstImage_1->roi = dstROI;
            }
            if (!composeCheck(k, check180))
                return rot1Failure(k, dstRoiPass ? "error for 180 and 90+90/n dst roi"
                                                 : "error for 180 and 90+90");
            clearDestinations(k);
            if (!composeCheck(k, check360))
                return rot1Failure(k, dstRoiPass ? "error for 360 and 180+180\n dst roi"
                                                 : "error for 360 and 180+180");
            clearDestinations(k);
        }
    /* The ROI records outlive the images. */
    srcImage->roi = dstImage->roi = dstImage_1->roi = NULL;
    cnaFreeTestImages(&cna);
    return TST_OK;
}

/* A case of the walk and the destination pass it belongs to. */
typedef struct {
    Rot1Case k;
    int dstRoiPass;
} Rot1Walk;

static int rot1WalkCase(void* ctx, int)
{
    Rot1Walk* at = (Rot1Walk*)ctx;
    return sizeCase(&at->k, at->dstRoiPass);
}

/* 180 degrees against 90 + 90 and 360 against 180 + 180, from a source
   ROI, into whole destinations and then into destination ROIs. */
TST_BODY_LINE(t_rotate);
static int t_rotate(intptr_t depthArg)
{
    const int depth = (int)depthArg;
    int p[R1_PARAMS];
    if (!cnaReadDepthParams(p, rot1Params, R1_PARAMS, depth, R1_NCHMAX)) return TST_UNDEF;
    cnaClearTestState(&cna);
    if (!srcROI) srcROI = vekCreateROI(0, 0, 0, 1, 1);
    if (!dstROI) dstROI = vekCreateROI(0, 1, 1, 1, 1);
    if (!srcROI || !dstROI) return cnaNoMemory(&cna, 0, 0, 0);

    Rot1Walk at = {{depth, 0, 0, 0, 0, 0, 0, 0}, 0};
    Rot1Case& k = at.k;
    CnaWalk walk = cnaParamWalk(p, 0, &k.order, &k.nch, &k.w, &k.h, rot1WalkCase, &at);
    int r = TST_OK;
    for (at.dstRoiPass = 0; at.dstRoiPass < 2 && r == TST_OK; at.dstRoiPass++)
        for (k.interp = 0; k.interp < 3 && r == TST_OK; k.interp++) r = cnaWalkCases(&walk);
    return cnaEndBody(&cna, r);
}

/* Texts of the records, which keep pointers to them. */
static char rot1Texts[3][40];

static const CnaRegs rot1Regs = {"vekRotate", "vekRotate ", NULL, rot1Depths, 3, __FILE__};

void tstRegCnarot1(void)
{
    cnaRegDepths(&rot1Regs, t_rotate, "t_rotate", t_rotateLine, rot1Texts, 0);
}
