/*
 * cmtfiltr.cpp - timing of the box blur and the median, colour median,
 * maximum and minimum filters: five tests, each timed on every layout of
 * its data set once per kernel size of "kernelSize", the kernel anchored
 * at its integer half.
 */
#include "cm_perf.h"
#include "cm_misc.h"
#include "cm_tile.h"
#include "fltwindow.h"
#include "tst.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

extern const tvekPerfModule cmtfiltrModule;

TST_BODY_LINE(filtrPerfTest);
/* Performance Test for VEK Linear and non Linear Filters
   Times the named filter on every layout and kernel size. */
static int filtrPerfTest(intptr_t name)
{
    return tvekPerfBody(&cmtfiltrModule, (const char*)name);
}

static VekImage* filtrSrc = NULL;
static VekImage* filtrDst = NULL;
static int filtrCols = 0, filtrRows = 0;
static int* filtrColList = NULL;
static int* filtrRowList = NULL;

static void ctfBlur(void)
{
    vekBlur(filtrSrc, filtrDst, filtrCols, filtrRows, filtrCols >> 1, filtrRows >> 1);
}
static void ctfMedian(void)
{
    vekMedianFilter(filtrSrc, filtrDst, filtrCols, filtrRows, filtrCols >> 1, filtrRows >> 1);
}
static void ctfColorMedian(void)
{
    vekColorMedianFilter(filtrSrc, filtrDst, filtrCols, filtrRows, filtrCols >> 1,
                         filtrRows >> 1);
}
static void ctfMax(void)
{
    vekMaxFilter(filtrSrc, filtrDst, filtrCols, filtrRows, filtrCols >> 1, filtrRows >> 1);
}
static void ctfMin(void)
{
    vekMinFilter(filtrSrc, filtrDst, filtrCols, filtrRows, filtrCols >> 1, filtrRows >> 1);
}

static const tvekPerfCall filtrCalls[] = {
    TVEK_PERF_CALL(vekBlur, ctfBlur),
    TVEK_PERF_CALL(vekMedianFilter, ctfMedian),
    TVEK_PERF_CALL(vekColorMedianFilter, ctfColorMedian),
    TVEK_PERF_CALL(vekMaxFilter, ctfMax),
    TVEK_PERF_CALL(vekMinFilter, ctfMin),
};

/* A kernel size CxR of the filter named by context: sides of 1 or more,
   within the windows libvek holds for it whatever the data set's depth and
   channels (the most rows, then the most columns of that many rows). */
static int filtrSizeFits(int cols, int rows, const void* context, char* reason, int reasonSize)
{
    static const char rule[] = "a kernel side is 1 or more, and libvek holds windows within"
                               " its stated budgets";
    const char* function = (const char*)context;
    if (cols < 1 || rows < 1) {
        snprintf(reason, (size_t)reasonSize, "a kernel side is 1 or more");
        return 0;
    }
    const int rowsHigh = fltWindowMostRows(function);
    if (rows > rowsHigh) {
        snprintf(reason, (size_t)reasonSize, "%s: at most %d rows", rule, rowsHigh);
        return 0;
    }
    const int64_t colsHigh = fltWindowMostCols(function, rows);
    if (cols > colsHigh) {
        snprintf(reason, (size_t)reasonSize, "%s: at most %lld columns of %d rows", rule,
                 (long long)colsHigh, rows);
        return 0;
    }
    return 1;
}

static int filtrReadParms(const char* name, tvekTimingDataSet* ds)
{
    const char* depths = strstr(name, "Blur")    ? "1u,8u,16u,8s,16s,32s,32f"
                         : strstr(name, "Color") ? "8u,16u,8s,16s"
                                                 : "1u,8u,16u,8s,16s,32s";
    if (!tvekReadDataSet(ds, depths, "3", "pixel,plane", "8", "64x64,256x256", "no,yes",
                         "no,yes", "no,64x64"))
        return 0;
    char text[1024];
    if (!tvekReadKernelSizes(text, (int)sizeof text - 1, "3x3,5x5", filtrSizeFits, name))
        return 0;
    return tvekChosen(tvekParseIntPairs(text, &filtrColList, &filtrRowList), "kernelSize");
}

static void filtrFreeCase(void)
{
    tvekDeleteImage(filtrSrc);
    tvekDeleteImage(filtrDst);
    filtrSrc = filtrDst = NULL;
}

static int filtrCreateCase(const char* name, tvekTimingDataSet* ds, int i)
{
    (void)name;
    filtrSrc = tvekCreateTimingImage(ds);
    filtrDst = tvekCreateTimingImage(ds);
    if (!filtrSrc || !filtrDst) return 0;
    filtrCols = filtrColList[i];
    filtrRows = filtrRowList[i];
    return 1;
}

static void filtrPrintCase(int index, const perfResult* result, const char* name)
{
    if (index < 0) {
        tvekTimingTableHead("Neighbourhood Size", "px*ch", "px*ch*kp");
        return;
    }
    tvekSetDataSet(index + 1);
    char text[32];
    snprintf(text, sizeof text, "%dx%d", filtrRows, filtrCols);
    double units = tvekWorkUnits(name, "px*ch", filtrDst, 0, 0);
    double units2 = tvekWorkUnits(name, "px*ch*kp", filtrDst, filtrRows, filtrCols);
    tvekTimingTableLine(result, name, filtrDst, text, units, units2);
    if (result)
        tvekTimingCsvRow(result, name, filtrDst, units2, "px*ch*kp", text, "", "", NULL, NULL);
}

static void filtrFreeParms(tvekTimingDataSet* ds)
{
    tvekFreeDataSet(ds);
    tvekFreeIntPairs(filtrColList, filtrRowList);
    filtrColList = filtrRowList = NULL;
}

extern const tvekPerfModule cmtfiltrModule = {
    "Performance Test for VEK Linear and non Linear Filters",
    __FILE__,
    filtrPerfTestLine,
    filtrPerfTest,
    filtrCalls,
    (int)(sizeof filtrCalls / sizeof filtrCalls[0]),
    filtrReadParms,
    filtrCreateCase,
    filtrFreeCase,
    filtrPrintCase,
    filtrFreeParms,
    NULL,
};

void tstRegCmtfiltr(void)
{
    tvekPerfRegister(&cmtfiltrModule);
}
