/*
 * cmtrdc.cpp - timing of bit reduction: one test, timed on every layout
 * of its data set once per entry of the destination-depth, jitter, dither
 * and level lists. A destination never has more bits than its source; a
 * 1u destination is one channel in pixel order, and a 32s source reaches
 * it only undithered.
 */
#include "cm_perf.h"
#include "cm_misc.h"
#include "cm_tile.h"
#include "cm_print.h"
#include "tst.h"

#include <stdio.h>
#include <string.h>

extern const tvekPerfModule cmtrdcModule;

TST_BODY_LINE(rdcPerfTest);
/* Performance Test for VEK Reduce Bits Functions
   Times vekReduceBits on every layout and parameter set. */
static int rdcPerfTest(intptr_t name)
{
    return tvekPerfBody(&cmtrdcModule, (const char*)name);
}

static VekImage* rdcSrc = NULL;
static VekImage* rdcDst = NULL;
static int rdcJitter = 0, rdcDither = 1, rdcLevels = 2;
static int* rdcDepthList = NULL;
static int* rdcJitterList = NULL;
static int* rdcDitherList = NULL;
static int* rdcLevelList = NULL;

static void ctrReduceBits(void) { vekReduceBits(rdcSrc, rdcDst, rdcJitter, rdcDither, rdcLevels); }

static const tvekPerfCall rdcCalls[] = {
    TVEK_PERF_CALL(vekReduceBits, ctrReduceBits),
};

/* Dither names to the library's codes; an unknown name is no dithering. */
static int perfParseDitherList(const char* text, int** list)
{
    static const tvekPerfWord dithers[] = {
        {"none", 1}, {"fs", 2}, {"jjh", 4}, {"stuckey", 8}, {"bayer", 16}};
    static const tvekPerfWords words = {dithers, 5, 1};
    return tvekParseWordList(text, list, &words);
}

/* Destination depths: vekReduceBits writes 1u and the integer depths 8u,
   16u and 32s alone (a destination deeper than the source is a case the
   test leaves out). */
static int rdcCheckDepths(const char* text, const void*, char* item, int itemSize, char* reason,
                          int reasonSize)
{
    int* depths = NULL;
    int n = tvekParseDepthList(text ? text : "", &depths);
    int fits = 1;
    for (int i = 0; i < n && fits; i++) {
        int d = depths[i];
        if (d == VEK_DEPTH_1U || d == VEK_DEPTH_8U || d == VEK_DEPTH_16U || d == VEK_DEPTH_32S)
            continue;
        fits = 0;
        snprintf(item, (size_t)itemSize, "%s", tvekTextDepth(d));
        snprintf(reason, (size_t)reasonSize, "a reduced destination (case %d) is 1u, 8u, 16u or 32s",
                 i + 1);
    }
    tvekFreeParsedList(depths);
    return fits;
}

static int rdcRuleJitter(int i, int jitter, const void*, char* reason, int reasonSize)
{
    if (jitter >= 0 && jitter <= 100) return 1;
    snprintf(reason, (size_t)reasonSize, "a jitter (case %d) is 0 to 100 percent", i + 1);
    return 0;
}

static int rdcCheckJitters(const char* text, const void* context, char* item, int itemSize,
                           char* reason, int reasonSize)
{
    return tvekCheckIntList(text, context, rdcRuleJitter, item, itemSize, reason, reasonSize);
}

/* What the level rule reads: the dither list read before it. */
typedef struct {
    const int* dithers;
    int count;
} RdcDithers;

/* Levels: 2 or more where the case dithers; a case without dithering does
   not use its level. */
static int rdcRuleLevel(int i, int level, const void* context, char* reason, int reasonSize)
{
    const RdcDithers* d = (const RdcDithers*)context;
    if (level >= 2 || i >= d->count || d->dithers[i] == 1) return 1;
    snprintf(reason, (size_t)reasonSize, "a dithered case (case %d, %s) has 2 or more levels",
             i + 1, tvekTextDither(d->dithers[i]));
    return 0;
}

static int rdcCheckLevels(const char* text, const void* context, char* item, int itemSize,
                          char* reason, int reasonSize)
{
    return tvekCheckIntList(text, context, rdcRuleLevel, item, itemSize, reason, reasonSize);
}

static int rdcReadParms(const char* name, tvekTimingDataSet* ds)
{
    (void)name;
    if (!tvekReadDataSet(ds, "8u,16u,32s", "3", "pixel,plane", "8", "64x64,256x256", "no", "no",
                         "no,64x64"))
        return 0;
    /* The values vekReduceBits takes as typed are refused at their
       question where it would refuse the case they make. */
    int n = INT32_MAX;
    if (!tvekReadBoundParmList(&n, "dst_depth",
                               "1u,1u,1u,1u,1u,1u,8u,8u,8u,8u,8u,8u,16u,16u,16u,16u,16u,16u,",
                               "dstImage->depth", tvekParseDepthList, &rdcDepthList,
                               rdcCheckDepths, NULL)
        || !tvekReadBoundParmList(&n, "jitterType",
                                  "0, 10, 0, 0, 0, 0,0, 10, 0, 0, 0, 0,0, 10, 0, 0, 0, 0,", "",
                                  tvekParseIntList, &rdcJitterList, rdcCheckJitters, NULL)
        || !tvekReadParmList(&n, "ditherType",
                             "none,none,fs,jjh,stuckey,bayer,none,none,fs,jjh,stuckey,bayer,none,"
                             "none,fs,jjh,stuckey,bayer,",
                             "", perfParseDitherList, &rdcDitherList))
        return 0;
    RdcDithers dithers = {rdcDitherList, n};
    if (!tvekReadBoundParmList(&n, "level", "2, 2, 2, 2, 2, 2,2, 2, 2, 2, 2, 2,2, 2, 2, 2, 2, 2,",
                               "", tvekParseIntList, &rdcLevelList, rdcCheckLevels, &dithers))
        return 0;
    return n;
}

static void rdcFreeCase(void)
{
    tvekDeleteImage(rdcSrc);
    tvekDeleteImage(rdcDst);
    rdcSrc = rdcDst = NULL;
}

static int rdcBits(int depth) { return depth & ~VEK_DEPTH_SIGN; }

static int rdcCreateCase(const char* name, tvekTimingDataSet* ds, int i)
{
    (void)name;
    /* The case changes the current layout's channels until the odometer
       applies the next layout. */
    int dstDepth = rdcDepthList[i];
    if (rdcBits(ds->depth) < rdcBits(dstDepth)) return 0;
    if (dstDepth == VEK_DEPTH_1U) {
        tvekSetChannelSet(ds, -1, 1);
        if (ds->nOrders == 2 && ds->dataOrder == VEK_DATA_ORDER_PLANE) return 0;
    } else {
        int k = ds->iChannels;
        tvekSetChannelSet(ds, -1, ds->setAlpha[k] ? -ds->setChannels[k] : ds->setChannels[k]);
    }
    if (ds->depth == VEK_DEPTH_32S && dstDepth == VEK_DEPTH_1U && rdcDitherList[i] != 1) return 0;
    tvekTimingDataSet dst;
    tvekDataSetCopy(ds, &dst);
    dst.depth = dstDepth;
    rdcSrc = tvekCreateTimingImage(ds);
    rdcDst = tvekCreateTimingImage(&dst);
    if (!rdcSrc || !rdcDst) return 0;
    rdcJitter = rdcJitterList[i];
    rdcDither = rdcDitherList[i];
    rdcLevels = rdcLevelList[i];
    return 1;
}

static void rdcPrintCase(int index, const perfResult* result, const char* name)
{
    if (index < 0) {
        tvekTimingTableHead("->dstDepth dstColor", "px*ch", NULL);
        return;
    }
    tvekSetDataSet(index + 1);
    char jitter[16], levels[16], text[160];
    snprintf(jitter, sizeof jitter, "%d", rdcJitter);
    snprintf(levels, sizeof levels, "%d", rdcLevels);
    const char* dither = tvekTextDither(rdcDither);
    snprintf(text, sizeof text, "jitter=%s dither=%s%s%s%s", jitter, dither,
             rdcDither ? " level=" : "", rdcDither ? levels : "",
             tvekTextColorConversion(rdcSrc, rdcDst));
    double units = tvekWorkUnits(name, "px*ch", rdcSrc, 0, 0);
    tvekTimingTableLine(result, name, rdcSrc, text, units, 0);
    if (result)
        tvekTimingCsvRow(result, name, NULL, units, "px*ch", jitter, dither,
                         rdcDither ? levels : "", rdcSrc, rdcDst);
}

static void rdcFreeParms(tvekTimingDataSet* ds)
{
    tvekFreeDataSet(ds);
    tvekFreeIntList(rdcDepthList);
    tvekFreeIntList(rdcJitterList);
    tvekFreeParsedList(rdcDitherList);
    tvekFreeIntList(rdcLevelList);
    rdcDepthList = rdcJitterList = rdcDitherList = rdcLevelList = NULL;
}

extern const tvekPerfModule cmtrdcModule = {
    "Performance Test for VEK Reduce Bits Functions",
    __FILE__,
    rdcPerfTestLine,
    rdcPerfTest,
    rdcCalls,
    (int)(sizeof rdcCalls / sizeof rdcCalls[0]),
    rdcReadParms,
    rdcCreateCase,
    rdcFreeCase,
    rdcPrintCase,
    rdcFreeParms,
    NULL,
};

void tstRegCmtrdc(void)
{
    tvekPerfRegister(&cmtrdcModule);
}
