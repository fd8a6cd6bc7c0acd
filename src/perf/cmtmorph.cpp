/*
 * cmtmorph.cpp - timing of erosion, dilation, opening and closing: four
 * tests, each timed on every layout of its data set once per iteration
 * count of "nIterations".
 */
#include "cm_perf.h"
#include "cm_misc.h"
#include "cm_tile.h"
#include "tst.h"
#include "tstread.h"

#include <stdio.h>
#include <stdlib.h>

extern const tvekPerfModule cmtmorphModule;

TST_BODY_LINE(morphPerfTest);
/* Performance Test for VEK Morphological Functions
   Times the named operation on every layout and iteration count. */
static int morphPerfTest(intptr_t name)
{
    return tvekPerfBody(&cmtmorphModule, (const char*)name);
}

static VekImage* morphSrc = NULL;
static VekImage* morphDst = NULL;
/* The count of the most recent case of the program's run, whichever test
   timed it: 0 before the first case only, so the first test's table head
   names the per-iteration unit and a later test's head the unit of the
   count it follows. */
static int morphIterations = 0;
static int* morphList = NULL;

static void ctmErode(void) { vekErode(morphSrc, morphDst, morphIterations); }
static void ctmDilate(void) { vekDilate(morphSrc, morphDst, morphIterations); }
static void ctmOpen(void) { vekOpen(morphSrc, morphDst, morphIterations); }
static void ctmClose(void) { vekClose(morphSrc, morphDst, morphIterations); }

static const tvekPerfCall morphCalls[] = {
    TVEK_PERF_CALL(vekErode, ctmErode),
    TVEK_PERF_CALL(vekDilate, ctmDilate),
    TVEK_PERF_CALL(vekOpen, ctmOpen),
    TVEK_PERF_CALL(vekClose, ctmClose),
};

static const char* morphUnit(void)
{
    return morphIterations == 1 ? "px*ch" : "px*ch*itr";
}

/* Iteration counts: libvek takes 1 or more (a word counts as 0, and is
   named as typed). */
static int morphCheckCounts(const char* text, const void*, char* item, int itemSize,
                            char* reason, int reasonSize)
{
    const char* cursor = text ? text : "";
    for (const char* token; (token = tvekNextToken(&cursor, TVEK_LIST_DELIMITERS)) != NULL;) {
        if (atoi(token) >= 1) continue;
        snprintf(item, (size_t)itemSize, "%s", token);
        snprintf(reason, (size_t)reasonSize, "a morphology takes 1 or more iterations");
        return 0;
    }
    return 1;
}

static int morphReadParms(const char* name, tvekTimingDataSet* ds)
{
    (void)name;
    if (!tvekReadDataSet(ds, "1u,8u,16u", "3", "pixel,plane", "8", "64x64,256x256", "no,yes",
                         "no,yes", "no,64x64"))
        return 0;
    char text[1024];
    if (!tstReadBoundText(text, (int)sizeof text - 1, "nIterations", "1,2", "", tvekReadText,
                          morphCheckCounts, NULL))
        return 0;
    return tvekChosen(tvekParseIntList(text, &morphList), "nIterations");
}

static void morphFreeCase(void)
{
    tvekDeleteImage(morphSrc);
    tvekDeleteImage(morphDst);
    morphSrc = morphDst = NULL;
}

static int morphCreateCase(const char* name, tvekTimingDataSet* ds, int i)
{
    (void)name;
    morphSrc = tvekCreateTimingImage(ds);
    morphDst = tvekCreateTimingImage(ds);
    if (!morphSrc || !morphDst) return 0;
    morphIterations = morphList[i];
    return 1;
}

static void morphPrintCase(int index, const perfResult* result, const char* name)
{
    if (index < 0) {
        tvekTimingTableHead("nIterations", morphUnit(), NULL);
        return;
    }
    tvekSetDataSet(index + 1);
    const char* text = tstLongToText(morphIterations);
    double units = tvekWorkUnits(name, morphUnit(), morphDst, morphIterations, 0);
    tvekTimingTableLine(result, name, morphDst, text, units, 0);
    if (result)
        tvekTimingCsvRow(result, name, morphDst, units, morphUnit(), text, "", "", NULL, NULL);
}

static void morphFreeParms(tvekTimingDataSet* ds)
{
    tvekFreeDataSet(ds);
    tvekFreeIntList(morphList);
    morphList = NULL;
}

extern const tvekPerfModule cmtmorphModule = {
    "Performance Test for VEK Morphological Functions",
    __FILE__,
    morphPerfTestLine,
    morphPerfTest,
    morphCalls,
    (int)(sizeof morphCalls / sizeof morphCalls[0]),
    morphReadParms,
    morphCreateCase,
    morphFreeCase,
    morphPrintCase,
    morphFreeParms,
    NULL,
};

void tstRegCmtmorph(void)
{
    tvekPerfRegister(&cmtmorphModule);
}
