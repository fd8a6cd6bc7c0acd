/*
 * cmtcorr.cpp - timing of the normalized cross-correlation: one test,
 * timed on every layout of its data set once per template size smaller
 * than the layout. A call costs in proportion to the product of the image
 * and template areas, so each case bounds the engine's adaptive loops.
 */
#include "cm_perf.h"
#include "tstread.h"
#include "cm_misc.h"
#include "cm_tile.h"
#include "tst.h"

#include <stdint.h>
#include <stdio.h>

extern const tvekPerfModule cmtcorrModule;

TST_BODY_LINE(corrPerfTest);
/* Performance Test for vekNormCrossCorr Function
   Times vekNormCrossCorr on every layout and template size. */
static int corrPerfTest(intptr_t name)
{
    return tvekPerfBody(&cmtcorrModule, (const char*)name);
}

static VekImage* corrSrc = NULL;
static VekImage* corrDst = NULL;
static VekImage* corrTpl = NULL;
static int* corrWidthList = NULL;
static int* corrHeightList = NULL;

static void ctcNormCrossCorr(void) { vekNormCrossCorr(corrTpl, corrSrc, corrDst); }

static const tvekPerfCall corrCalls[] = {
    TVEK_PERF_CALL(vekNormCrossCorr, ctcNormCrossCorr),
};

static void corrFreeParms(tvekTimingDataSet* ds)
{
    tvekFreeDataSet(ds);
    tvekFreeIntPairs(corrWidthList, corrHeightList);
    corrWidthList = corrHeightList = NULL;
}

static int corrReadParms(const char* name, tvekTimingDataSet* ds)
{
    (void)name;
    if (!tvekReadDataSet(ds, "8u,16u,8s,16s,32s,32f", "3", "pixel,plane", "8", "64x64,256x256",
                         "no,yes", "no,yes", "no,64x64"))
        return 0;
    char text[1024];
    const tvekSizeBound bound = {tvekDataSetPixelBits(ds), 0, TVEK_TIMING_EXTRA_ROWS};
    if (!tstReadBoundText(text, (int)sizeof text - 1, "templateSize", "16x16,32x32,64x64", "",
                          tvekReadText, tvekCheckSizeList, &bound))
        return 0;
    int n = tvekChosen(tvekParseIntPairs(text, &corrWidthList, &corrHeightList), "templateSize");
    /* A template is timed on the layouts whose images it is smaller than
       in both sides: one such pair is enough for a case. */
    for (int i = 0; i < n; i++)
        for (int k = 0; k < ds->nSizes; k++)
            if (corrWidthList[i] < ds->widths[k] && corrHeightList[i] < ds->heights[k]) return n;
    if (n > 0)
        tstWrite(TW_RUN | TW_CON | TW_LST,
                 "templateSize=%s: no template is smaller than an image of the data set in both"
                 " sides, so there is no case to time\n",
                 text);
    return 0;
}

/* The adaptive loops start at 2 and stop at 2^29 element-products of
   image and template headers, never below 2. The product is taken in 64
   bits: a large template size given at the prompt must not wrap it. */
static void perfSetCorrLoops(void)
{
    int64_t product = (int64_t)corrSrc->width * corrSrc->height * corrTpl->width * corrTpl->height;
    int64_t loops = product > 0 ? 536870912 / product : 2;
    perfSetMinLoops(2);
    perfSetMaxLoops(loops < 2 ? 2 : (int)loops);
}

static void corrFreeCase(void)
{
    tvekDeleteImage(corrSrc);
    tvekDeleteImage(corrDst);
    tvekDeleteImage(corrTpl);
    corrSrc = corrDst = corrTpl = NULL;
}

static int corrCreateCase(const char* name, tvekTimingDataSet* ds, int i)
{
    (void)name;
    corrSrc = tvekCreateTimingImage(ds);
    corrDst = tvekCreateTimingImage(ds);
    if (!corrSrc || !corrDst) return 0;
    tvekTimingDataSet tpl;
    tvekDataSetCopy(ds, &tpl);
    tpl.width = corrWidthList[i];
    tpl.height = corrHeightList[i];
    tpl.tileWidth = tpl.tileHeight = 0;
    tpl.mask = 0;
    if (tpl.height >= ds->height || tpl.width >= ds->width) return 0;
    corrTpl = tvekCreateTimingImage(&tpl);
    if (!corrTpl) return 0;
    perfSetCorrLoops();
    return 1;
}

static void corrPrintCase(int index, const perfResult* result, const char* name)
{
    if (index < 0) {
        tvekTimingTableHead("Template Size", "px*ch", "px*ch*kp");
        return;
    }
    tvekSetDataSet(index + 1);
    char text[32];
    snprintf(text, sizeof text, "%dx%d", corrTpl->width, corrTpl->height);
    double units = tvekWorkUnits(name, "px*ch", corrDst, 0, 0);
    double units2 = tvekWorkUnits(name, "px*ch*kp", corrDst, corrTpl->width, corrTpl->height);
    tvekTimingTableLine(result, name, corrDst, text, units, units2);
    if (result)
        tvekTimingCsvRow(result, name, corrDst, units2, "px*ch*kp", text, "", "", NULL, NULL);
}

extern const tvekPerfModule cmtcorrModule = {
    "Performance Test for vekNormCrossCorr Function",
    __FILE__,
    corrPerfTestLine,
    corrPerfTest,
    corrCalls,
    (int)(sizeof corrCalls / sizeof corrCalls[0]),
    corrReadParms,
    corrCreateCase,
    corrFreeCase,
    corrPrintCase,
    corrFreeParms,
    NULL,
};

void tstRegCmtcorr(void)
{
    tvekPerfRegister(&cmtcorrModule);
}
