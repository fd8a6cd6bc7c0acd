/*
 * cmtwave.cpp - timing of one level of wavelet decomposition and
 * reconstruction: two tests, each timed on every layout of its data set
 * once per wavelet of the type, par1 and par2 lists (58 by default). The
 * full-size image is the layout's (8u, one channel); the four sub-bands
 * are 32f images made from the layout halved, so on a ROI layout they are
 * 64 pixels wider than their half-size ROI.
 */
#include "cm_perf.h"
#include "cm_misc.h"
#include "cm_print.h"
#include "cm_tile.h"
#include "tst.h"
#include "tstmem.h"

#include <stdio.h>
#include <string.h>

extern const tvekPerfModule cmtwaveModule;

TST_BODY_LINE(wavePerfTest);
/* Performance Test for VEK Wavelet Functions
   Times the named wavelet transform on every layout and wavelet. */
static int wavePerfTest(intptr_t name)
{
    return tvekPerfBody(&cmtwaveModule, (const char*)name);
}

#define WAVE_USER 9

static VekImage* waveFull = NULL;
static VekImage* waveBands[4] = {NULL, NULL, NULL, NULL};
/* Filled by the library for each case and released after it; a case
   that was not built leaves it released (null taps). */
static VekWtKernel waveKernel;
static float* waveUserTaps = NULL;
static int* waveTypeList = NULL;
static int* wavePar1List = NULL;
static int* wavePar2List = NULL;

static void ctwDecompose(void)
{
    vekWtDecompose(&waveKernel, waveFull, waveBands[0], waveBands[1], waveBands[2],
                   waveBands[3]);
}
static void ctwReconstruct(void)
{
    vekWtReconstruct(&waveKernel, waveBands[0], waveBands[1], waveBands[2], waveBands[3],
                     waveFull);
}

static const tvekPerfCall waveCalls[] = {
    TVEK_PERF_CALL(vekWtDecompose, ctwDecompose),
    TVEK_PERF_CALL(vekWtReconstruct, ctwReconstruct),
};

/* Wavelet names to the library's types; an unknown name is Haar. */
static int perfParseWaveletList(const char* text, int** list)
{
    static const tvekPerfWord types[] = {
        {"haar", 0},    {"daublet", 1},     {"symmlet", 2},   {"coiflet", 3},    {"vaidyanathan", 4},
        {"bspline", 5}, {"bsplinedual", 6}, {"linspline", 7}, {"quadspline", 8}, {"user", 9}};
    static const tvekPerfWords words = {types, 10, 0};
    return tvekParseWordList(text, list, &words);
}

static int waveReadParms(const char* name, tvekTimingDataSet* ds)
{
    (void)name;
    if (!tvekReadDataSet(ds, "8u", "1", "pixel,plane", "8", "64x64,256x256", "no,yes", "no,yes",
                         "no"))
        return 0;
    int n = INT32_MAX;
    if (!tvekReadParmList(&n, "wtType",
                          "haar, daublet, daublet, daublet, daublet, daublet, daublet, daublet, "
                          "daublet, daublet, daublet, symmlet, symmlet, symmlet, symmlet, "
                          "symmlet, symmlet, symmlet, coiflet, coiflet, coiflet, coiflet, "
                          "coiflet, vaidyanathan,bspline, bspline, bspline, bspline, bspline, "
                          "bspline, bspline, bspline, bspline, bspline, bspline, bspline, "
                          "bsplinedual, bsplinedual, bsplinedual, bsplinedual, bsplinedual, "
                          "bsplinedual, bsplinedual, bsplinedual, bsplinedual, bsplinedual, "
                          "bsplinedual, bsplinedual, user, user, user, user, user, user, user, "
                          "user, user, user, ",
                          "", perfParseWaveletList, &waveTypeList)
        || !tvekReadParmList(&n, "par1",
                             "0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, "
                             "5, 0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 1, 1, 1, 2, 2, 2, 2, 3, 3, "
                             "3, 3, 3, 2, 3, 6, 7, 10, 11, 2, 3, 10, 11, ",
                             "", tvekParseIntList, &wavePar1List)
        || !tvekReadParmList(&n, "par2",
                             "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                             "0, 0, 1, 3, 5, 2, 4, 6, 8, 1, 3, 5, 7, 9, 1, 3, 5, 2, 4, 6, 8, 1, 3, "
                             "5, 7, 9, 2, 3, 6, 7, 10, 11, 10, 11, 2, 3, ",
                             "", tvekParseIntList, &wavePar2List))
        return 0;
    return n;
}

static void waveFreeParms(tvekTimingDataSet* ds)
{
    tvekFreeDataSet(ds);
    tvekFreeParsedList(waveTypeList);
    tvekFreeIntList(wavePar1List);
    tvekFreeIntList(wavePar2List);
    waveTypeList = wavePar1List = wavePar2List = NULL;
}

static void perfFreeUserTaps(void)
{
    waveUserTaps = (float*)tstFree(waveUserTaps);
}

/* One buffer of ones serves all four user filters: lengths par1, par2,
   par2, par1, each anchored at its half; the library copies the taps. */
static int perfMakeUserTaps(int par1, int par2)
{
    int longest = par1 > par2 ? par1 : par2;
    if (longest < 1) return 0;
    waveUserTaps = tstsbAllocate(longest);
    if (!waveUserTaps) return 0;
    for (int k = 0; k < longest; k++) waveUserTaps[k] = 1.0f;
    const float* taps[4] = {waveUserTaps, waveUserTaps, waveUserTaps, waveUserTaps};
    int lengths[4] = {par1, par2, par2, par1};
    int offsets[4];
    for (int k = 0; k < 4; k++) offsets[k] = lengths[k] >> 1;
    return vekWtInitUserTaps(taps, lengths, offsets, &waveKernel) == 0;
}

static void waveFreeCase(void)
{
    tvekDeleteImage(waveFull);
    waveFull = NULL;
    for (VekImage*& band : waveBands) {
        tvekDeleteImage(band);
        band = NULL;
    }
    perfFreeUserTaps();
    vekWtFree(&waveKernel);
}

static int waveCreateCase(const char* name, tvekTimingDataSet* ds, int i)
{
    (void)name;
    waveFull = tvekCreateTimingImage(ds);
    if (!waveFull) return 0;
    tvekTimingDataSet half;
    tvekDataSetCopy(ds, &half);
    half.depth = VEK_DEPTH_32F;
    half.width >>= 1;
    half.height >>= 1;
    for (VekImage*& band : waveBands) {
        band = tvekCreateTimingImage(&half);
        if (!band) return 0;
    }
    if (waveTypeList[i] == WAVE_USER) return perfMakeUserTaps(wavePar1List[i], wavePar2List[i]);
    return vekWtInit(waveTypeList[i], wavePar1List[i], wavePar2List[i], &waveKernel) == 0;
}

static void wavePrintCase(int index, const perfResult* result, const char* name)
{
    if (index < 0) {
        tvekTimingTableHead("WtType Parm1 Parm2", "px*ch", NULL);
        return;
    }
    tvekSetDataSet(index + 1);
    /* The user kernel shows the lengths it holds. */
    if (waveKernel.type == WAVE_USER) {
        waveKernel.par1 = waveKernel.filtDecLow.length;
        waveKernel.par2 = waveKernel.filtDecHigh.length;
    }
    unsigned type = (unsigned)waveKernel.type;
    const char* typeText = tvekTextWavelet(type);
    const char* par1Text = tvekTextWaveletPar1(waveKernel.par1, type, 0);
    const char* par2Text = tvekTextWaveletPar2(waveKernel.par2, type, 0);
    int decompose = strstr(name, "Decomp") != NULL;
    const VekImage* from = decompose ? waveFull : waveBands[0];
    const VekImage* to = decompose ? waveBands[0] : waveFull;
    double units = tvekWorkUnits(name, "px*ch", waveFull, 0, 0);
    char text[256];
    snprintf(text, sizeof text, "%s %s %s %s", tvekTextConversion(from, to), typeText, par1Text,
             par2Text);
    tvekTimingTableLine(result, name, waveFull, text, units, 0);
    if (result)
        tvekTimingCsvRow(result, name, waveFull, units, "px*ch", typeText, par1Text, par2Text,
                         from, to);
}

extern const tvekPerfModule cmtwaveModule = {
    "Performance Test for VEK Wavelet Functions",
    __FILE__,
    wavePerfTestLine,
    wavePerfTest,
    waveCalls,
    (int)(sizeof waveCalls / sizeof waveCalls[0]),
    waveReadParms,
    waveCreateCase,
    waveFreeCase,
    wavePrintCase,
    waveFreeParms,
    NULL,
};

void tstRegCmtwave(void)
{
    tvekPerfRegister(&cmtwaveModule);
}
