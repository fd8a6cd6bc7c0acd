/*
 * cmthist.cpp - timing of the contrast stretch, the histogram and the
 * histogram equalization through look-up tables: three tests, each timed
 * on every layout of its data set; the stretch once per entry of the
 * table-size and interpolation lists, the others once with tables of one
 * key per value. Each case's tables hold its source's histogram before
 * the timing.
 */
#include "cm_perf.h"
#include "cm_lut.h"
#include "cm_misc.h"
#include "cm_numbers.h"
#include "cm_print.h"
#include "cm_tile.h"
#include "tst.h"

#include <stdio.h>
#include <string.h>

extern const tvekPerfModule cmthistModule;

TST_BODY_LINE(histPerfTest);
/* Performance Test for VEK Histogram Functions
   Times the named histogram function on every layout and table set. */
static int histPerfTest(intptr_t name)
{
    return tvekPerfBody(&cmthistModule, (const char*)name);
}

static VekImage* histSrc = NULL;
static VekImage* histDst = NULL;
static VekLUT** histLuts = NULL;
static int* histNumList = NULL;
static int* histModeList = NULL;

static void cthContrastStretch(void) { vekContrastStretch(histSrc, histDst, histLuts); }
static void cthComputeHisto(void) { vekComputeHisto(histSrc, histLuts); }
static void cthHistoEqualize(void) { vekHistoEqualize(histSrc, histDst, histLuts); }

static const tvekPerfCall histCalls[] = {
    TVEK_PERF_CALL(vekContrastStretch, cthContrastStretch),
    TVEK_PERF_CALL(vekComputeHisto, cthComputeHisto),
    TVEK_PERF_CALL(vekHistoEqualize, cthHistoEqualize),
};

/* "inter" interpolates; every other name looks up. */
static int perfParseLutModeList(const char* text, int** list)
{
    static const tvekPerfWord modes[] = {{"inter", 1}};
    static const tvekPerfWords words = {modes, 1, 0};
    return tvekParseWordList(text, list, &words);
}

static void histFreeParms(tvekTimingDataSet* ds)
{
    tvekFreeDataSet(ds);
    tvekFreeIntList(histNumList);
    tvekFreeParsedList(histModeList);
    histNumList = histModeList = NULL;
}

static int histReadParms(const char* name, tvekTimingDataSet* ds)
{
    if (!tvekReadDataSet(ds, strstr(name, "Compute") ? "1u,8u,16u" : "8u,16u", "3",
                         "pixel,plane", "8", "64x64,256x256", "no,yes", "no,yes", "no,64x64"))
        return 0;
    if (!strstr(name, "Stretch")) return 1;
    int n = INT32_MAX;
    if (!tvekReadParmList(&n, "lut_num", "256,256,128,128", "", tvekParseIntList, &histNumList)
        || !tvekReadParmList(&n, "lut_interpolateType", "lookup,inter,lookup,inter", "",
                             perfParseLutModeList, &histModeList))
        return 0;
    return n;
}

static void histFreeCase(void)
{
    tvekDeleteImage(histSrc);
    tvekDeleteImage(histDst);
    histSrc = histDst = NULL;
    histLuts = tvekDeleteLuts(histLuts);
}

static int histCreateCase(const char* name, tvekTimingDataSet* ds, int i)
{
    histSrc = tvekCreateTimingImage(ds);
    histDst = tvekCreateTimingImage(ds);
    if (!histSrc || !histDst) return 0;
    int num = 0, mode = 0;
    if (strstr(name, "Stretch")) {
        /* the LUTs take no more entries than the depth has values, so a
           product past INT_MAX asks for as many as INT_MAX does */
        num = tvekClampInt((long long)histNumList[i] * (histSrc->depth == VEK_DEPTH_16U ? 256 : 1));
        mode = histModeList[i];
    }
    histLuts = tvekCreateLuts(histSrc, num, mode, 0);
    if (!histLuts) return 0;
    vekComputeHisto(histSrc, histLuts);
    return 1;
}

static void histPrintCase(int index, const perfResult* result, const char* name)
{
    int stretch = strstr(name, "Stretch") != NULL;
    if (index < 0) {
        tvekTimingTableHead(stretch ? "num interpolateType" : "lut->num", "px*ch", NULL);
        return;
    }
    tvekSetDataSet(index + 1);
    char num[16], text[64];
    snprintf(num, sizeof num, "%d", histLuts[0]->num);
    const char* modeText = stretch ? tvekTextLutMode(histLuts[0]->interpolateType) : "";
    snprintf(text, sizeof text, "%s %s", num, modeText);
    double units = tvekWorkUnits(name, "px*ch", histSrc, 0, 0);
    tvekTimingTableLine(result, name, histSrc, text, units, 0);
    if (result)
        tvekTimingCsvRow(result, name, histSrc, units, "px*ch", num, modeText, "", NULL, NULL);
}

extern const tvekPerfModule cmthistModule = {
    "Performance Test for VEK Histogram Functions",
    __FILE__,
    histPerfTestLine,
    histPerfTest,
    histCalls,
    (int)(sizeof histCalls / sizeof histCalls[0]),
    histReadParms,
    histCreateCase,
    histFreeCase,
    histPrintCase,
    histFreeParms,
    NULL,
};

void tstRegCmthist(void)
{
    tvekPerfRegister(&cmthistModule);
}
