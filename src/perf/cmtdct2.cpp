/*
 * cmtdct2.cpp - timing of the 2-D DCT: one test, timed on every layout of
 * its data set once per entry of the source-depth, destination-depth and
 * flag lists. The images take the depths of the parameter set, never the
 * layout's own, so the layout gives size, order, alignment and ROI only.
 */
#include "cm_perf.h"
#include "cm_misc.h"
#include "cm_print.h"
#include "cm_tile.h"
#include "tst.h"

#include <string.h>

// Times vekDCT2D by handing a table of callbacks to the shared timing body. Reading the parameters
// fills three parallel lists, and the count it returns is the number of cases per layout. Creating
// a case takes one entry from each list and leaves two images and a flag word in file-level
// variables. The timed wrapper takes no arguments, so it reads those variables, and so does
// printing, which must therefore come before the case is freed.
extern const tvekPerfModule cmtdct2Module;

TST_BODY_LINE(dct2PerfTest);
/* Performance Test for VEK Dct2D Functions
   Times vekDCT2D on every layout and depth pair. */
static int dct2PerfTest(intptr_t name)
{
    return tvekPerfBody(&cmtdct2Module, (const char*)name);
}

static VekImage* dct2Src = NULL;
static VekImage* dct2Dst = NULL;
static int dct2Flags = 1;
static int* dct2SrcDepthList = NULL;
static int* dct2DstDepthList = NULL;
static int* dct2FlagList = NULL;

static void ctdDCT2D(void) { vekDCT2D(dct2Src, dct2Dst, dct2Flags); }

static const tvekPerfCall dct2Calls[] = {
    TVEK_PERF_CALL(vekDCT2D, ctdDCT2D),
};

// The direction is exclusive and falls back to 1 when the token names neither; modifiers are OR-ed
// on top. A token containing "inverse" and "free" gives 2 | 8 = 10.
static int dct2FlagValue(const char* token)
{
    int flags = strstr(token, "forward") ? 1 : strstr(token, "inverse") ? 2 : 1;
    if (strstr(token, "free")) flags |= 8;
    if (strstr(token, "useinpbuf")) flags |= 0x10;
    return flags;
}

static int perfParseDctFlags(const char* text, int** list)
{
    return tvekParseTokens(text, list, dct2FlagValue);
}

static void dct2FreeParms(tvekTimingDataSet* ds)
{
    tvekFreeDataSet(ds);
    tvekFreeParsedList(dct2SrcDepthList);
    tvekFreeParsedList(dct2DstDepthList);
    tvekFreeParsedList(dct2FlagList);
    // Cleared so that no freed list stays reachable before the next read.
    dct2SrcDepthList = dct2DstDepthList = dct2FlagList = NULL;
}

static int dct2ReadParms(const char* name, tvekTimingDataSet* ds)
{
    (void)name;
    // One depth is enough: dct2CreateCase overwrites it, so further depths would only time the
    // same cases again.
    if (!tvekReadDataSet(ds, "8u", "3", "pixel,plane", "8", "8x8,16x16", "no,yes", "no", "no"))
        return 0;
    // The same n goes through all three reads, because entry k of each list describes one case. By
    // default entry 0 is 8u to 16s forward and entry 1 is 16s back to 8u inverse.
    int n = INT32_MAX;
    const char* no1u = "the 2-D DCT takes no 1u image";
    if (!tvekReadBoundParmList(&n, "src_depth", "8u ,16s,8u ,32s,16u,32s,8u ,32f,16u,32f,",
                               "srcImage->depth", tvekParseDepthList, &dct2SrcDepthList,
                               tvekCheckNo1uDepths, no1u)
        || !tvekReadBoundParmList(&n, "dst_depth", "16s,8u ,32s,8u ,32s,16u,32f,8u ,32f,16u,",
                                  "dstImage->depth", tvekParseDepthList, &dct2DstDepthList,
                                  tvekCheckNo1uDepths, no1u)
        || !tvekReadParmList(&n, "flags",
                             "Forward,Inverse,Forward,Inverse,Forward,Inverse,Forward,Inverse,"
                             "Forward,Inverse,",
                             "", perfParseDctFlags, &dct2FlagList))
        return 0;
    return n;
}

static void dct2FreeCase(void)
{
    tvekDeleteImage(dct2Src);
    tvekDeleteImage(dct2Dst);
    dct2Src = dct2Dst = NULL;
}

static int dct2CreateCase(const char* name, tvekTimingDataSet* ds, int i)
{
    (void)name;
    tvekTimingDataSet src, dst;
    // Depths are set on copies, leaving the caller's layout as it was for the next entry.
    tvekDataSetCopy(ds, &src);
    tvekDataSetCopy(ds, &dst);
    src.depth = dct2SrcDepthList[i];
    dst.depth = dct2DstDepthList[i];
    dct2Flags = dct2FlagList[i];
    dct2Src = tvekCreateTimingImage(&src);
    dct2Dst = tvekCreateTimingImage(&dst);
    // On failure, an image that was made stays in its variable, where dct2FreeCase can release it.
    return dct2Src && dct2Dst;
}

static void dct2PrintCase(int index, const perfResult* result, const char* name)
{
    // A negative index asks for the heading alone, so the images are not touched.
    if (index < 0) {
        tvekTimingTableHead("flags", "px*ch", NULL);
        return;
    }
    tvekSetDataSet(index + 1);
    double units = tvekWorkUnits(name, "px*ch", dct2Src, 0, 0);
    tvekTimingTableLine(result, name, dct2Src,
                        tvekTextDctFlagsTo((unsigned)dct2Flags, dct2Dst->depth), units, 0);
    // Without a result the table line is still written, but no CSV row.
    if (result)
        tvekTimingCsvRow(result, name, NULL, units, "px*ch", tvekTextDctFlags((unsigned)dct2Flags),
                         "", "", dct2Src, dct2Dst);
}

// The initializers are positional and must follow the field order of tvekPerfModule.
extern const tvekPerfModule cmtdct2Module = {
    "Performance Test for VEK Dct2D Functions",
    __FILE__,
    dct2PerfTestLine,
    dct2PerfTest,
    dct2Calls,
    (int)(sizeof dct2Calls / sizeof dct2Calls[0]),
    dct2ReadParms,
    dct2CreateCase,
    dct2FreeCase,
    dct2PrintCase,
    dct2FreeParms,
    NULL,
};

void tstRegCmtdct2(void)
{
    tvekPerfRegister(&cmtdct2Module);
}
