/*
 * cmdcvrt.cpp - demonstration of the depth conversion between the integer
 * depths and between the two data orders, re-run by the expert over the
 * layouts the function takes.
 */
#include "cmdemo.h"
#include "cmdshow.h"

#include <stdio.h>
#include <string.h>

#include "tst.h"
#include "tstreg.h"
#include "cm_misc.h"
#include "cm_print.h"
#include "cm_tile.h"

static VekImage* cmdcvrtSrc = NULL;
static VekImage* cmdcvrtDst = NULL;
static VekImage* cmdcvrtDstCopy = NULL;
/* The destination scaled for the display when it has more bits. */
static VekImage* cmdcvrtShowCopy = NULL;

static int cmdcvrtCall(void)
{
    vekConvert(cmdcvrtSrc, cmdcvrtDst);
    return 1;
}

/* Depths and orders of the data sets: source depth, destination depth,
   source order, destination order. */
static const int cmdcvrtSets[12][4] = {
    {DEMO_8U, DEMO_8S, 1, 1},    {DEMO_8U, DEMO_16U, 1, 2},   {DEMO_8U, DEMO_16S, 2, 1},
    {DEMO_16U, DEMO_16S, 1, 1},  {DEMO_16U, DEMO_8U, 1, 2},   {DEMO_16U, DEMO_8S, 2, 1},
    {DEMO_8S, DEMO_8U, 1, 1},    {DEMO_8S, DEMO_16S, 1, 2},   {DEMO_8S, DEMO_16U, 2, 1},
    {DEMO_16S, DEMO_16U, 1, 1},  {DEMO_16S, DEMO_8S, 1, 2},   {DEMO_16S, DEMO_8U, 2, 1},
};

/* A 1u destination takes one channel of the source: its only one or its
   channel of interest, which this test, taking no ROI, never has. */
#define CMDCVRT_NO_COI "(this test takes no ROI, so no channel of interest)"

/* A source made with its default channels (the picture's or the file's)
   is known only once it is made: one of several skips the data set with a
   line naming the keys. */
static int cmdcvrtOneChannel(const VekImage* src)
{
    if (src->nChannels == 1 || (src->roi && src->roi->coi > 0)) return 1;
    char message[224];
    snprintf(message, sizeof message,
             "dstDepth=1u is refused: vekConvert writes 1u from one channel " CMDCVRT_NO_COI
             ", and the srcImage of SrcChannels=default has %d; the data set is skipped",
             src->nChannels);
    tvekReportWarning(TW_RUN | TW_CON | TW_LST, "vekConvert", message);
    return 0;
}

static int cmdcvrtDataSet(const char* name, int* dataSet)
{
    (void)name;
    if (!demoNextDataSet(dataSet, demoGetFileInput() ? 3 : 12)) return 0;
    const int* set = cmdcvrtSets[*dataSet];
    /* Typed source channels of several refuse 1u at the question. */
    int allowed = ~DEMO_32F;
    const char* rule = "vekConvert takes 1u and the integer depths, not 32f";
    if (demoGetSrcChannels() & (DEMO_C3 | DEMO_AC4)) {
        allowed &= ~DEMO_1U;
        rule = demoGetSrcChannels() & DEMO_C3
                   ? "vekConvert takes the integer depths, and 1u from one channel " CMDCVRT_NO_COI
                     ", not from SrcChannels=C3"
                   : "vekConvert takes the integer depths, and 1u from one channel " CMDCVRT_NO_COI
                     ", not from SrcChannels=AC4";
    }
    int dstDepth = demoReadDepthWithin(set[1], "dstDepth", allowed, rule);
    if (!dstDepth) return 0;
    int dstOrder = demoReadOrderParm(set[3], "dstOrder");
    if (!dstOrder) return 0;
    if (!demoChooseDepth(set[0]) || !demoCheckSrcDstChannels(0)) return 2;
    demoSetOrder(set[2]);
    cmdcvrtSrc = demoCreateSrcA("pict=band");
    if (!cmdcvrtSrc) return 2;
    if (dstDepth == DEMO_1U && !cmdcvrtOneChannel(cmdcvrtSrc)) return 2;
    demoSetDepth(dstDepth);
    demoSetOrder(dstOrder);
    cmdcvrtDst = demoCreateDst(NULL);
    if (!cmdcvrtDst || !demoCheckOneSize(cmdcvrtSrc, cmdcvrtDst)) return 2;
    cmdcvrtDstCopy = tvekCloneImage(cmdcvrtDst);
    cmdcvrtShowCopy = tvekCloneImage(cmdcvrtDst);
    return cmdcvrtDstCopy && cmdcvrtShowCopy ? 1 : 2;
}

static void cmdcvrtList(const char* name, int dataSet, int after)
{
    if (after) return;
    demoListImages2(dataSet, name, "", cmdcvrtSrc, "srcImage", cmdcvrtDst, "dstImage");
}

static void cmdcvrtShow(const char* name)
{
    /* A widened result holds the source's values in its low bits: shown
       256 times brighter, over the whole image. */
    if ((cmdcvrtSrc->depth & 0x7FFFFFFF) < (cmdcvrtDst->depth & 0x7FFFFFFF)) {
        VekROI* dstRoi = cmdcvrtDst->roi;
        VekImage* dstMask = cmdcvrtDst->maskROI;
        VekROI* copyRoi = cmdcvrtShowCopy->roi;
        VekImage* copyMask = cmdcvrtShowCopy->maskROI;
        cmdcvrtDst->roi = cmdcvrtShowCopy->roi = NULL;
        cmdcvrtDst->maskROI = cmdcvrtShowCopy->maskROI = NULL;
        vekMultiplyS(cmdcvrtDst, cmdcvrtShowCopy, 256);
        cmdcvrtDst->roi = dstRoi;
        cmdcvrtDst->maskROI = dstMask;
        cmdcvrtShowCopy->roi = copyRoi;
        cmdcvrtShowCopy->maskROI = copyMask;
        showObject("src", cmdcvrtSrc, 0);
        showObject("dst*256", cmdcvrtShowCopy, 2);
    } else {
        showObject("src", cmdcvrtSrc, 0);
    }
    showObject(name, cmdcvrtDst, 3);
}

static void cmdcvrtCleanUp(void)
{
    VekImage** const slots[4] = {&cmdcvrtSrc, &cmdcvrtDst, &cmdcvrtDstCopy, &cmdcvrtShowCopy};
    demoFreeSlots(slots, 4);
}

static const DemoModule cmdcvrtModule = {&cmdcvrtDst, &cmdcvrtDstCopy, cmdcvrtDataSet,
                                         cmdcvrtList, NULL, cmdcvrtShow,
                                         cmdcvrtCleanUp, &cmdcvrtSrc};

TST_BODY_LINE(t_DemoConvert);
/* Conversions between the 8-bit and 16-bit depths, signed and unsigned,
   and between the data orders. */
static int t_DemoConvert(intptr_t arg)
{
    const char* name = (const char*)arg;
    if (strcmp(name, "vekConvert") != 0) return TST_UNDEF;
    if (!demoSetup(name, 1, 0, 0)) return TST_UNDEF;
    demoSetExpertMask(31);
    demoSetSupportedDepths(62);
    tvekSetUnsupported(20);
    return demoRunDataSets(name, cmdcvrtCall, &cmdcvrtModule);
}

void tstRegCmdcvrt(void)
{
    tstRegisterTestArg("vekConvert", "Demo Test for VEK Convert Function", "Demo",
                       (TstBody)(void (*)(void))t_DemoConvert, (intptr_t) "vekConvert",
                       "t_DemoConvert(\"vekConvert\")", __FILE__, t_DemoConvertLine, 1);
}
