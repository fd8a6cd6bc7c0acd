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

/* The longest user filter timed: one call costs about the product of the
   taps and the pixels (a 4096-tap filter takes 0.2 s a call on 256x256,
   65536 taps 8 s), so a longer one would hold the run for minutes. */
#define WAVE_MAX_TAPS 1024

/* What the par1 and par2 rules read: the lists read before them. */
typedef struct {
    const int* types;
    int nTypes;
    const int* par1;
    int nPar1;
} WaveLists;

static int waveTypeOf(const WaveLists* lists, int i)
{
    return i < lists->nTypes ? lists->types[i] : -1;
}

/* par1 of case i: the order that vekWtInit takes for the case's type
   (types without an order take any), or a user filter's length. */
static int waveRulePar1(int i, int par1, const void* context, char* reason, int reasonSize)
{
    int type = waveTypeOf((const WaveLists*)context, i);
    int high = 0;
    switch (type) {
    case 1: high = 10; break;
    case 2: high = 7; break;
    case 3: high = 5; break;
    case 5: case 6: high = 3; break;
    case WAVE_USER:
        if (par1 >= 2 && par1 <= WAVE_MAX_TAPS) return 1;
        snprintf(reason, (size_t)reasonSize, "a user filter (case %d) has 2 to %d taps", i + 1,
                 WAVE_MAX_TAPS);
        return 0;
    default: return 1;
    }
    if (par1 >= 1 && par1 <= high) return 1;
    snprintf(reason, (size_t)reasonSize, "a %s (case %d) has the orders 1 to %d",
             tvekTextWavelet((unsigned)type), i + 1, high);
    return 0;
}

/* par2 of case i: a spline's additional order, of the parity of its
   order (2 to 8 for order 2, 1 to 9 otherwise), or a user filter's
   length; other types ignore it. */
static int waveRulePar2(int i, int par2, const void* context, char* reason, int reasonSize)
{
    const WaveLists* lists = (const WaveLists*)context;
    int type = waveTypeOf(lists, i);
    if (type == WAVE_USER) {
        if (par2 >= 2 && par2 <= WAVE_MAX_TAPS) return 1;
        snprintf(reason, (size_t)reasonSize, "a user filter (case %d) has 2 to %d taps", i + 1,
                 WAVE_MAX_TAPS);
        return 0;
    }
    if ((type != 5 && type != 6) || i >= lists->nPar1) return 1;
    int par1 = lists->par1[i];
    int low = par1 == 2 ? 2 : 1, high = par1 == 2 ? 8 : 9;
    if (par2 >= low && par2 <= high && (par2 - low) % 2 == 0) return 1;
    snprintf(reason, (size_t)reasonSize,
             "a %s of order %d (case %d) has the additional orders %d to %d in steps of 2",
             tvekTextWavelet((unsigned)type), par1, i + 1, low, high);
    return 0;
}

static int waveCheckPar1(const char* text, const void* context, char* item, int itemSize,
                         char* reason, int reasonSize)
{
    return tvekCheckIntList(text, context, waveRulePar1, item, itemSize, reason, reasonSize);
}

static int waveCheckPar2(const char* text, const void* context, char* item, int itemSize,
                         char* reason, int reasonSize)
{
    return tvekCheckIntList(text, context, waveRulePar2, item, itemSize, reason, reasonSize);
}

static int waveReadParms(const char* name, tvekTimingDataSet* ds)
{
    (void)name;
    if (!tvekReadDataSet(ds, "8u", "1", "pixel,plane", "8", "64x64,256x256", "no,yes", "no,yes",
                         "no"))
        return 0;
    int n = INT32_MAX;
    WaveLists lists = {NULL, 0, NULL, 0};
    /* The orders and lengths are refused at their question where the
       library would refuse the case they make. */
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
                          "", perfParseWaveletList, &waveTypeList))
        return 0;
    lists.types = waveTypeList;
    lists.nTypes = n;
    if (!tvekReadBoundParmList(&n, "par1",
                               "0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2, 3, 4, 5, 6, 7, 1, 2, 3, "
                               "4, 5, 0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 1, 1, 1, 2, 2, 2, 2, "
                               "3, 3, 3, 3, 3, 2, 3, 6, 7, 10, 11, 2, 3, 10, 11, ",
                               "", tvekParseIntList, &wavePar1List, waveCheckPar1, &lists))
        return 0;
    lists.par1 = wavePar1List;
    lists.nPar1 = n;
    if (!tvekReadBoundParmList(&n, "par2",
                               "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                               "0, 0, 0, 1, 3, 5, 2, 4, 6, 8, 1, 3, 5, 7, 9, 1, 3, 5, 2, 4, 6, 8, "
                               "1, 3, 5, 7, 9, 2, 3, 6, 7, 10, 11, 10, 11, 2, 3, ",
                               "", tvekParseIntList, &wavePar2List, waveCheckPar2, &lists))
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
