/*
 * cfathres.cpp - the Algorithm test of vekThreshold: the library's
 * two-level threshold against the test's own reference (thresref.h) over
 * 40 layouts, five integer depths by both data orders, both alignments and
 * both origins, each with a source filled over its depth's whole range and
 * ROIs placed differently in the source and the destination.
 *
 * The test is registered three times with the arguments 0, 1 and 2; only
 * argument 2 runs, the others end at once without a result box.
 */
#include "tst.h"
#include "tstreg.h"
#include "imgbasic.h"
#include "thresref.h"
#include "tstread.h"

#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#define THR_OUT (TW_RUN | TW_CON | TW_LST)
#define THR_OUT_SUM (THR_OUT | TW_SUM)

typedef struct {
    int depth;
    const char* name;
} ThrDepth;

static const ThrDepth thrDepths[] = {
    {VEK_DEPTH_8S, "8S"}, {VEK_DEPTH_16S, "16S"}, {VEK_DEPTH_32S, "32S"},
    {VEK_DEPTH_8U, "8U"}, {VEK_DEPTH_16U, "16U"},
};
static const int thrOrders[] = {VEK_DATA_ORDER_PIXEL, VEK_DATA_ORDER_PLANE};
static const char* const thrOrderNames[] = {"PIXEL", "PLANE"};
static const int thrAligns[] = {VEK_ALIGN_DWORD, VEK_ALIGN_QWORD};
static const char* const thrAlignNames[] = {"DWORD", "QWORD"};
static const int thrOrigins[] = {VEK_ORIGIN_TL, VEK_ORIGIN_BL};
static const char* const thrOriginNames[] = {"TL", "BL"};

static const char* const thrLegend[] = {
    "\n Threshold   - threshold value\n",
    " Depth       - depth Images\n",
    " Order       - data order\n",
    " Align       - data align\n",
    " Origin      - data origin\n",
    " Mismatch    - number mismatched point\n",
    "\n  Threshold Depth Order Align Origin Mismatch\n",
};

/* The outcome of the run in progress. */
static int thrResult = TST_OK;

typedef struct {
    int nChann, widthSrc, heightSrc, widthDst, heightDst, thresh;
    int useRoiSrc, coiSrc, xoffsSrc, yoffsSrc, hSrc, wSrc;
    int useRoiDst, coiDst, xoffsDst, yoffsDst, hDst, wDst;
} ThrParams;

static void thrWriteLegend(int flags)
{
    for (unsigned i = 0; i < sizeof thrLegend / sizeof thrLegend[0]; ++i)
        tstWrite(flags, "%s", thrLegend[i]);
}

/* A ROI's channel of interest, which libvek takes from 0 to nChann (the
   default 0 suits any channel count). */
static int thrReadCoi(int* coi, const char* name, int nChann)
{
    char rule[64];
    snprintf(rule, sizeof rule, "the channel of interest is 0 to nChann=%d", nChann);
    return tstReadWithin(coi, name, "0", "channel of interest", 0, nChann, rule);
}

/* 1 when every parameter was read, 0 when a read was abandoned. Channels
   and sides below 1, and a channel of interest past the channels, which
   libvek refuses, are refused at their question. */
static int thrReadParams(ThrParams* p)
{
    static const char side[] = "an image side is 1 or more";
    if (!tstReadWithin(&p->nChann, "&nChann", "5", "number of channels", 1, INT_MAX,
                       "an image has 1 channel or more"))
        return 0;
    if (!tstReadWithin(&p->widthSrc, "&widthSrc", "323", "source image width", 1, INT_MAX, side)
        || !tstReadWithin(&p->heightSrc, "&heightSrc", "487", "source Image height", 1, INT_MAX,
                          side)
        || !tstReadWithin(&p->widthDst, "&widthDst", "323", "destination image width", 1,
                          INT_MAX, side)
        || !tstReadWithin(&p->heightDst, "&heightDst", "487", "destination Image height", 1,
                          INT_MAX, side))
        return 0;
    if (!tstReadInt(&p->thresh, "&thresh", "50", "threshold value, in percents from span"))
        return 0;
    if (!tstReadSelect(&p->useRoiSrc, "&UseRoiSrc", "/N/Y", "Y", "Y - use roi in source image"))
        return 0;
    if (p->useRoiSrc) {
        if (!thrReadCoi(&p->coiSrc, "&coiSrc", p->nChann)) return 0;
        if (!tstReadRoiValue(&p->xoffsSrc, "&xoffsSrc", "23", "x offset of ROI", 0)) return 0;
        if (!tstReadRoiValue(&p->yoffsSrc, "&yoffsSrc", "4", "y offset of ROI", 0)) return 0;
        if (!tstReadRoiValue(&p->hSrc, "&hSrc", "43", "height of ROI", 1)) return 0;
        if (!tstReadRoiValue(&p->wSrc, "&wSrc", "56", "width of ROI", 1)) return 0;
    }
    if (!tstReadSelect(&p->useRoiDst, "&UseRoiDst", "/N/Y", "Y",
                       "Y - use roi in destination image"))
        return 0;
    if (p->useRoiDst) {
        if (!thrReadCoi(&p->coiDst, "&coiDst", p->nChann)) return 0;
        if (!tstReadRoiValue(&p->xoffsDst, "&xoffsDst", "12", "x offset of ROI", 0)) return 0;
        if (!tstReadRoiValue(&p->yoffsDst, "&yoffsDst", "23", "y offset of ROI", 0)) return 0;
        if (!tstReadRoiValue(&p->hDst, "&hDst", "27", "height of ROI", 1)) return 0;
        if (!tstReadRoiValue(&p->wDst, "&wDst", "87", "width of ROI", 1)) return 0;
    }
    return 1;
}

/* 1 when the two images have as many channels to threshold, which libvek
   requires: a channel of interest counts as one channel, an image without
   one (or without a ROI) as all its nChann. Otherwise 0, after a line that
   names the settings of both images; neither value alone is wrong, so
   neither is refused at its question. */
static int thrChannelsAgree(const ThrParams* p)
{
    const int srcCoi = p->useRoiSrc ? p->coiSrc : 0;
    const int dstCoi = p->useRoiDst ? p->coiDst : 0;
    if ((srcCoi != 0) == (dstCoi != 0)) return 1;
    char src[48], dst[48];
    if (p->useRoiSrc) snprintf(src, sizeof src, "coiSrc=%d", p->coiSrc);
    else snprintf(src, sizeof src, "UseRoiSrc=N (no channel of interest)");
    if (p->useRoiDst) snprintf(dst, sizeof dst, "coiDst=%d", p->coiDst);
    else snprintf(dst, sizeof dst, "UseRoiDst=N (no channel of interest)");
    tstWrite(THR_OUT_SUM,
             "\n%s and %s cannot be used together: libvek thresholds as many channels as it"
             " writes, so either both images have a channel of interest (1 to nChann=%d) or"
             " neither has\n",
             src, dst, p->nChann);
    return 0;
}

/* 1 when libvek can lay out the source and the destination in the widest
   layout of the table (32 bits a sample, rows aligned to 8 bytes, either
   order); otherwise 0, after a line that names the settings. */
static int thrImagesFit(const ThrParams* p)
{
    for (int k = 0; k < 2; ++k) {
        const int width = k ? p->widthDst : p->widthSrc;
        const int height = k ? p->heightDst : p->heightSrc;
        if (tstLayoutFits((int64_t)width * p->nChann, height, 32, 1, 8)
            && tstLayoutFits(width, height, 32, p->nChann, 8))
            continue;
        const char* side = k ? "Dst" : "Src";
        tstWrite(THR_OUT_SUM,
                 "\nwidth%s=%d, height%s=%d and nChann=%d make an image of %d channel%s of 32"
                 " bits larger than 2 GB: libvek cannot make it\n",
                 side, width, side, height, p->nChann, p->nChann, p->nChann == 1 ? "" : "s");
        return 0;
    }
    return 1;
}

static void thrRelease(VekImage** images, int flags)
{
    for (int i = 0; i < 3; ++i)
        if (images[i]) vekDeallocate(images[i], flags);
}

/* One layout; 1 when it ran, 0 when an image could not be made. */
static int thrRunCase(const ThrParams* p, const ThrDepth* depth, int o, int a, int g,
                      int* failedBefore)
{
    VekImage* images[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        int width = i == 0 ? p->widthSrc : p->widthDst;
        int height = i == 0 ? p->heightSrc : p->heightDst;
        images[i] = vekCreateImageHeader(p->nChann, 0, depth->depth, "Test", "Test",
                                         thrOrders[o], thrOrigins[g], thrAligns[a], width,
                                         height, 0, 0, 0, 0);
    }
    if (!images[0] || !images[1] || !images[2]) {
        tstWrite(THR_OUT_SUM, "Out of memory\n");
        thrRelease(images, VEK_IMAGE_HEADER);
        return 0;
    }
    for (int i = 0; i < 3; ++i) vekAllocateImage(images[i], 1, 0);
    if (!images[0]->imageData || !images[1]->imageData || !images[2]->imageData) {
        tstWrite(THR_OUT_SUM, "Out of memory\n");
        thrRelease(images, VEK_IMAGE_ALL);
        return 0;
    }
    VekImage* src = images[0];
    VekImage* dst = images[1];
    VekImage* ref = images[2];
    if (p->useRoiSrc)
        src->roi = vekCreateROI(p->coiSrc, p->xoffsSrc, p->yoffsSrc, p->wSrc, p->hSrc);
    if (p->useRoiDst) {
        dst->roi = vekCreateROI(p->coiDst, p->xoffsDst, p->yoffsDst, p->wDst, p->hDst);
        ref->roi = vekCreateROI(p->coiDst, p->xoffsDst, p->yoffsDst, p->wDst, p->hDst);
    }
    fillImageFullRange(src);
    int threshold = thresholdFromPercent(depth->depth, p->thresh);
    vekSetErrStatus(0);
    vekThreshold(src, dst, threshold);
    const int refused = vekGetErrStatus();
    vekSetErrStatus(0);
    thresholdReference(src, ref, threshold);
    int count = countDifferentValues(dst, ref);

    int flags = THR_OUT;
    /* The parameters were checked against libvek's rules, so a refusal is
       the library's fault; the untouched destination must not pass as a
       match. */
    if (refused != 0) {
        tstWrite(THR_OUT_SUM, "libvek refused vekThreshold (%s): nothing was compared\n",
                 vekErrorStr(refused));
        thrResult = TST_FAIL;
    }
    if (count != 0 || refused != 0) {
        thrResult = TST_FAIL;
        if (!*failedBefore) thrWriteLegend(TW_RUN | TW_SUM);
        *failedBefore = 1;
        flags |= TW_SUM;
    }
    tstWrite(flags, "%11d %3s   %5s %5s   %2s   %7d\n", threshold, depth->name,
             thrOrderNames[o], thrAlignNames[a], thrOriginNames[g], count);
    thrRelease(images, VEK_IMAGE_ALL);
    return 1;
}

static int Algorithm_Threshold(intptr_t arg)
{
    if (arg != 2) return TST_UNDEF;
    ThrParams p;
    memset(&p, 0, sizeof p);
    if (!thrReadParams(&p) || !thrChannelsAgree(&p) || !thrImagesFit(&p)) return TST_UNDEF;

    thrResult = TST_OK;
    thrWriteLegend(THR_OUT);
    int failedBefore = 0;
    for (unsigned d = 0; d < sizeof thrDepths / sizeof thrDepths[0]; ++d)
        for (int o = 0; o < 2; ++o)
            for (int a = 0; a < 2; ++a)
                for (int g = 0; g < 2; ++g)
                    if (!thrRunCase(&p, &thrDepths[d], o, a, g, &failedBefore))
                        return TST_UNDEF;
    return thrResult;
}

static void tstRegAlgorithmThreshold(void)
{
    for (intptr_t i = 0; i < 3; ++i)
        tstRegisterTestArg("vekThreshold", "", "Algorithm",
                           (TstBody)(void (*)(void))Algorithm_Threshold, i,
                           "Algorithm_Threshold(i)", __FILE__, __LINE__, 1);
}

void tstRegCfathres(void)
{
    tstRegAlgorithmThreshold();
}
