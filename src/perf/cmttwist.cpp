/*
 * cmttwist.cpp - timing of the integer colour twist: one test, timed on
 * every layout of its data set with a twist of 16 random values from 0 to
 * 255, scaling value 15, and the offset 5.
 */
#include "cm_perf.h"
#include "cm_misc.h"
#include "cm_tile.h"
#include "tst.h"

#include <stdlib.h>

extern const tvekPerfModule cmttwistModule;

TST_BODY_LINE(twistPerfTest);
/* Performance Test for VEK Color Twist function
   Times vekApplyColorTwist on every layout. */
static int twistPerfTest(intptr_t name)
{
    return tvekPerfBody(&cmttwistModule, (const char*)name);
}

static VekImage* twistSrc = NULL;
static VekImage* twistDst = NULL;
static VekColorTwist* twistRecord = NULL;

static void cttApplyColorTwist(void) { vekApplyColorTwist(twistSrc, twistDst, twistRecord, 5); }

static const tvekPerfCall twistCalls[] = {
    TVEK_PERF_CALL(vekApplyColorTwist, cttApplyColorTwist),
};

static int twistReadParms(const char* name, tvekTimingDataSet* ds)
{
    (void)name;
    return tvekReadDataSet(ds, "8u,16u", "3", "pixel,plane", "8", "64x64,256x256", "no,yes",
                           "no,yes", "no,64x64")
               ? 1
               : 0;
}

static void twistFreeCase(void)
{
    tvekDeleteImage(twistSrc);
    tvekDeleteImage(twistDst);
    if (twistRecord) vekDeleteColorTwist(twistRecord);
    twistSrc = twistDst = NULL;
    twistRecord = NULL;
}

static int twistCreateCase(const char* name, tvekTimingDataSet* ds, int i)
{
    (void)name;
    (void)i;
    twistSrc = tvekCreateTimingImage(ds);
    twistDst = tvekCreateTimingImage(ds);
    if (!twistSrc || !twistDst) return 0;
    int data[16];
    for (int& d : data) d = rand() >> 7 & 0xFF;
    twistRecord = vekCreateColorTwist(data, 15);
    return twistRecord != NULL;
}

static void twistPrintCase(int index, const perfResult* result, const char* name)
{
    if (index < 0) {
        tvekTimingTableHead("", "px*ch", NULL);
        return;
    }
    tvekSetDataSet(index + 1);
    double units = tvekWorkUnits(name, "px*ch", twistDst, 0, 0);
    tvekTimingTableLine(result, name, twistDst, NULL, units, 0);
    if (result) tvekTimingCsvRow(result, name, twistDst, units, "px*ch", "", "", "", NULL, NULL);
}

extern const tvekPerfModule cmttwistModule = {
    "Performance Test for VEK Color Twist function",
    __FILE__,
    twistPerfTestLine,
    twistPerfTest,
    twistCalls,
    (int)(sizeof twistCalls / sizeof twistCalls[0]),
    twistReadParms,
    twistCreateCase,
    twistFreeCase,
    twistPrintCase,
    NULL, /* the data set alone */
    NULL,
};

void tstRegCmttwist(void)
{
    tvekPerfRegister(&cmttwistModule);
}
