/*
 * cmdbiton.cpp - demonstration of the bitonal-to-grey conversion: a 1u
 * picture into 8u and 8s grey levels, re-run by the expert over the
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

static VekImage* cmdbitonSrc = NULL;
static VekImage* cmdbitonDst = NULL;
static VekImage* cmdbitonDstCopy = NULL;
static int cmdbitonZero = 0;
static int cmdbitonOne = 255;

static int cmdbitonCall(void)
{
    vekBitonalToGray(cmdbitonSrc, cmdbitonDst, cmdbitonZero, cmdbitonOne);
    return 1;
}

/* A grey level of the destination, refused where its depth cannot hold it
   (libvek refuses the call): at the question, or, for a data set's default
   taken without asking, in a line that skips the data set. 1 when stored,
   2 to skip the data set, 0 to end the test. */
static int cmdbitonReadScale(int* value, const char* name, const char* def, const char* help)
{
    const int depth = cmdbitonDst->depth;
    const int low = tvekDepthMin(depth), high = tvekDepthMax(depth);
    /* The depth typed, when it is not the data set's own, is named with
       its key. */
    char rule[96];
    if (demoGetDepthSetting())
        snprintf(rule, sizeof rule, "a grey level of the dstImage of Depth=%s is %d to %d",
                 tvekTextDepth(depth), low, high);
    else
        snprintf(rule, sizeof rule, "a grey level of the %s dstImage is %d to %d",
                 tvekTextDepth(depth), low, high);
    if (!demoReadIntWithin(value, name, def, help, low, high, rule)) return 0;
    if (*value >= low && *value <= high) return 1;
    char message[192];
    snprintf(message, sizeof message, "%s=%d is refused: %s; the data set is skipped", name + 1,
             *value, rule);
    tvekReportWarning(TW_RUN | TW_CON | TW_LST, "vekBitonalToGray", message);
    return 2;
}

static int cmdbitonDataSet(const char* name, int* dataSet)
{
    static const int depths[4] = {DEMO_8U, DEMO_8U, DEMO_8S, DEMO_8S};
    static const char* const zeros[4] = {"63", "0", "-63", "-128"};
    static const char* const ones[4] = {"192", "255", "64", "127"};
    (void)name;
    if (!demoNextDataSet(dataSet, demoGetFileInput() ? 2 : 4)) return 0;
    if (!demoCheckSrcDstChannels(DEMO_C1)) return 2;
    demoSetDepth(DEMO_1U);
    cmdbitonSrc = demoCreateSrcA("pict=star");
    if (!cmdbitonSrc) return 2;
    if (!demoChooseDepth(depths[*dataSet])) return 2;
    cmdbitonDst = demoCreateDst(NULL);
    if (!cmdbitonDst || !demoCheckOneSize(cmdbitonSrc, cmdbitonDst)) return 2;
    cmdbitonDstCopy = tvekCloneImage(cmdbitonDst);
    if (!cmdbitonDstCopy) return 2;
    int read = cmdbitonReadScale(&cmdbitonZero, "&zeroScale", zeros[*dataSet], "zero scale value");
    if (read != 1) return read;
    return cmdbitonReadScale(&cmdbitonOne, "&oneScale", ones[*dataSet], "one scale value");
}

static void cmdbitonList(const char* name, int dataSet, int after)
{
    if (after) return;
    char text[64];
    snprintf(text, sizeof text, "zeroScale=%d oneScale=%d", cmdbitonZero, cmdbitonOne);
    demoListImages2(dataSet, name, text, cmdbitonSrc, "srcImage", cmdbitonDst, "dstImage");
}

static const DemoModule cmdbitonModule = {&cmdbitonDst, &cmdbitonDstCopy, cmdbitonDataSet,
                                          cmdbitonList, NULL, NULL,
                                          NULL, &cmdbitonSrc};

TST_BODY_LINE(t_DemoBitonal);
/* A 1u picture turned into two grey levels of 8u and 8s. */
static int t_DemoBitonal(intptr_t arg)
{
    const char* name = (const char*)arg;
    if (strcmp(name, "vekBitonalToGray") != 0) return TST_UNDEF;
    if (!demoSetup(name, 1, 0, 0)) return TST_UNDEF;
    demoSetExpertMask(31);
    demoSetSupportedDepths(62);
    tvekSetUnsupported(20);
    return demoRunDataSets(name, cmdbitonCall, &cmdbitonModule);
}

void tstRegCmdbiton(void)
{
    tstRegisterTestArg("vekBitonalToGray", "Demo Test for vekBitonalToGray", "Demo",
                       (TstBody)(void (*)(void))t_DemoBitonal, (intptr_t) "vekBitonalToGray",
                       "t_DemoBitonal(\"vekBitonalToGray\")", __FILE__, t_DemoBitonalLine, 1);
}
