/*
 * cmtfixed.cpp - timing of the fixed filters: one test, timed on every
 * layout of its data set once per filter of the "&filter" set.
 */
#include "cm_perf.h"
#include "cm_misc.h"
#include "cm_tile.h"
#include "cm_print.h"
#include "tst.h"

// Times vekFixedFilter through the callbacks of one tvekPerfModule record. fixedReadParms reads
// the data set and turns the chosen filters into a list of codes, whose length it returns;
// fixedCreateCase then builds both images and makes code i the current one. The timed wrapper
// takes no arguments, so images and code reach it through file statics, which must be set before
// it runs. fixedPrintCase reads the same statics and therefore has to come before fixedFreeCase.
extern const tvekPerfModule cmtfixedModule;

TST_BODY_LINE(fixedPerfTest);
/* Performance Test for VEK Fixed Filter
   Times vekFixedFilter on every layout and filter code. */
static int fixedPerfTest(intptr_t name)
{
    return tvekPerfBody(&cmtfixedModule, (const char*)name);
}

#define FIXED_FILTERS 11
// The names stand in the order of codes 0 to 10, so laplacian_5x5, gaussian_5x5 and hipass_5x5 are
// 5, 7 and 9, as fixedPrintCase expects. The leading comma lets fixedChoices + 1 serve as the same
// list without it.
static const char fixedChoices[] =
    ",prewitt_3x3_v,prewitt_3x3_h,sobel_3x3_v,sobel_3x3_h,laplacian_3x3,laplacian_5x5,"
    "gaussian_3x3,gaussian_5x5,hipass_3x3,hipass_5x5,sharpen_3x3";

static VekImage* fixedSrc = NULL;
static VekImage* fixedDst = NULL;
static int fixedFilter = 0;
static int fixedCodes[FIXED_FILTERS];

static void ctxFixedFilter(void) { vekFixedFilter(fixedSrc, fixedDst, fixedFilter); }

static const tvekPerfCall fixedCalls[] = {
    TVEK_PERF_CALL(vekFixedFilter, ctxFixedFilter),
};

/* Bit k of the "&filter" set is filter code k. */
static int perfFilterFlagsToList(unsigned flags)
{
    // Packs the set bits into ascending codes: flags 0x21 gives fixedCodes {0, 5} and returns 2.
    // Bits from 11 up are not looked at, so the array cannot overflow.
    int n = 0;
    for (int k = 0; k < FIXED_FILTERS; k++) {
        if (flags & (1u << k)) fixedCodes[n++] = k;
    }
    return n;
}

static int fixedReadParms(const char* name, tvekTimingDataSet* ds)
{
    (void)name;
    if (!tvekReadDataSet(ds, "1u,8u,16u,8s,16s,32s,32f", "3", "pixel,plane", "8",
                         "64x64,256x256", "no,yes", "no,yes", "no,64x64"))
        return 0;
    int flags = 0;
    int read = tvekGetAutoData() ? tvekBitSet(&flags, fixedChoices, fixedChoices + 1)
                                 : tvekReadFlags(&flags, "&filter", fixedChoices,
                                                 fixedChoices + 1, "");
    if (!read) return 0;
    return tvekChosen(perfFilterFlagsToList((unsigned)flags), "filter");
}

static void fixedFreeCase(void)
{
    tvekDeleteImage(fixedSrc);
    tvekDeleteImage(fixedDst);
    fixedSrc = fixedDst = NULL;
}

static int fixedCreateCase(const char* name, tvekTimingDataSet* ds, int i)
{
    (void)name;
    fixedSrc = tvekCreateTimingImage(ds);
    fixedDst = tvekCreateTimingImage(ds);
    if (!fixedSrc || !fixedDst) return 0;
    // i must be below the count fixedReadParms returned, as later entries are not part of the
    // chosen set.
    fixedFilter = fixedCodes[i];
    return 1;
}

static void fixedPrintCase(int index, const perfResult* result, const char* name)
{
    if (index < 0) {
        tvekTimingTableHead("Filter Name", "px*ch", "px*ch*kp");
        return;
    }
    tvekSetDataSet(index + 1);
    /* The laplacian, gaussian and hipass 5x5 filters. */
    int k = fixedFilter == 5 || fixedFilter == 7 || fixedFilter == 9 ? 5 : 3;
    const char* text = tvekTextFixedFilter(fixedFilter);
    double units = tvekWorkUnits(name, "px*ch", fixedDst, 0, 0);
    double units2 = tvekWorkUnits(name, "px*ch*kp", fixedDst, k, k);
    tvekTimingTableLine(result, name, fixedDst, text, units, units2);
    // Without a result the table still gets its line, but no CSV row is written.
    if (result)
        tvekTimingCsvRow(result, name, fixedDst, units2, "px*ch*kp", text, "", "", NULL, NULL);
}

extern const tvekPerfModule cmtfixedModule = {
    "Performance Test for VEK Fixed Filter",
    __FILE__,
    fixedPerfTestLine,
    fixedPerfTest,
    fixedCalls,
    (int)(sizeof fixedCalls / sizeof fixedCalls[0]),
    fixedReadParms,
    fixedCreateCase,
    fixedFreeCase,
    fixedPrintCase,
    NULL, /* the data set alone */
    NULL,
};

void tstRegCmtfixed(void)
{
    tvekPerfRegister(&cmtfixedModule);
}
