/*
 * cnazoo1.cpp - vekZoom judged by identities that must hold, without a
 * reference zoom: a zoom by 4/4 equals a copy, from a whole source and from
 * a source ROI; a zoom by 4 equals two zooms by 2; a uniform source zoomed
 * by different factors into one destination ROI fills that ROI alike and
 * leaves everything else as it was, from a whole source and from a source
 * ROI.  Results are compared over the whole destination, exactly under
 * nearest neighbour, within 1 under linear and within 2 under cubic
 * interpolation.
 *
 * The second zoom by 2 of the composition reads only what the first one
 * wrote (a ROI of twice the clipped source ROI on the intermediate image):
 * read beyond it, the zeros around the first output would darken the edges
 * of a zoom that keeps a uniform source uniform.  Source ROIs that reach
 * past a small image are kept as they are; the library clips them.
 *
 * ROI sides run from 1 up to wrmax - 1 by hrmax - 1, and no further than
 * the identity can hold: a source ROI no wider than the image cuts it to
 * (a wider one is the same ROI to the library), a destination ROI no larger
 * than the smallest of the zooms compared fills (the others would leave its
 * last columns or rows as they were).  A source ROI offset lies within the
 * smallest image (below wmin and hmin), where its ROI holds a pixel.
 *
 * Parameters that are asked again while below their bound give up when
 * the refused value comes from a source that would give it again, as if
 * "!e" had been typed; the body then returns TST_UNDEF.
 */
#include "tst.h"
#include "tstreg.h"
#include "cnakit.h"

#include <stdio.h>
#include <stdlib.h>

#define CNA_ERR (TW_RUN | TW_RERUN | TW_DEBUG | TW_CON | TW_LST)

static CnaState cna = {CNA_FORM_ZOO1, {NULL, NULL, NULL, NULL}, NULL, NULL, NULL, NULL, 0};
/* Kept for the whole run and never freed: the images are released with
   header and data only. */
static VekROI* srcROI;
static VekROI* dstROI;

#define srcImage (cna.image[0])
#define dstImage (cna.image[1])
#define dstImage_1 (cna.image[2])
#define dstImage_2 (cna.image[3])

static const int zoo1Depths[3] = {VEK_DEPTH_1U, VEK_DEPTH_8U, VEK_DEPTH_16U};
/* The largest difference a comparison allows, by interpolation index. */
static const int zoo1Tolerance[3] = {0, 1, 2};

enum {
    P_WMIN, P_WMAX, P_WRMAX, P_WSTEP, P_HMIN, P_HMAX, P_HRMAX, P_HSTEP, P_NCHMIN, P_NCHMAX,
    P_XSRC, P_YSRC, P_XDST, P_YDST, P_PARAMS
};

static const CnaParam zoo1Params[P_PARAMS] = {
    {"&wmin", "4", " min width  (>=2)", 2, TST_REACH_NONE},
    {"&wmax", "32", " max width  (>=2)", 2, TST_REACH_WIDTH},
    {"&wrmax", "4", " max roi width  (>=2)", 2, TST_REACH_NONE},
    {"&wstep", "10", "increment of width  (>=1)", 1, TST_REACH_STEP},
    {"&hmin", "4", " min height  (>=2)", 2, TST_REACH_NONE},
    {"&hmax", "32", " max height  (>=2)", 2, TST_REACH_HEIGHT},
    {"&hrmax", "4", " max height  (>=2)", 2, TST_REACH_NONE},
    {"&hstep", "10", "increment of height (>=1)", 1, TST_REACH_STEP},
    {"&nchmin", "1", " min number of channels(>=1)", 1, TST_REACH_NONE},
    {"&nchmax", "3", " max number of channels(>=1)", 1, TST_REACH_CHANNELS},
    {"&xOffset_src", "0", "the offset from the origin of the ROI(>=0)", 0, TST_REACH_NONE},
    {"&yOffset_src", "0", "the offset from the origin of the ROI(>=0)", 0, TST_REACH_NONE},
    {"&xOffset_dst", "0", "the offset from the origin of the ROI(>=0)", 0, TST_REACH_NONE},
    {"&yOffset_dst", "0", "the offset from the origin of the ROI(>=0)", 0, TST_REACH_NONE},
};

/* The checks whose failure reports differ. */
enum { CHECK_COPY, CHECK_COPY_ROI, CHECK_TWICE, CHECK_DSTROI, CHECK_DSTROI_SRCROI };

typedef struct {
    const char* headline;
    const char* firstHeading;
    const char* secondHeading;
    const char* thirdHeading;     /* NULL: no third dump */
    const char* interpLine;
} Zoo1Report;

/* The report texts stand as the system wrote them, "/n" included. */
static const Zoo1Report zoo1Reports[5] = {
    {"error :/n extend src image without roi in 1(copy)", "\n\n srcImage - print two times\n",
     "\n\n dstImage from vekzoom    dstImage_1 from vekcopy\n", NULL,
     "\ninterp[3]={VEK_INTER_NN,VEK_INTER_LINEAR,VEK_INTER_CUBIC} \n interp_ind=%2d \n"},
    {"error :/n extend src image with roi in 1(copy)", " \n\n srcImage - print two times\n",
     " \n\n dstImage from vekzoom    dstImage_1 from vekcopy\n", NULL,
     "\ninterp[3]={VEK_INTER_NN,VEK_INTER_LINEAR,VEK_INTER_CUBIC} \n interp_ind=%2d \n"},
    {"error: \n extend image with roi in 4 and extend same image 2 times in  ",
     "\n src image - print two times\n", "\n dst image (extend  in 4) dst_2(extend in 2)\n",
     "\n dst image (extend in 4) dst_1(two times extend in 2)\n",
     "\ninterp[2]={VEK_INTER_NN,VEK_INTER_LINEAR} \n interp_ind=%2d \n"},
    {"error: \n extend image with dstroi  ", "\n src image - print two times\n",
     "\n dst image (extend  in 3/2) dst_2(extend in 2)\n",
     "\n dst image (extend in 3/2) dst_1(two times extend in 5/2,4/3)\n",
     "\ninterp[3]={VEK_INTER_NN,VEK_INTER_LINEAR,VEK_INTER_CUBIC} \n interp_ind=%2d \n"},
    {"error: \n extend image with dstroi and srcroi ", "\n src image - print two times\n",
     "\n dst image (extend  in 3/2) dst_2(extend in 2)\n",
     "\n dst image (extend in 3/2) dst_1(two times extend in 5/2,4/3)\n",
     "\ninterp[3]={VEK_INTER_NN,VEK_INTER_LINEAR,VEK_INTER_CUBIC} \n interp_ind=%2d \n"},
};

typedef struct {
    int depth, group, k, pass, nch, w, h, rw, rh;
} Zoo1Case;

static int zoo1Failure(const Zoo1Case* c, int check)
{
    const Zoo1Report* r = &zoo1Reports[check];
    tstWrite(CNA_ERR, "%s", r->headline);
    tstWrite(CNA_ERR, "\n nChannels=%2d,width=%3d,height=%3d\n", c->nch, c->w, c->h);
    switch (check) {
    case CHECK_COPY: tstWrite(CNA_ERR, "\n width roi=%3d,height roi=%3d\n", 0, 0); break;
    case CHECK_COPY_ROI:
    case CHECK_TWICE: tstWrite(CNA_ERR, "\n width roi=%3d,height roi=%3d\n", c->rw, c->rh); break;
    case CHECK_DSTROI:
        tstWrite(CNA_ERR, "\n width roi=%3d,height roi=%3d\n", c->rw, c->rh);
        tstWrite(CNA_ERR, " xOffset_dst=%2d  yOffset_dst=%2d", 1, 0);
        break;
    default:
        tstWrite(CNA_ERR, "\n width roi dst=%3d,height roi dst=%3d\n", c->rw, c->rh);
        tstWrite(CNA_ERR, " xOffset_src=%2d  yOffset_src=%2d width roi src=4,height roi src=4\n",
                 0, 1);
        tstWrite(CNA_ERR, " xOffset_dst=%2d  yOffset_dst=%2d", 1, 0);
        break;
    }
    tstWrite(CNA_ERR, "\ndata_order[2]={VEK_DATA_ORDER_PLANE,VEK_DATA_ORDER_PIXEL} \n dataOrder=%2d",
             c->pass);
    tstWrite(CNA_ERR, r->interpLine, c->k);
    tstPause(NULL, "Press key to continue");
    tstWrite(CNA_ERR, "%s", r->firstHeading);
    cnaDumpChannels(&cna, srcImage, srcImage, c->depth, c->pass);
    tstWrite(CNA_ERR, "%s", r->secondHeading);
    if (r->thirdHeading) {
        cnaDumpChannels(&cna, dstImage, dstImage_2, c->depth, c->pass);
        tstWrite(CNA_ERR, "%s", r->thirdHeading);
    }
    cnaDumpChannels(&cna, dstImage, dstImage_1, c->depth, c->pass);
    cnaFreeTestImages(&cna);
    tstWrite(CNA_ERR, "\n nChannels=%2d,width=%3d,height=%3d\n", c->nch, c->w, c->h);
    if (c->group > 1) tstWrite(CNA_ERR, "\n width roi=%3d,height roi=%3d\n", c->rw, c->rh);
    tstWrite(CNA_ERR, " dataOrder=%2d", c->pass);
    if (c->group <= 2) tstWrite(CNA_ERR, " interp_ind=%2d \n", c->k);
    tstPause(NULL, "Press key to continue");
    return tstSetResult(TST_FAIL, "nChannels=%2d,width=%3d,height=%3d", c->nch, c->w, c->h);
}

/* dstImage against dstImage_1 over every element of the whole image,
   within the interpolation's tolerance (1u bits always equal). */
static int zoo1Same(const Zoo1Case* c)
{
    if (!dstImage || !dstImage_1 || !dstImage->imageData || !dstImage_1->imageData) return 0;
    const int tol = c->depth == VEK_DEPTH_1U ? 0 : zoo1Tolerance[c->k];
    int same = 1;
    for (int ch = 0; ch < dstImage->nChannels; ch++)
        for (int y = 0; y < dstImage->height; y++)
            for (int x = 0; x < dstImage->width; x++) {
                int64_t d = cnaGetElem(dstImage, c->depth, c->pass, ch, y, x)
                            - cnaGetElem(dstImage_1, c->depth, c->pass, ch, y, x);
                if (d > tol || d < -tol) same = 0;
            }
    return same;
}

static void clearDestinations(const Zoo1Case* c)
{
    cnaFillImage(dstImage, cna.dstValues, c->depth, c->pass);
    cnaFillImage(dstImage_1, cna.dstValues, c->depth, c->pass);
    cnaFillImage(dstImage_2, cna.dstValues, c->depth, c->pass);
}

/* The side of a ROI of the given offset and size that lies inside an image
   side of n. */
static int clippedSide(int offset, int size, int n)
{
    const int64_t end = (int64_t)offset + size < n ? (int64_t)offset + size : n;
    return end > offset ? (int)(end - offset) : 0;
}

static int smaller(int a, int b) { return a < b ? a : b; }

/* The widest and highest ROIs a check of the group can use on a w x h
   image. The groups of a source ROI at the typed offsets: what the image
   leaves of it. The destination ROI group (at 0, 1, from the whole source
   and from the 4 x 4 source ROI at 0, 1): what the smallest zoom it
   compares fills, 3/2 across and 4/3 down of the source ROI as clipped. */
static void roiLimits(const Zoo1Case* c, const int* p, int* wLimit, int* hLimit)
{
    if (c->group == 4) {
        *wLimit = smaller(c->w, clippedSide(0, 4, c->w) * 3 / 2);
        *hLimit = smaller(c->h - 1, clippedSide(1, 4, c->h) * 4 / 3);
    } else {
        *wLimit = c->w - p[P_XSRC];
        *hLimit = c->h - p[P_YSRC];
    }
}

/* A zoom by 4 against a zoom by 2 of a zoom by 2; the second zoom reads
   the first one's output only. */
static void zoomTwice(const Zoo1Case* c)
{
    vekZoom(srcImage, dstImage_2, 2, 1, 2, 1, c->k);
    vekSetROI(dstROI, 0, 0, 0, 2 * clippedSide(srcROI->xOffset, srcROI->width, srcImage->width),
              2 * clippedSide(srcROI->yOffset, srcROI->height, srcImage->height));
    dstImage_2->roi = dstROI;
    vekZoom(dstImage_2, dstImage_1, 2, 1, 2, 1, c->k);
    dstImage_2->roi = NULL;
    vekZoom(srcImage, dstImage, 4, 1, 4, 1, c->k);
}

/* The three zooms of a uniform source into one destination ROI. */
static void zoomIntoRoi(const Zoo1Case* c)
{
    vekZoom(srcImage, dstImage_2, 2, 1, 2, 1, c->k);
    vekZoom(srcImage, dstImage_1, 5, 2, 4, 3, c->k);
    vekZoom(srcImage, dstImage, 3, 2, 3, 2, c->k);
}

/* The checks of one size case; TST_OK when all passed. */
static int zoo1Checks(Zoo1Case* c, const int* p)
{
    if (c->group == 1) {
        vekZoom(srcImage, dstImage, 4, 4, 4, 4, c->k);
        vekCopy(srcImage, dstImage_1);
        return zoo1Same(c) ? TST_OK : zoo1Failure(c, CHECK_COPY);
    }
    int wLimit, hLimit;
    roiLimits(c, p, &wLimit, &hLimit);
    for (c->rw = 1; c->rw < p[P_WRMAX] && c->rw <= wLimit; c->rw++)
        for (c->rh = 1; c->rh < p[P_HRMAX] && c->rh <= hLimit; c->rh++) {
            if (c->group == 4) {
                vekSetROI(dstROI, 0, 1, 0, c->rw, c->rh);
                dstImage->roi = dstImage_1->roi = dstImage_2->roi = dstROI;
                srcImage->roi = NULL;
                zoomIntoRoi(c);
                if (!zoo1Same(c)) return zoo1Failure(c, CHECK_DSTROI);
                clearDestinations(c);
                vekSetROI(srcROI, 0, 0, 1, 4, 4);
                srcImage->roi = srcROI;
                zoomIntoRoi(c);
                if (!zoo1Same(c)) return zoo1Failure(c, CHECK_DSTROI_SRCROI);
                clearDestinations(c);
                continue;
            }
            vekSetROI(srcROI, 0, p[P_XSRC], p[P_YSRC], c->rw, c->rh);
            srcImage->roi = srcROI;
            if (c->group == 2) {
                vekZoom(srcImage, dstImage, 4, 4, 4, 4, c->k);
                vekCopy(srcImage, dstImage_1);
                if (!zoo1Same(c)) return zoo1Failure(c, CHECK_COPY_ROI);
            } else {
                zoomTwice(c);
                if (!zoo1Same(c)) return zoo1Failure(c, CHECK_TWICE);
            }
            clearDestinations(c);
        }
    return TST_OK;
}

/* One size case of a group. */
static int zoo1Case(Zoo1Case* c, const int* p)
{
    const size_t n = (size_t)c->nch * c->w * c->h;
    const int e = cnaElemSize(c->depth);
    cna.srcValues = malloc(n * e);
    cna.dstValues = cna.srcValues ? calloc(n, e) : NULL;
    if (!cna.srcValues || !cna.dstValues) return cnaNoMemory(&cna, c->nch, c->w, c->h);
    srcImage =
        cnaMakeCaseImage(c->nch, c->depth, c->pass, c->w, c->h, c->group >= 3 ? srcROI : NULL);
    dstImage = cnaMakeCaseImage(c->nch, c->depth, c->pass, c->w, c->h, NULL);
    dstImage_1 = cnaMakeCaseImage(c->nch, c->depth, c->pass, c->w, c->h, NULL);
    dstImage_2 = cnaMakeCaseImage(c->nch, c->depth, c->pass, c->w, c->h, NULL);

    int low, high;
    cnaDepthRange(c->depth, &low, &high);
    if (c->depth == VEK_DEPTH_1U && c->group > 1) low = high = 1;
    if (c->group >= 3) low = high = cnaRandomInt(&cna, low, high);
    for (size_t i = 0; i < n; i++)
        cnaBufSet(cna.srcValues, c->depth, i, low == high ? low : cnaRandomInt(&cna, low, high));
    cnaFillImage(srcImage, cna.srcValues, c->depth, c->pass);

    int r = zoo1Checks(c, p);
    if (r != TST_OK) return r;
    cnaFreeTestImages(&cna);
    return TST_OK;
}

/* A case of the walk and the parameters it reads. */
typedef struct {
    Zoo1Case c;
    const int* p;
} Zoo1Walk;

static int zoo1WalkCase(void* ctx, int)
{
    Zoo1Walk* at = (Zoo1Walk*)ctx;
    return zoo1Case(&at->c, at->p);
}

/* A source ROI offset within the smallest image side, side (its key
   sideKey): past it the ROI of that image holds no pixel, and the calls
   the test compares would be refused. */
static int readSrcOffset(int* value, const CnaParam* param, int side, const char* sideKey)
{
    char rule[128];
    snprintf(rule, sizeof rule, "a source ROI offset is 0 to %d: at %s=%d the smallest image's"
             " ROI holds no pixel", side - 1, sideKey, side);
    return tstReadWithin(value, param->name, param->def, param->help, 0, side - 1, rule);
}

/* 1 when every parameter was read, 0 when a read gave none. */
static int zoo1ReadParams(int* p, int depth)
{
    return cnaReadDepthParams(p, zoo1Params, P_XSRC, depth, P_NCHMAX)
        && readSrcOffset(&p[P_XSRC], &zoo1Params[P_XSRC], p[P_WMIN], "wmin")
        && readSrcOffset(&p[P_YSRC], &zoo1Params[P_YSRC], p[P_HMIN], "hmin")
        && cnaReadParamTable(&p[P_XDST], &zoo1Params[P_XDST], P_PARAMS - P_XDST, 1, 0);
}

TST_BODY_LINE(t_zoom);
static int t_zoom(intptr_t depthArg)
{
    const int depth = (int)depthArg;
    int p[P_PARAMS];
    if (!zoo1ReadParams(p, depth)) return TST_UNDEF;
    if (!cnaMakeRois(&srcROI, &dstROI)) return cnaNoMemory(&cna, 0, 0, 0);
    cnaClearTestState(&cna);
    Zoo1Walk at = {{depth, 0, 0, 0, 0, 0, 0, 0, 0}, p};
    Zoo1Case& c = at.c;
    CnaWalk walk = {&c.pass, &c.nch, &c.w, &c.h, NULL, NULL,
                    p[P_NCHMIN], p[P_NCHMAX], p[P_WMIN], p[P_WMAX], p[P_WSTEP],
                    p[P_HMIN], p[P_HMAX], p[P_HSTEP], 0, 0, 0, 0, 0, 0, 0,
                    NULL, NULL, zoo1WalkCase, &at};
    int r = TST_OK;
    for (c.group = 1; c.group <= 4 && r == TST_OK; c.group++) {
        const int nk = c.group == 3 ? 2 : 3;
        for (c.k = 0; c.k < nk && r == TST_OK; c.k++) r = cnaWalkCases(&walk);
    }
    return cnaEndBody(&cna, r);
}

static char zoo1Texts[3][40];

static const CnaRegs zoo1Regs = {"vekZoom", "vekZoom ", NULL, zoo1Depths, 3, __FILE__};

void tstRegCnazoo1(void)
{
    cnaRegDepths(&zoo1Regs, t_zoom, "t_zoom", t_zoomLine, zoo1Texts, 0);
}
