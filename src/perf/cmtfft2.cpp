/*
 * cmtfft2.cpp - timing of the 2-D real FFT and its packed spectrum
 * variant: two tests, each timed on every layout of its data set once per
 * entry of the destination-depth and flag lists (forward and inverse,
 * each to two destination depths by default).
 */
#include "cm_perf.h"
#include "cm_misc.h"
#include "cm_print.h"
#include "cm_tile.h"
#include "tst.h"

#include <stdio.h>
#include <string.h>

extern const tvekPerfModule cmtfft2Module;

TST_BODY_LINE(fft2PerfTest);
/* Performance Test for VEK Fft2D Functions
   Times the named transform on every layout and parameter set. */
static int fft2PerfTest(intptr_t name)
{
    return tvekPerfBody(&cmtfft2Module, (const char*)name);
}

static VekImage* fft2Src = NULL;
static VekImage* fft2Dst = NULL;
static int fft2Flags = 1;
static int* fft2DepthList = NULL;
static int* fft2FlagList = NULL;

static void ctfRealFft2D(void) { vekRealFft2D(fft2Src, fft2Dst, fft2Flags); }
static void ctfCcsFft2D(void) { vekCcsFft2D(fft2Src, fft2Dst, fft2Flags); }

static const tvekPerfCall fft2Calls[] = {
    TVEK_PERF_CALL(vekRealFft2D, ctfRealFft2D),
    TVEK_PERF_CALL(vekCcsFft2D, ctfCcsFft2D),
};

/* A token names a direction ("forw" or "inv", forward otherwise) and the
   modifiers it contains; a plus sign starts another entry. */
static int fft2FlagValue(const char* token)
{
    int flags = strstr(token, "forw") ? 1 : strstr(token, "inv") ? 2 : 1;
    if (strstr(token, "noscale")) flags |= 4;
    if (strstr(token, "useint")) flags |= 0x10;
    if (strstr(token, "usefloat")) flags |= 0x20;
    if (strstr(token, "free")) flags |= 0x80;
    return flags;
}

static int perfParseFftFlags(const char* text, int** list)
{
    return tvekParseTokens(text, list, fft2FlagValue);
}

/* libvek refuses an entry that names both useInt and useFloat. */
static int fft2CheckFlags(const char* text, const void*, char* item, int itemSize, char* reason,
                          int reasonSize)
{
    const char* cursor = text ? text : "";
    for (const char* token; (token = tvekNextToken(&cursor, ",+ ")) != NULL;) {
        if ((fft2FlagValue(token) & 0x30) != 0x30) continue;
        snprintf(item, (size_t)itemSize, "%s", token);
        snprintf(reason, (size_t)reasonSize, "an entry names useInt or useFloat, not both");
        return 0;
    }
    return 1;
}

static void fft2FreeParms(tvekTimingDataSet* ds)
{
    tvekFreeDataSet(ds);
    tvekFreeParsedList(fft2DepthList);
    tvekFreeParsedList(fft2FlagList);
    fft2DepthList = fft2FlagList = NULL;
}

static int fft2ReadParms(const char* name, tvekTimingDataSet* ds)
{
    int real = strcmp(name, "vekRealFft2D") == 0;
    if (!tvekReadDataSet(ds, real ? "8u,16u" : "32s,32f", "3", "pixel,plane", "8",
                         "8x8,16x16,10x10,256x256", "no,yes", "no", "no"))
        return 0;
    int n = INT32_MAX;
    if (!tvekReadBoundParmList(&n, "dst_depth", real ? "32s,32s,32f,32f," : "8u,8u,16u,16u,",
                               "dst_depth", tvekParseDepthList, &fft2DepthList,
                               tvekCheckNo1uDepths, "the 2-D FFT takes no 1u image")
        || !tvekReadBoundParmList(&n, "flags", "Forw,Inv,Forw,Inv,", "", perfParseFftFlags,
                                  &fft2FlagList, fft2CheckFlags, NULL))
        return 0;
    return n;
}

static void fft2FreeCase(void)
{
    tvekDeleteImage(fft2Src);
    tvekDeleteImage(fft2Dst);
    fft2Src = fft2Dst = NULL;
}

static int fft2CreateCase(const char* name, tvekTimingDataSet* ds, int i)
{
    (void)name;
    tvekTimingDataSet copy;
    tvekDataSetCopy(ds, &copy);
    copy.depth = fft2DepthList[i];
    fft2Flags = fft2FlagList[i];
    fft2Src = tvekCreateTimingImage(ds);
    fft2Dst = tvekCreateTimingImage(&copy);
    return fft2Src && fft2Dst;
}

static void fft2PrintCase(int index, const perfResult* result, const char* name)
{
    if (index < 0) {
        tvekTimingTableHead("flags", "px*ch", NULL);
        return;
    }
    tvekSetDataSet(index + 1);
    double units = tvekWorkUnits(name, "px*ch", fft2Src, 0, 0);
    tvekTimingTableLine(result, name, fft2Src,
                        tvekTextFftFlagsTo((unsigned)fft2Flags, fft2Dst->depth), units, 0);
    if (result)
        tvekTimingCsvRow(result, name, NULL, units, "px*ch", tvekTextFftFlags((unsigned)fft2Flags),
                         "", "", fft2Src, fft2Dst);
}

extern const tvekPerfModule cmtfft2Module = {
    "Performance Test for VEK Fft2D Functions",
    __FILE__,
    fft2PerfTestLine,
    fft2PerfTest,
    fft2Calls,
    (int)(sizeof fft2Calls / sizeof fft2Calls[0]),
    fft2ReadParms,
    fft2CreateCase,
    fft2FreeCase,
    fft2PrintCase,
    fft2FreeParms,
    NULL,
};

void tstRegCmtfft2(void)
{
    tvekPerfRegister(&cmtfft2Module);
}
