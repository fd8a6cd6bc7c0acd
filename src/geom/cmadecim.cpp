/*
 * cmadecim.cpp - the data-set Algorithm test of vekDecimate: every
 * combination of interpolation, depth, channels, data order, source and
 * destination size, tile size and tiling the parameters select, once
 * without ROIs and, on request, once more with ROIs at 31 placements near
 * the image edges and tile seams.  Each data set shrinks a "smooth" picture
 * with the library (through the harness, which checks its status) and with
 * the reference resize on plain copies, and compares within a tolerance
 * that depends on the interpolation.  The result message carries the
 * largest relative error found, in per cent.
 *
 * The harness's call-backs take no arguments, so the data set's four images
 * and its parameters live in this file's variables.
 */
#include "tst.h"
#include "tstreg.h"
#include "cm_algo.h"
#include "cm_cmp.h"
#include "cm_misc.h"
#include "cm_numbers.h"
#include "cm_pattern.h"
#include "cm_print.h"
#include "cm_ref.h"
#include "cm_show.h"
#include "cm_tile.h"
#include "cmdshow.h"

#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#define DECIM_INTERP_LIST ",nn,linear,cubic,super"

typedef struct {
    int coi, xOffset, yOffset, width, height;
} DecimRoi;

typedef struct {
    int interp[4], nInterp;
    int depth[8], nDepth;
    int channels[8], nChannels;
    int order[8], nOrder;
    int tiling[8], nTiling;
    int src[3], dst[3], tile[3];   /* min, max, step */
    char srcText[128], dstText[128];   /* as typed, for the lines that name them */
    int roiFlags;
} DecimParams;

/* The running data set. */
static int decimInterp;
static int decimSrcW, decimDstW;
static VekImage* decimSrc;
static VekImage* decimDst;
static VekImage* decimSrcCopy;
static VekImage* decimExpert;

/* ---- Parameters ---------------------------------------------------------------------------- */

static int decimInterpFlagsToList(int* list, unsigned flags)
{
    int n = 0;
    for (int i = 0; i < 4; i++)
        if (flags & (1u << i)) list[n++] = i;
    return n;
}

/* What a typed range must hold to give a data set: its default completes a
   text of fewer than three numbers. */
typedef struct {
    const char* def;
    const char* what;       /* "side", "tile side" */
    int pixelBits;          /* the smallest pixel of the data sets chosen; 0: a tile */
} DecimRangeRule;

static void decimRangeOf(const char* text, const char* def, int* range)
{
    tvekReadNumbers(def, range, 3);
    tvekReadNumbers(text, range, 3);
    if (range[2] <= 0) range[2] = 1;   /* a step that never advances would loop forever */
}

/* A range is refused when no size of it can serve: a Min below 1 (a loop
   from INT_MIN up would run for hours), a Min above Max, or (sides) a Min
   whose image of Min x Min pixels cannot be made. */
static int decimCheckRange(const char* text, const void* context, char* item, int itemSize,
                           char* reason, int reasonSize)
{
    const DecimRangeRule* rule = (const DecimRangeRule*)context;
    int range[3];
    decimRangeOf(text, rule->def, range);
    snprintf(item, itemSize, "%s", text);
    if (range[0] < 1)
        snprintf(reason, reasonSize, "its Min is %d, and a %s is 1 or more", range[0],
                 rule->what);
    else if (range[0] > range[1])
        snprintf(reason, reasonSize, "its Min %d is above its Max %d, so it holds no %s",
                 range[0], range[1], rule->what);
    else if (rule->pixelBits && !tstImageFits(range[0], range[0], rule->pixelBits))
        snprintf(reason, reasonSize, "an image of its Min %d x %d pixels passes the 2 GB"
                 " this test allows", range[0], range[0]);
    else
        return 1;
    return 0;
}

/* text: 128 characters. */
static int decimReadRange(int* range, char* text, const char* name, const char* def,
                          const char* what, int pixelBits)
{
    const DecimRangeRule rule = {def, what, pixelBits};
    if (!tstReadBoundText(text, 128, name, def, "Min, Max, Step", tstReadText, decimCheckRange,
                          &rule))
        return 0;
    decimRangeOf(text, def, range);
    return 1;
}

/* The bits of the smallest pixel among the depths and channels chosen
   (1u images have one channel); 1 when none is chosen. */
static int decimSmallestPixel(const DecimParams* p)
{
    int bits = 0;
    for (int di = 0; di < p->nDepth; di++)
        for (int ci = 0; ci < p->nChannels; ci++) {
            const int depth = p->depth[di];
            const int channels = p->channels[ci] < 0 ? -p->channels[ci] : p->channels[ci];
            if (depth == VEK_DEPTH_1U && channels != 1) continue;
            const int b = (depth & ~VEK_DEPTH_SIGN) * channels;
            if (!bits || b < bits) bits = b;
        }
    return bits ? bits : 1;
}

static int decimReadParams(DecimParams* p)
{
    int interp, depth, order, channels, tiling;
    if (!tvekReadFlags(&interp, "&interpolate", DECIM_INTERP_LIST, "nn,linear,cubic,super",
                       "interpolate flags to test")
        || !tvekReadFlags(&depth, "&depth", TVEK_DEPTH_LIST, "1u,8u,16u,32f", "depth flags to test")
        || !tvekReadFlags(&order, "&dataOrder", TVEK_ORDER_LIST, "pixel,plane",
                          "data order flags to test")
        || !tvekReadFlags(&channels, "&nChannels", TVEK_CHANNEL_LIST, "1,3",
                          "nChannels flags to test")
        || !tvekReadFlags(&tiling, "&tiling", TVEK_TILING_LIST, "nn,nt,tn,tt", "Tiling flags to test")
        || !tvekReadFlags(&p->roiFlags, "_roi", ",n,y", "n",
                          "n,y - test without ROI and (or) with ROI"))
        return 0;
    p->nInterp = decimInterpFlagsToList(p->interp, (unsigned)interp);
    p->nDepth = tvekDepthFlagsToList(p->depth, depth & 0x47);
    p->nOrder = tvekOrderFlagsToList(p->order, order);
    p->nChannels = tvekChannelFlagsToList(p->channels, channels);
    p->nTiling = tvekTilingFlagsToList(p->tiling, tiling);
    const int bits = decimSmallestPixel(p);
    char tileText[128];
    return decimReadRange(p->src, p->srcText, "srcWidth_MinMaxStep", "16,128,16", "side", bits)
        && decimReadRange(p->dst, p->dstText, "dstWidth_MinMaxStep", "16,128,16", "side", bits)
        && decimReadRange(p->tile, tileText, "tileWidth_MinMaxStep", "16,64,16", "tile side", 0);
}

/* ---- Listings ------------------------------------------------------------------------------ */

static int decimShowFlags(int kind)
{
    if (tvekGetSelectedDataSet()) return kind == -1 ? (TW_RUN | TW_CON) : 0;
    int mode = tvekGetShowMode();
    int need = kind == 0 ? 1 : kind == 2 ? 2 : 3;
    return mode >= need ? (TW_RUN | TW_CON) : 0;
}

static int decimListingFlags(int kind)
{
    if (!tstGetKey('d')) return kind == -1 ? 0 : (TW_RUN | TW_LST);
    return TW_RUN | TW_LST;
}

static const char* decimZoomText(void)
{
    return tvekTextZoomFactors(decimInterp, decimDstW, decimSrcW, decimDstW, decimSrcW);
}

static void decimListDataSet(const char* funcName, int flags)
{
    tvekListDataSet2(flags, 0, decimZoomText(), decimSrc, "srcImage", decimDst, "dstImage");
    (void)funcName;
}

static void decimReportError(const char* funcName)
{
    decimListDataSet(funcName, decimShowFlags(0) | TW_RUN | TW_SUM | decimListingFlags(0));
}

static void decimReportWarning(const char* funcName)
{
    decimListDataSet(funcName, decimShowFlags(2) | decimListingFlags(2));
    tstWrite(decimShowFlags(2) | TW_RUN | TW_LST, "  ==WARNING\n");
    if (decimShowFlags(2) == 0) tstWrite(TW_RUN | TW_CON, "==WARNING ");
}

static void decimPrintGroupHeader(int* headerFlag, int* sizesFlag, int withRoi)
{
    if (decimShowFlags(-1)) return;
    if (*headerFlag) {
        tstWrite(TW_RUN | TW_CON, "\n      %8s %3s %3s %5s %s\n", tvekTextInterpolation(decimInterp),
                 tvekTextDepth(decimSrc->depth), tvekTextChannels(decimSrc),
                 tvekTextDataOrder(decimSrc->dataOrder), withRoi ? "ROI" : "");
        *headerFlag = 0;
    }
    if (*sizesFlag) {
        tstWrite(TW_RUN | TW_CON, "%4d/%-4d ", decimDstW, decimSrcW);
        *sizesFlag = 0;
    }
}

/* ---- Images -------------------------------------------------------------------------------- */

/* Whether typed sides that make no image or place no ROI are said to:
   once a run. */
static int decimUnusableSaid;

/* keys: the settings the two values come from. */
static void decimSayUnusable(const char* keys, const char* what, int a, int b)
{
    if (!decimUnusableSaid)
        tstWrite(TW_RUN | TW_CON | TW_LST,
                 "\n    %s: %s %d and %d make no image (below 1, or past the 2 GB this test"
                 " allows, counting 128 bytes of padding a row): such data sets are"
                 " skipped\n", keys, what, a, b);
    decimUnusableSaid = 1;
}

/* The ROI of placement number for a side of size + 2 tile; 0 when its
   offsets fall outside the image, else the image side. */
static int decimPlaceRoi(DecimRoi* roi, int channels, int size, int tile, int number, int useCoi,
                         const char* keys)
{
    /* A tile below 1 divides nothing, a size below 1 is no ROI, and sizes
       typed near INT_MAX give a side an int cannot hold: none places a ROI. */
    int w;
    if (tile < 1 || size < 1 || !tvekSumOfProducts(size, 1, tile, 2, &w)) {
        decimSayUnusable(keys, "ROI side and tile", size, tile);
        return 0;
    }
    const int a = w - w % tile;
    static const signed char table[31][2][2] = {
        /* {x: which base, delta}, {y: which base, delta}; base 0 zero, 1 W - s, 2 t, 3 A - s */
        {{0, 0}, {0, 0}},   {{0, 1}, {0, 1}},   {{0, 0}, {1, 0}},   {{0, 0}, {1, 1}},
        {{0, 0}, {1, -1}},  {{1, 0}, {0, 0}},   {{1, 1}, {0, 0}},   {{1, -1}, {0, 0}},
        {{1, 0}, {1, 0}},   {{1, 1}, {1, 1}},   {{1, -1}, {1, -1}}, {{2, 0}, {2, 0}},
        {{2, 1}, {2, 1}},   {{2, -1}, {2, -1}}, {{2, 2}, {2, 2}},   {{2, -2}, {2, -2}},
        {{3, 0}, {2, 0}},   {{3, 1}, {2, 1}},   {{3, -1}, {2, -1}}, {{3, 2}, {2, 2}},
        {{3, -2}, {2, -2}}, {{2, 0}, {3, 0}},   {{2, 1}, {3, 1}},   {{2, -1}, {3, -1}},
        {{2, 2}, {3, 2}},   {{2, -2}, {3, -2}}, {{3, 0}, {3, 0}},   {{3, 1}, {3, 1}},
        {{3, -1}, {3, -1}}, {{3, 2}, {3, 2}},   {{3, -2}, {3, -2}},
    };
    /* Offsets a step past the side are counted wide and place nothing. */
    const int64_t base[4] = {0, (int64_t)w - size, tile, (int64_t)a - size};
    const int k = number % 31;
    const int64_t x = base[table[k][0][0]] + table[k][0][1];
    const int64_t y = base[table[k][1][0]] + table[k][1][1];
    if (x < 0 || x >= w || y < 0 || y >= w) return 0;
    roi->coi = useCoi ? k % channels + 1 : 0;
    roi->xOffset = (int)x;
    roi->yOffset = (int)y;
    roi->width = size;
    roi->height = size;
    return w;
}

static VekImage* decimCreateImage(int depth, int channels, int order, int tiled, int width,
                                  int height, int tile, const DecimRoi* roi, const char* pattern)
{
    vekSetErrStatus(0);
    VekImage* image = vekCreateImageHeader(channels, channels == 4 ? 4 : 0, depth, "", "", order,
                                           VEK_ORIGIN_BL, VEK_ALIGN_QWORD, width, height, NULL,
                                           NULL, NULL, NULL);
    if (!image || vekGetErrStatus()) {
        if (image) vekDeallocate(image, 31);
        return NULL;
    }
    if (depth == VEK_DEPTH_32F)
        vekAllocateImageFP(image, 0, 0.0f);
    else
        vekAllocateImage(image, 0, 0);
    if (vekGetErrStatus()) {
        vekDeallocate(image, 31);
        return NULL;
    }
    if (roi) {
        image->roi = vekCreateROI(roi->coi, roi->xOffset, roi->yOffset, roi->width, roi->height);
        if (vekGetErrStatus()) {
            vekDeallocate(image, 31);
            return NULL;
        }
    }
    tvekFillPattern(image, pattern);
    if (!tiled) return image;
    VekImage* copy = tvekCreateTiledImage(image, NULL, tile, tile);
    vekDeallocate(image, 31);
    return copy;
}

static void decimDeleteImages(void)
{
    tvekDeleteImage(decimSrc);
    tvekDeleteImage(decimDst);
    decimSrc = decimDst = NULL;
}

static void decimDeletePlainCopies(void)
{
    tvekDeleteImage(decimSrcCopy);
    tvekDeleteImage(decimExpert);
    decimSrcCopy = decimExpert = NULL;
}

/* 1 when an image of width by height pixels can be made: sides of 1 or
   more whose rows and size fit the header's ints. */
static int decimSidesUsable(int width, int height, int depth, int channels)
{
    return width >= 1 && height >= 1
        && tstImageFits(width, height, (depth & ~VEK_DEPTH_SIGN) * channels);
}

/* 1 made, 2 skipped. */
static int decimCreateImages(const char* funcName, int depth, int channels, int order, int tiling,
                             int srcW, int srcH, int srcTile, const DecimRoi* srcRoi, int dstW,
                             int dstH, int dstTile, const DecimRoi* dstRoi)
{
    if (!tvekNextDataSet()) return 2;
    /* Sides typed below 1 or too large for an image are skipped here: the
       library would refuse them, and its status would fail the test. */
    if (!decimSidesUsable(srcW, srcH, depth, channels)
        || !decimSidesUsable(dstW, dstH, depth, channels)) {
        decimSayUnusable("srcWidth_MinMaxStep and dstWidth_MinMaxStep", "Sides", srcW, dstW);
        return 2;
    }
    /* Tiling bit values: 1 nn, 2 nt, 4 tn, 8 tt (source letter first). */
    const int srcTiled = tiling == 4 || tiling == 8;
    const int dstTiled = tiling == 2 || tiling == 8;
    decimSrc = decimCreateImage(depth, channels, order, srcTiled, srcW, srcH, srcTile, srcRoi,
                                "smooth");
    decimDst = decimCreateImage(depth, channels, order, dstTiled, dstW, dstH, dstTile, dstRoi, "");
    if (!decimSrc || !decimDst) return 2;
    decimListDataSet(funcName, decimShowFlags(-1) | decimListingFlags(-1));
    return 1;
}

static int decimCreatePlainCopies(void)
{
    decimSrcCopy = tvekCreateNonTiledImage(decimSrc);
    decimExpert = tvekCreateNonTiledImage(decimDst);
    return decimSrcCopy && decimExpert;
}

/* ---- Calls and checks ---------------------------------------------------------------------- */

static int decimCallLibrary(void)
{
    vekDecimate(decimSrc, decimDst, decimDstW, decimSrcW, decimDstW, decimSrcW, decimInterp);
    return 1;
}

static int decimCallReference(void)
{
    tvekRefResize(decimSrcCopy, decimExpert, decimDstW, decimSrcW, decimDstW, decimSrcW,
                  decimInterp);
    return 1;
}

static double decimTolerance(void)
{
    switch (decimInterp) {
    case 0: case 1: return 0.03;
    case 2: case 3: return 0.07;
    default: return 0;
    }
}

static void decimDstCentre(int* x, int* y)
{
    const VekROI* roi = decimDst->roi;
    *x = roi ? roi->width / 2 + roi->xOffset : decimDst->width / 2;
    *y = roi ? roi->height / 2 + roi->yOffset : decimDst->height / 2;
}

static int decimCheckResult(const char* funcName, double* maxError)
{
    if (!maxError) {
        decimReportError(funcName);
        tvekPrintResultLine(funcName, TST_FAIL, NULL);
        return TST_FAIL;
    }
    int x, y;
    decimDstCentre(&x, &y);
    tvekErrorReport report;
    memset(&report, 0, sizeof report);
    int result = tvekCompareImagesEx(decimDst, decimExpert, decimTolerance(), x, y, &report);
    /* No norm for the expected image: nothing was judged. */
    if (result < 0) result = TST_FAIL;
    double error = 100 * report.maxError.relDiff;
    if (error > *maxError) *maxError = error;
    if (result == TST_FAIL) decimReportError(funcName);
    if (result == TST_WARNING) decimReportWarning(funcName);
    tvekPrintResultLine(funcName, result, &report);
    if (tvekMustShow(result)) {
        showObject("src", decimSrc, 0);
        showObject("dst", decimDst, 2);
        showObject("expert", decimExpert, 3);
        tvekWaitAllWindows(-1);
    }
    return result;
}

/* ---- The passes ---------------------------------------------------------------------------- */

static int decimRunCases(const DecimParams* p, const char* funcName, int status, int withRoi,
                         int* nErrors, double* maxError)
{
    int last = -1;
    int number = 0, useCoi = 0;
    int stop = 0;
    for (int ii = 0; ii < p->nInterp && !stop; ii++) {
        decimInterp = p->interp[ii];
        for (int di = 0; di < p->nDepth && !stop; di++) {
            const int depth = p->depth[di];
            if (depth == VEK_DEPTH_1U && decimInterp != 0 && decimInterp != 3) continue;
            for (int ci = 0; ci < p->nChannels && !stop; ci++) {
                const int channels = p->channels[ci] < 0 ? -p->channels[ci] : p->channels[ci];
                if (depth == VEK_DEPTH_1U && channels != 1) continue;
                for (int oi = 0; oi < p->nOrder && !stop; oi++) {
                    if (channels == 1 && oi > 0) break;
                    const int order = p->order[oi];
                    int headerFlag = 1;
                    for (int srcDue = (decimSrcW = p->src[0]) <= p->src[1]; srcDue && !stop;
                         srcDue = tvekRangeNext(&decimSrcW, p->src[1], p->src[2])) {
                        for (int dstDue = (decimDstW = p->dst[0]) <= p->dst[1];
                             dstDue && decimDstW <= decimSrcW && !stop;
                             dstDue = tvekRangeNext(&decimDstW, p->dst[1], p->dst[2])) {
                            int sizesFlag = 1;
                            int expertDue = 1;
                            for (int tile = p->tile[0], tileDue = tile <= p->tile[1];
                                 tileDue && !stop;
                                 tileDue = tvekRangeNext(&tile, p->tile[1], p->tile[2])) {
                                for (int ti = 0; ti < p->nTiling && !stop; ti++) {
                                    const int tiling = p->tiling[ti];
                                    if (tiling == 1 && tile != p->tile[0]) continue;
                                    if (!withRoi && tiling != 1 && tile > decimSrcW) continue;
                                    DecimRoi srcRoi, dstRoi;
                                    int srcSide = decimSrcW, dstSide = decimDstW;
                                    if (withRoi) {
                                        srcSide = decimPlaceRoi(
                                            &srcRoi, channels, decimSrcW, tile, number, useCoi,
                                            "srcWidth_MinMaxStep and tileWidth_MinMaxStep");
                                        dstSide = decimPlaceRoi(
                                            &dstRoi, channels, decimDstW, tile, number + 1, useCoi,
                                            "dstWidth_MinMaxStep and tileWidth_MinMaxStep");
                                        number++;
                                        useCoi = !useCoi;
                                        if (!srcSide || !dstSide) continue;
                                    }
                                    if (decimCreateImages(funcName, depth, channels, order, tiling,
                                                          srcSide, srcSide, tile,
                                                          withRoi ? &srcRoi : NULL, dstSide,
                                                          dstSide, tile,
                                                          withRoi ? &dstRoi : NULL) == 2) {
                                        decimDeleteImages();
                                        continue;
                                    }
                                    if (expertDue) {
                                        decimDeletePlainCopies();
                                        if (!withRoi) expertDue = 0;
                                        if (!decimCreatePlainCopies()
                                            || !tvekExpertReference(funcName, decimCallReference)) {
                                            last = TST_FAIL;
                                            stop = 1;
                                            break;
                                        }
                                    }
                                    decimPrintGroupHeader(&headerFlag, &sizesFlag, withRoi);
                                    last = tvekExpert(funcName, decimCallLibrary);
                                    if (last == 0)
                                        decimCheckResult(funcName, NULL);
                                    else
                                        last = decimCheckResult(funcName, maxError);
                                    if (last == TST_FAIL) ++*nErrors;
                                    tvekCombineStatus(&status, last);
                                    if (*nErrors >= tvekGetNumErrors()) {
                                        tstWrite(TW_RUN | TW_CON | TW_LST | TW_SUM,
                                                 "    Too many errors\n");
                                        stop = 1;
                                    }
                                    decimDeleteImages();
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    decimDeleteImages();
    decimDeletePlainCopies();
    tvekCombineStatus(&status, last);
    return status;
}

/* The keys whose sets are empty, joined by ", " into names; 0 when none is. */
static int decimEmptySets(const DecimParams* p, char* names, size_t size)
{
    const struct {
        const char* key;
        int count;
    } sets[6] = {{"interpolate", p->nInterp}, {"depth", p->nDepth}, {"nChannels", p->nChannels},
                 {"dataOrder", p->nOrder},    {"tiling", p->nTiling}, {"_roi", p->roiFlags & 3}};
    names[0] = '\0';
    for (int i = 0; i < 6; i++)
        if (!sets[i].count)
            snprintf(names + strlen(names), size - strlen(names), "%s%s", names[0] ? ", " : "",
                     sets[i].key);
    return names[0] != '\0';
}

/* Why a run made no data set, naming the settings that made it so. */
static void decimSayNoDataSet(const DecimParams* p)
{
    char empty[96];
    const int chosen = tvekGetSelectedDataSet();
    const int64_t srcLast =
        p->src[0] + ((int64_t)p->src[1] - p->src[0]) / p->src[2] * p->src[2];
    /* (a data set number past the run's: tvekFinishAlgoTest names it) */
    if (chosen > 0)
        return;
    if (decimUnusableSaid)
        return;
    else if (p->dst[0] > srcLast)
        tstWrite(TW_RUN | TW_CON | TW_LST,
                 "\n    No data set ran: a destination side runs only up to its source side,"
                 " and dstWidth_MinMaxStep=%s begins above the largest of"
                 " srcWidth_MinMaxStep=%s, %lld\n",
                 p->dstText, p->srcText, (long long)srcLast);
    else if (decimEmptySets(p, empty, sizeof empty))
        tstWrite(TW_RUN | TW_CON | TW_LST, "\n    No data set ran: %s chose nothing\n", empty);
    else
        tstWrite(TW_RUN | TW_CON | TW_LST,
                 "\n    No data set ran: interpolate, depth, nChannels, dataOrder and tiling"
                 " chose none that go together\n");
}

static int t_AlgoGeom(intptr_t arg)
{
    const char* funcName = (const char*)arg;
    int status = TST_UNDEF;
    double maxError = -1.0;
    int nErrors = 0;
    DecimParams p;
    memset(&p, 0, sizeof p);
    decimUnusableSaid = 0;
    if (!tvekReadAlgoSettings() || !decimReadParams(&p) || !tvekReadTestNumber()) return TST_UNDEF;
    if (p.roiFlags & 1) status = decimRunCases(&p, funcName, status, 0, &nErrors, &maxError);
    if (p.roiFlags & 2) status = decimRunCases(&p, funcName, status, 1, &nErrors, &maxError);
    if (status == TST_UNDEF) decimSayNoDataSet(&p);
    tstWrite(TW_RUN | TW_CON, "\n");
    return tvekFinishAlgoTest(status, maxError);
}

void tstRegCmadecim(void)
{
    tstRegisterTestArg("vekDecimate", "Algorithm Test for vekDecimate", "Algorithm",
                       (TstBody)(void (*)(void))t_AlgoGeom, (intptr_t) "vekDecimate",
                       "t_AlgoGeom(\"vekDecimate\")", __FILE__, __LINE__, 1);
}
