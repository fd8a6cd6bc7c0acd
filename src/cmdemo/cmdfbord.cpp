/*
 * cmdfbord.cpp - demonstration of the neighbourhood filters under the
 * border modes: a 9 x 9 neighbourhood (5 x 5 for the colour median)
 * anchored at its bottom right corner, or the fixed 5 x 5 Laplacian, on a
 * picture of lines near its edges, the source's border set to each mode in
 * turn.
 */
#include "cmdemo.h"
#include "cmdshow.h"

#include <stdio.h>
#include <string.h>

#include "tst.h"
#include "tstreg.h"
#include "cm_misc.h"
#include "cm_tile.h"

// One test body, registered under six filter names, drives the whole demonstration: it finds the
// filter's kind by name, stores it in the shared parameters and passes a table of callbacks to the
// border runner. The data set callback fills the image slots and the parameters, and the call,
// list and re-run callbacks read the same variables. A data set must therefore be built before the
// other callbacks have anything to work on.
static VekImage* cmdfbordSrc = NULL;
static VekImage* cmdfbordDst = NULL;
static VekImage* cmdfbordDstCopy = NULL;
static DemoFilterParms cmdfbordParms = {0, 5, 9, 9, 8, 8};

static int cmdfbordCall(void)
{
    demoFilterCall(&cmdfbordParms, cmdfbordSrc, cmdfbordDst);
    return 1;
}

static int cmdfbordDataSet(const char* name, int* dataSet)
{
    (void)name;
    int kind = cmdfbordParms.kind;
    int color = kind == DEMO_FILTER_COLORMEDIAN;
    // Without file input the sets come in groups of four per depth: 0 to 3 are 8u, 4 to 7 are 8s
    // and 8 to 11 are 1u. A count of 8 keeps the colour median out of the 1u group.
    int count = demoGetFileInput() ? 4 : color ? 8 : 12;
    if (!demoNextDataSet(dataSet, count)) return 0;
    int depth = *dataSet < 4 ? DEMO_8U : *dataSet < 8 ? DEMO_8S : DEMO_1U;
    if (!demoChooseDepth(depth)) return 2;
    if (!demoCheckSrcDstChannels(color ? DEMO_C3 | DEMO_AC4 : 0)) return 2;
    cmdfbordSrc = demoCreateSrcA("pict=line_bl");
    if (!cmdfbordSrc) return 2;
    cmdfbordDst = demoCreateDst(NULL);
    if (!cmdfbordDst) return 2;
    // Cloned before the filter has run on this set, so the copy keeps the destination as it was
    // created.
    cmdfbordDstCopy = tvekCloneImage(cmdfbordDst);
    if (!cmdfbordDstCopy) return 2;
    // The first set of a depth group gets non-zero constants, and set 8 keeps them to 0 and 1, the
    // two values a 1u pixel can hold.
    const char* constants = *dataSet == 0 || *dataSet == 4 ? "0,63,127,200"
                            : *dataSet == 8               ? "0, 1,  1,  0"
                                                          : "0,0,0,0";
    if (!demoReadSourceBorder(cmdfbordSrc, *dataSet, constants)) return 0;
    if (kind == DEMO_FILTER_FIXED)
        return demoFilterReadFixed(&cmdfbordParms, "laplacian_5x5") ? 1 : 0;
    if (!demoFilterReadSize(&cmdfbordParms, color ? "5" : "9")) return 0;
    // Taken from the sides just read, so the anchor stays in the last column and row whatever size
    // was entered: 5 columns give anchorX 4.
    cmdfbordParms.anchorX = cmdfbordParms.nCols - 1;
    cmdfbordParms.anchorY = cmdfbordParms.nRows - 1;
    return 1;
}

static void cmdfbordList(const char* name, int dataSet, int after)
{
    if (after) return;
    demoListImages2(dataSet, name, demoFilterParmText(&cmdfbordParms), cmdfbordSrc, "srcImage",
                    cmdfbordDst, "dstImage");
}

static int cmdfbordRerun(const char* name, DemoWrapper wrapper)
{
    return demoFilterRerun(&cmdfbordParms, name, wrapper, &cmdfbordSrc, &cmdfbordDst);
}

static const DemoModule cmdfbordModule = {&cmdfbordDst, &cmdfbordDstCopy, cmdfbordDataSet,
                                          cmdfbordList, cmdfbordRerun, NULL,
                                          NULL, &cmdfbordSrc};

TST_BODY_LINE(t_DemoFilterBorder);
/* One neighbourhood filter shown under each border mode of its source,
   each call re-run over the layouts the function takes. */
static int t_DemoFilterBorder(intptr_t arg)
{
    const char* name = (const char*)arg;
    int kind = demoFilterKind(name);
    // Must come before demoFilterSettings, which uses the kind as an array index.
    if (kind < 0) return TST_UNDEF;
    if (!demoBorderSetup(name)) return TST_UNDEF;
    demoFilterSettings(kind);
    // Stored before the runner starts, because the data set callback picks its count, channels and
    // parameters by it.
    cmdfbordParms.kind = kind;
    return demoRunBorderDataSets(name, cmdfbordCall, &cmdfbordModule);
}

// The name must be a string literal, since it is joined to its neighbours at compile time. Its
// address travels as the integer argument that the body casts back.
#define CMDFBORD_REGISTER(name)                                                                \
    tstRegisterTestArg(name "_Borders", "Demo Test for Borders in Filter Functions", "Demo",   \
                       (TstBody)(void (*)(void))t_DemoFilterBorder, (intptr_t)name,           \
                       "t_DemoFilterBorder(\"" name "\")", __FILE__, t_DemoFilterBorderLine, 1)

void tstRegCmdfbord(void)
{
    CMDFBORD_REGISTER("vekFixedFilter");
    CMDFBORD_REGISTER("vekBlur");
    CMDFBORD_REGISTER("vekMedianFilter");
    CMDFBORD_REGISTER("vekColorMedianFilter");
    CMDFBORD_REGISTER("vekMaxFilter");
    CMDFBORD_REGISTER("vekMinFilter");
}
