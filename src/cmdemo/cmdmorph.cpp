/*
 * cmdmorph.cpp - demonstration of the 3 x 3 morphology: erosion, dilation,
 * opening and closing once and twice on a natural picture in 8u and 1u,
 * re-run by the expert over the layouts the functions take.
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

/* Slots and the iteration count the call wrapper reads. */
static VekImage* cmdmorphSrc = NULL;
static VekImage* cmdmorphDst = NULL;
static VekImage* cmdmorphDstCopy = NULL;
static int cmdmorphIterations = 1;
// Set by t_DemoMorphological before the data-set loop starts; cmdmorphCall calls through it
// without a NULL check.
static DemoMorphFunction cmdmorphFn = NULL;

static int cmdmorphCall(void)
{
    cmdmorphFn(cmdmorphSrc, cmdmorphDst, cmdmorphIterations);
    return 1;
}

// The match is exact and case-sensitive. Any other name gives NULL, which this test and the border
// test both turn into TST_UNDEF before they set anything up.
DemoMorphFunction demoMorphFunctionOf(const char* name)
{
    if (strcmp(name, "vekErode") == 0) return vekErode;
    if (strcmp(name, "vekDilate") == 0) return vekDilate;
    if (strcmp(name, "vekOpen") == 0) return vekOpen;
    if (strcmp(name, "vekClose") == 0) return vekClose;
    return NULL;
}

const char* demoMorphParmText(int nIterations)
{
    char* text = tvekTempString(64);
    if (!text) return "";
    snprintf(text, 65, "nIterations=%d", nIterations);
    return text;
}

// Returns 1 when the images and iteration count are ready, 2 when the depth, the channels or an
// image cannot be had, and 0 when the data sets run out or the iteration question fails.
static int cmdmorphDataSet(const char* name, int* dataSet)
{
    // Both tables are indexed by the data set, so their entries pair up: set 1 is 8u with two
    // iterations, set 2 is 1u with one.
    static const int depths[4] = {DEMO_8U, DEMO_8U, DEMO_1U, DEMO_1U};
    static const char* const iterations[4] = {"1", "2", "1", "2"};
    (void)name;
    // With file input only the two 8u sets remain. The count must not exceed the four table
    // entries.
    int count = demoGetFileInput() ? 2 : 4;
    if (!demoNextDataSet(dataSet, count)) return 0;
    if (!demoChooseDepth(depths[*dataSet])) return 2;
    if (!demoCheckSrcDstChannels(0)) return 2;
    cmdmorphSrc = demoCreateSrcA("pict=jaehne");
    if (!cmdmorphSrc) return 2;
    cmdmorphDst = demoCreateDst(NULL);
    if (!cmdmorphDst) return 2;
    // Cloned before any call writes to the destination, so both start with the same pixels.
    cmdmorphDstCopy = tvekCloneImage(cmdmorphDst);
    if (!cmdmorphDstCopy) return 2;
    if (!demoReadIntWithin(&cmdmorphIterations, "&nIterations", iterations[*dataSet],
                           "Number of iterations", 1, INT_MAX, DEMO_ITERATIONS_RULE))
        return 0;
    return 1;
}

static void cmdmorphList(const char* name, int dataSet, int after)
{
    if (after) return;
    demoListImages2(dataSet, name, demoMorphParmText(cmdmorphIterations), cmdmorphSrc,
                    "srcImage", cmdmorphDst, "dstImage");
}

// Holds the addresses of the slots, not the images, because cmdmorphDataSet puts new images in
// them for each data set.
static const DemoModule cmdmorphModule = {&cmdmorphDst, &cmdmorphDstCopy, cmdmorphDataSet,
                                          cmdmorphList, NULL, NULL,
                                          NULL, &cmdmorphSrc};

TST_BODY_LINE(t_DemoMorphological);
/* One morphology function shown once and twice on a natural picture, each
   call re-run over the layouts the function takes. */
static int t_DemoMorphological(intptr_t arg)
{
    const char* name = (const char*)arg;
    cmdmorphFn = demoMorphFunctionOf(name);
    if (!cmdmorphFn) return TST_UNDEF;
    if (!demoSetup(name, 1, 1, 1)) return TST_UNDEF;
    demoSetExpertMask(31);
    demoSetSupportedDepths(DEMO_1U | DEMO_8U | DEMO_16U);
    demoSetExpertWarnings(1);
    return demoRunDataSets(name, cmdmorphCall, &cmdmorphModule);
}

// The name must be a string literal: it is pasted into the call text, and its pointer, passed as
// an integer, has to stay valid until the test runs.
#define CMDMORPH_REGISTER(name)                                                              \
    tstRegisterTestArg(name, "Demo Test for VEK Morphological Functions", "Demo",           \
                       (TstBody)(void (*)(void))t_DemoMorphological, (intptr_t)name,        \
                       "t_DemoMorphological(\"" name "\")", __FILE__, t_DemoMorphologicalLine, \
                       1)

// Each name here needs a branch in demoMorphFunctionOf, or its test ends as TST_UNDEF.
void tstRegCmdmorph(void)
{
    CMDMORPH_REGISTER("vekErode");
    CMDMORPH_REGISTER("vekDilate");
    CMDMORPH_REGISTER("vekOpen");
    CMDMORPH_REGISTER("vekClose");
}
