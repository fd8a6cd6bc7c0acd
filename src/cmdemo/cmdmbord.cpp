/*
 * cmdmbord.cpp - demonstration of the morphology under the border modes:
 * five passes over a picture of lines near its edges, the source's border
 * set to each mode in turn (per-side constants for "constant"), re-run by
 * the expert over the layouts the functions take.
 */
#include "cmdemo.h"
#include "cmdshow.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

#include "tst.h"
#include "tstreg.h"
#include "cm_misc.h"
#include "cm_tile.h"
#include "cm_numbers.h"

/* Slots and the iteration count the call wrapper reads. */
static VekImage* cmdmbordSrc = NULL;
static VekImage* cmdmbordDst = NULL;
static VekImage* cmdmbordDstCopy = NULL;
static int cmdmbordIterations = 5;
static DemoMorphFunction cmdmbordFn = NULL;

static int cmdmbordCall(void)
{
    cmdmbordFn(cmdmbordSrc, cmdmbordDst, cmdmbordIterations);
    return 1;
}

int demoReadSourceBorder(VekImage* src, int dataSet, const char* constants)
{
    static const char* const modes[4] = {"constant", "replicate", "reflect", "wrap"};
    int mode = 0;
    if (!tvekReadSelect(&mode, "&borderMode", "/constant/replicate/reflect/wrap",
                        modes[dataSet % 4], ""))
        return 0;
    if (mode != 0) {
        vekSetBorderMode(src, mode, VEK_SIDE_ALL, 0);
        return 1;
    }
    char text[DEMO_DEF_SIZE + 1];
    if (!tvekReadText(text, sizeof text, "borderConst", constants, "top,bottom,left,right"))
        return 0;
    int values[4] = {0, 0, 0, 0};
    tvekReadNumbers(text, values, 4);
    static const int sides[4] = {VEK_SIDE_TOP, VEK_SIDE_BOTTOM, VEK_SIDE_LEFT, VEK_SIDE_RIGHT};
    for (int i = 0; i < 4; i++) vekSetBorderMode(src, 0, sides[i], values[i]);
    return 1;
}

int demoBorderSetup(const char* name)
{
    char sectionName[DEMO_DEF_SIZE + 1];
    snprintf(sectionName, sizeof sectionName, "%s_Borders", name);
    return demoSetup(sectionName, 1, 1, 1);
}

int demoRunBorderDataSets(const char* name, DemoWrapper wrapper, const DemoModule* module)
{
    /* The source's ROI is the whole picture: its border is what is shown. */
    tvekSetUnsupported(20);
    int showBorder = tvekGetShowBorder();
    tvekSetShowBorder(1);
    int result = demoRunDataSets(name, wrapper, module);
    tvekSetShowBorder(showBorder);
    return result;
}

static int cmdmbordDataSet(const char* name, int* dataSet)
{
    (void)name;
    int count = demoGetFileInput() ? 4 : 8;
    if (!demoNextDataSet(dataSet, count)) return 0;
    if (!demoChooseDepth(*dataSet < 4 ? DEMO_8U : DEMO_1U)) return 2;
    if (!demoCheckSrcDstChannels(0)) return 2;
    cmdmbordSrc = demoCreateSrcA("pict=line_bl_30_30");
    if (!cmdmbordSrc) return 2;
    cmdmbordDst = demoCreateDst(NULL);
    if (!cmdmbordDst) return 2;
    cmdmbordDstCopy = tvekCloneImage(cmdmbordDst);
    if (!cmdmbordDstCopy) return 2;
    if (!demoReadSourceBorder(cmdmbordSrc, *dataSet, *dataSet % 4 == 0 ? "0,63,127,200" : "0,0,0,0"))
        return 0;
    if (!demoReadIntWithin(&cmdmbordIterations, "&nIterations", "5", "Number of iterations", 1,
                           INT_MAX, DEMO_ITERATIONS_RULE))
        return 0;
    return 1;
}

static void cmdmbordList(const char* name, int dataSet, int after)
{
    if (after) return;
    demoListImages2(dataSet, name, demoMorphParmText(cmdmbordIterations), cmdmbordSrc,
                    "srcImage", cmdmbordDst, "dstImage");
}

static const DemoModule cmdmbordModule = {&cmdmbordDst, &cmdmbordDstCopy, cmdmbordDataSet,
                                          cmdmbordList, NULL, NULL,
                                          NULL, &cmdmbordSrc};

TST_BODY_LINE(t_DemoMorphBorder);
/* One morphology function shown under each border mode of its source,
   each call re-run over the layouts the function takes. */
static int t_DemoMorphBorder(intptr_t arg)
{
    const char* name = (const char*)arg;
    cmdmbordFn = demoMorphFunctionOf(name);
    if (!cmdmbordFn) return TST_UNDEF;
    if (!demoBorderSetup(name)) return TST_UNDEF;
    demoSetExpertMask(31);
    demoSetSupportedDepths(DEMO_1U | DEMO_8U | DEMO_16U);
    demoSetExpertWarnings(1);
    return demoRunBorderDataSets(name, cmdmbordCall, &cmdmbordModule);
}

#define CMDMBORD_REGISTER(name)                                                               \
    tstRegisterTestArg(name "_Borders", "Demo Test for Borders in Morphological Functions",   \
                       "Demo", (TstBody)(void (*)(void))t_DemoMorphBorder, (intptr_t)name,   \
                       "t_DemoMorphBorder(\"" name "\")", __FILE__, t_DemoMorphBorderLine, 1)

void tstRegCmdmbord(void)
{
    CMDMBORD_REGISTER("vekErode");
    CMDMBORD_REGISTER("vekDilate");
    CMDMBORD_REGISTER("vekOpen");
    CMDMBORD_REGISTER("vekClose");
}
