/*
 * cmdnorm.cpp - the block norm demonstration: the picture is walked in
 * square blocks, the norm of each block (of one image, or of the
 * difference of two) becomes a value, and that value fills the same block
 * of a blank destination, so that the destination shows the norm as a
 * mosaic. The expert re-run then repeats norm and fill over whole images.
 */
#include "cmdemo.h"
#include "cmdshow.h"

#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "tst.h"
#include "tstreg.h"
#include "cm_in.h"
#include "cm_misc.h"
#include "cm_print.h"
#include "cm_tile.h"

/* Slots and values the call wrappers read. */
static VekImage* cmdnormSrcA = NULL;
static VekImage* cmdnormSrcB = NULL;
static VekImage* cmdnormDst = NULL;
static VekImage* cmdnormDstCopy = NULL;
static int cmdnormType = VEK_NORM_L1;
static double cmdnormResult = 0;
static int cmdnormValue = 0;
/* The size of the block the walker has just set; the whole-image wrapper
   divides by the last one. */
static int cmdnormCurWidth = 0;
static int cmdnormCurHeight = 0;
static int cmdnormBlockWidth = 16;

static int cmdnormNorm(void)
{
    cmdnormResult = vekNorm(cmdnormSrcA, cmdnormSrcB, cmdnormType);
    return 1;
}

static void cmdnormBlockValue(void)
{
    double size = (double)cmdnormCurWidth * cmdnormCurHeight;
    switch (cmdnormType) {
    case VEK_NORM_C: cmdnormValue = (int)cmdnormResult; break;
    case VEK_NORM_L1: cmdnormValue = (int)(cmdnormResult / size + 0.5); break;
    case VEK_NORM_L2: cmdnormValue = (int)(cmdnormResult / sqrt(size) + 0.5); break;
    default: cmdnormValue = 0; break;
    }
}

/* The destination's tiles are counted by the walk, not by each fill. */
static int cmdnormSet(void)
{
    int counting = tvekSetTileCounting(0);
    if (cmdnormDst && cmdnormDst->depth == VEK_DEPTH_32F)
        vekSetFP(cmdnormDst, (float)cmdnormValue);
    else
        vekSet(cmdnormDst, cmdnormValue);
    tvekSetTileCounting(counting);
    return 1;
}

static int cmdnormWhole(void)
{
    cmdnormNorm();
    cmdnormBlockValue();
    cmdnormSet();
    return 1;
}

/* Three groups of six data sets by depth; within a group the norm types
   and the use of a second image by position. */
static const int cmdnormDepths[3] = {DEMO_8U, DEMO_8S, DEMO_1U};
static const char* const cmdnormTypeDefaults[6] = {"C", "L1", "L2", "C", "L1", "L2"};
static const char* const cmdnormUseBDefaults[6] = {"no", "no", "no", "yes", "yes", "yes"};
static const char* const cmdnormFourthB[3] = {"pict=mono_128", "pict=mono_64", "pict=band"};

static void cmdnormCleanUp(void)
{
    VekImage** const slots[4] = {&cmdnormSrcA, &cmdnormSrcB, &cmdnormDst, &cmdnormDstCopy};
    demoFreeSlots(slots, 4);
}

/* 1 built, 2 skip, 0 no further data set. */
static int cmdnormDataSet(int* dataSet)
{
    int count = demoGetFileInput() ? 6 : 18;
    if (!demoNextDataSet(dataSet, count)) return 0;
    int group = *dataSet / 6, position = *dataSet % 6;
    if (!demoChooseDepth(cmdnormDepths[group])) return 2;
    int useB = 0;
    if (!tvekReadSelect(&useB, "&useImageB", "/no/yes", cmdnormUseBDefaults[position],
                        "use srcImageB or not"))
        return 0;
    if (useB && !demoCheckChannels(3, 0)) return 2;
    cmdnormSrcA = demoCreateSrcA("pict=star");
    if (!cmdnormSrcA) return 2;
    if (useB) {
        cmdnormSrcB = demoCreateSrcB(position == 3 ? cmdnormFourthB[group] : "pict=band");
        if (!cmdnormSrcB) return 2;
    }
    cmdnormDst = tvekCreateImageLike(cmdnormSrcA, "pict=mono_0");
    if (!cmdnormDst) return 2;
    cmdnormDstCopy = tvekCloneImage(cmdnormDst);
    if (!cmdnormDstCopy) return 2;
    if (cmdnormDst->roi && cmdnormDst->roi->coi) cmdnormDst->roi->coi = 0;
    if (!demoReadIntWithin(&cmdnormBlockWidth, "_blockWidth", "16", "block size", 0, INT_MAX,
                           DEMO_BLOCK_RULE))
        return 0;
    int type = 0;
    if (!tvekReadSelect(&type, "&normType", "/C/L1/L2", cmdnormTypeDefaults[position],
                        "norm type"))
        return 0;
    cmdnormType = 1 << type;
    return 1;
}

static void cmdnormListNorm(int dataSet)
{
    char parms[64];
    snprintf(parms, sizeof parms, "normType=%s", tvekTextNormType(cmdnormType));
    demoListImages2(dataSet, "vekNorm", parms, cmdnormSrcA, "srcImageA ", cmdnormSrcB,
                    "srcImageB");
}

static void cmdnormListSet(void)
{
    const char* how = cmdnormType == VEK_NORM_C    ? "=normReturn"
                      : cmdnormType == VEK_NORM_L1 ? "=normReturn/ROIsize"
                      : cmdnormType == VEK_NORM_L2 ? "=normReturn/sqrt(ROIsize)"
                                                   : "";
    char parms[96];
    snprintf(parms, sizeof parms, "value%s=%d", how, cmdnormValue);
    tstWrite(TW_RUN | TW_CON | TW_LST, "normReturn: %.1f\n", cmdnormResult);
    demoListImages1(-1, "vekSet", parms, cmdnormDst, "dstImage");
    tstWrite(TW_RUN | TW_CON | TW_LST, "\n");
}

/* The block walk of one data set: 1 when every norm and fill went well,
   0 after a failing call (listed again for its block). */
static int cmdnormWalk(int dataSet)
{
    tstWrite(TW_RUN | TW_CON | TW_LST, "This is the complex test for vekNorm & vekSet\n");
    if (cmdnormBlockWidth)
        tstWrite(TW_RUN | TW_CON | TW_LST,
                 "ROI size: %d x %d.\n\nFor the first time functions has been called with "
                 "parameters below:\n",
                 cmdnormBlockWidth, cmdnormBlockWidth);
    DemoBlocks* blocks =
        demoBlocksNew(cmdnormBlockWidth, cmdnormBlockWidth, cmdnormSrcA, cmdnormSrcB, cmdnormDst);
    if (!blocks) return 0;
    int ok = 1;
    for (int first = 1; ok && demoBlocksNext(blocks); first = 0) {
        cmdnormCurWidth = blocks->curWidth;
        cmdnormCurHeight = blocks->curHeight;
        if (first) cmdnormListNorm(dataSet);
        if (tvekCall("vekNorm", cmdnormNorm) == 0) {
            if (cmdnormBlockWidth) cmdnormListNorm(dataSet);
            ok = 0;
            break;
        }
        cmdnormBlockValue();
        if (first) cmdnormListSet();
        if (tvekCall("vekSet", cmdnormSet) == 0) {
            if (cmdnormBlockWidth) cmdnormListSet();
            ok = 0;
        }
    }
    demoBlocksFree(blocks);
    return ok;
}

static void cmdnormShow(const char* name)
{
    if (cmdnormSrcB) {
        showObject("srcA", cmdnormSrcA, 0);
        showObject("srcB", cmdnormSrcB, 2);
    } else {
        showObject("srcA", cmdnormSrcA, 0);
    }
    showObject(name, cmdnormDst, 3);
}

static void cmdnormSwap(void)
{
    VekImage* t = cmdnormDst;
    cmdnormDst = cmdnormDstCopy;
    cmdnormDstCopy = t;
}

TST_BODY_LINE(t_DemoNorm);
/* vekNorm painted block by block with vekSet, then re-run over whole
   images in the expert's layouts. A failing call ends the test. */
static int t_DemoNorm(intptr_t arg)
{
    const char* name = "vekNorm";
    (void)arg;
    if (!demoSetup(name, 1, 1, 0)) return TST_UNDEF;
    demoSetExpertMask(15);
    demoSetSupportedDepths(127);
    cmdnormType = VEK_NORM_L1;
    int result = TST_UNDEF;
    int r = -1;
    int dataSet = -1;
    for (;;) {
        int built = cmdnormDataSet(&dataSet);
        if (built == 0) break;
        if (built == 1) {
            r = cmdnormWalk(dataSet);
            if (r == 0) {
                tvekCombineStatus(&result, TST_FAIL);
                break;
            }
            cmdnormSwap();
            r = expertRun(name, cmdnormWhole, &cmdnormSrcA, &cmdnormSrcB, &cmdnormDst);
            cmdnormSwap();
            cmdnormShow(name);
            expertShowDiffs();
            tvekCombineStatus(&result, r);
        }
        waitAfterDataSet(r);
        cmdnormCleanUp();
    }
    waitAfterDataSet(r);
    cmdnormCleanUp();
    tvekCombineStatus(&result, r);
    return demoFinish(result);
}

void tstRegCmdnorm(void)
{
    tstRegisterTestArg("vekNorm", "Demo Test for vekNorm", "Demo",
                       (TstBody)(void (*)(void))t_DemoNorm, (intptr_t) "vekNorm",
                       "t_DemoNorm(\"vekNorm\")", __FILE__, t_DemoNormLine, 1);
}
