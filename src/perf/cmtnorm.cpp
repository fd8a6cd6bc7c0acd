/*
 * cmtnorm.cpp - timing of the image norms: one test, timed on every
 * layout of its data set once per norm type, of image A alone or of A
 * against a second image B (a relative norm always has B).
 */
#include "cm_perf.h"
#include "cm_misc.h"
#include "cm_print.h"
#include "cm_tile.h"
#include "tst.h"

#include <stdio.h>
#include <string.h>

// Times vekNorm over pairs of norm type and a flag that leaves out image B. The parameter step
// fills two parallel lists, the create step turns entry i of both into the file-scope images and
// type, and the timed call reads just those statics, since it takes no arguments. Printing reads
// them too, so it has to come before the case is freed.
extern const tvekPerfModule cmtnormModule;

TST_BODY_LINE(normPerfTest);
/* Performance Test for VEK Norm function
   Times vekNorm on every layout and norm type. */
static int normPerfTest(intptr_t name)
{
    return tvekPerfBody(&cmtnormModule, (const char*)name);
}

#define NORM_RELATIVE 8

static VekImage* normA = NULL;
static VekImage* normB = NULL;
// Not an operand of vekNorm: it gives the print step the layout and the work units.
static VekImage* normC = NULL;
static int normType = 1;
static int* normTypeList = NULL;
static int* normNoBList = NULL;

static void ctnNorm(void) { (void)vekNorm(normA, normB, normType); }

static const tvekPerfCall normCalls[] = {
    TVEK_PERF_CALL(vekNorm, ctnNorm),
};

/* Norm names to the library's types; an unknown name is C. */
static int perfParseNormList(const char* text, int** list)
{
    static const tvekPerfWord types[] = {{"c", 1},          {"l1", 2},          {"l2", 4},
                                         {"relativec", 9}, {"relativel1", 10}, {"relativel2", 12}};
    // The 6 is the row count of the table above and has to change with it.
    static const tvekPerfWords words = {types, 6, 1};
    return tvekParseWordList(text, list, &words);
}

static int normReadParms(const char* name, tvekTimingDataSet* ds)
{
    (void)name;
    if (!tvekReadDataSet(ds, "1u,8u,16u,8s,16s,32s,32f", "3", "pixel,plane", "8",
                         "64x64,256x256", "no,yes", "no,yes", "no,64x64"))
        return 0;
    int n = INT32_MAX;
    // Entries pair up by index: the defaults time C without B, then C with B, and the three
    // relative types with B.
    if (!tvekReadParmList(&n, "normType", "C,C,L1,L1,L2,L2,relativeC,relativeL1,relativeL2", "",
                          perfParseNormList, &normTypeList)
        || !tvekReadParmList(&n, "srcImageB_NULL", "yes,no,yes,no,yes,no,no,no,no",
                             "srcImageB = NULL or not", tvekParseYesNoList, &normNoBList))
        return 0;
    return n;
}

static void normFreeParms(tvekTimingDataSet* ds)
{
    tvekFreeDataSet(ds);
    tvekFreeParsedList(normTypeList);
    tvekFreeParsedList(normNoBList);
    normTypeList = normNoBList = NULL;
}

static void normFreeCase(void)
{
    tvekDeleteImage(normA);
    tvekDeleteImage(normB);
    tvekDeleteImage(normC);
    // The reset matters for normB: a later case without B leaves it untouched, and both the call
    // and the printed text go by whether it is NULL.
    normA = normB = normC = NULL;
}

static int normCreateCase(const char* name, tvekTimingDataSet* ds, int i)
{
    (void)name;
    normType = normTypeList[i];
    normA = tvekCreateTimingImage(ds);
    if (!normA) return 0;
    // Relative types carry bit 8, so B is made whatever the list says: relativeL1 is 10, and 10 &
    // 8 is 8, while L1 is 2, and 2 & 8 is 0, which leaves the choice to the list.
    if (normNoBList[i] == 0 || (normType & NORM_RELATIVE)) {
        normB = tvekCreateTimingImage(ds);
        if (!normB) return 0;
    }
    normC = tvekCreateTimingImage(ds);
    return normC != NULL;
}

static void normPrintCase(int index, const perfResult* result, const char* name)
{
    if (index < 0) {
        tvekTimingTableHead("normType", "px*ch", NULL);
        return;
    }
    tvekSetDataSet(index + 1);
    const char* typeText = tvekTextNormType(normType);
    const char* bText = normB ? "" : "srcImageB=NULL";
    char text[128];
    snprintf(text, sizeof text, "%s %s", typeText, bText);
    double units = tvekWorkUnits(name, "px*ch", normC, 0, 0);
    tvekTimingTableLine(result, name, normC, text, units, 0);
    // Without a result the table line is still printed, but no CSV row.
    if (result)
        tvekTimingCsvRow(result, name, normC, units, "px*ch", typeText, bText, "", NULL, NULL);
}

extern const tvekPerfModule cmtnormModule = {
    "Performance Test for VEK Norm function",
    __FILE__,
    normPerfTestLine,
    normPerfTest,
    normCalls,
    (int)(sizeof normCalls / sizeof normCalls[0]),
    normReadParms,
    normCreateCase,
    normFreeCase,
    normPrintCase,
    normFreeParms,
    NULL,
};

void tstRegCmtnorm(void)
{
    tvekPerfRegister(&cmtnormModule);
}
