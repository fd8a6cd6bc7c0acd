/*
 * cmdadyad.cpp - demonstrations of the dyadic arithmetic and logic
 * functions and of the exchange of two images, re-run by the expert over
 * the layouts the function takes.
 */
#include "cmdemo.h"
#include "cmdshow.h"

#include <string.h>

#include "tst.h"
#include "tstreg.h"
#include "cm_misc.h"
#include "cm_tile.h"

// Demonstrates one two-source function per registered test, chosen by name from a table.
// t_DemoArithDyadic points cmdadyadFunc at the table row and starts demoRunDataSets with the
// callbacks in cmdadyadModule, which create the images, list them, re-run the call, show the
// results and free everything. The callbacks and the wrappers share their images through the
// static slots below. The exchange is the special case: it has no separate destination and
// overwrites its inputs, so it is listed and shown differently.
static VekImage* cmdadyadSrcA = NULL;
static VekImage* cmdadyadSrcB = NULL;
static VekImage* cmdadyadDst = NULL;
static VekImage* cmdadyadDstCopy = NULL;
/* The two sources after the call, for the exchange's display. */
static VekImage* cmdadyadResultA = NULL;
static VekImage* cmdadyadResultB = NULL;

// The wrappers take no arguments, so each works on whatever images the static slots hold at the
// moment of the call. The 1 is fixed and says nothing about the library's outcome.
static int cmdadyadExchange(void) { vekExchange(cmdadyadSrcA, cmdadyadSrcB); return 1; }
static int cmdadyadAnd(void) { vekAnd(cmdadyadSrcA, cmdadyadSrcB, cmdadyadDst); return 1; }
static int cmdadyadOr(void) { vekOr(cmdadyadSrcA, cmdadyadSrcB, cmdadyadDst); return 1; }
static int cmdadyadXor(void) { vekXor(cmdadyadSrcA, cmdadyadSrcB, cmdadyadDst); return 1; }
static int cmdadyadAdd(void) { vekAdd(cmdadyadSrcA, cmdadyadSrcB, cmdadyadDst); return 1; }
static int cmdadyadSub(void) { vekSubtract(cmdadyadSrcA, cmdadyadSrcB, cmdadyadDst); return 1; }
static int cmdadyadMul(void) { vekMultiply(cmdadyadSrcA, cmdadyadSrcB, cmdadyadDst); return 1; }
static int cmdadyadMulScale(void)
{
    vekMultiplyScale(cmdadyadSrcA, cmdadyadSrcB, cmdadyadDst);
    return 1;
}

// One row per function: what to call, which masks to give the demo engine and which depths its
// data sets use.
typedef struct _CmdadyadFunc {
    const char* name;
    DemoWrapper wrapper;
    int expertMask;
    int supportedDepths;
    // How many entries of depths are data sets; the entries after them are zero filler and must
    // not be used.
    int count;
    int depths[4];
} CmdadyadFunc;

// The names are matched with strcmp against the registered ones, so both spellings must agree.
static const CmdadyadFunc cmdadyadFuncs[] = {
    {"vekExchange", cmdadyadExchange, 15, 127, 4, {DEMO_8U, DEMO_8S, DEMO_1U, DEMO_32F}},
    {"vekAnd", cmdadyadAnd, 31, 63, 3, {DEMO_8U, DEMO_8S, DEMO_1U}},
    {"vekOr", cmdadyadOr, 31, 63, 3, {DEMO_8U, DEMO_8S, DEMO_1U}},
    {"vekXor", cmdadyadXor, 31, 63, 3, {DEMO_8U, DEMO_8S, DEMO_1U}},
    {"vekAdd", cmdadyadAdd, 31, 127, 4, {DEMO_8U, DEMO_8S, DEMO_1U, DEMO_32F}},
    {"vekSubtract", cmdadyadSub, 31, 127, 4, {DEMO_8U, DEMO_8S, DEMO_1U, DEMO_32F}},
    {"vekMultiply", cmdadyadMul, 31, 127, 4, {DEMO_8U, DEMO_8S, DEMO_1U, DEMO_32F}},
    {"vekMultiplyScale", cmdadyadMulScale, 30, 6, 1, {DEMO_8U}},
};
static const int cmdadyadFuncCount = sizeof cmdadyadFuncs / sizeof cmdadyadFuncs[0];

static const CmdadyadFunc* cmdadyadFunc = NULL;

// Needs cmdadyadFunc set, which t_DemoArithDyadic does before any callback can run.
static int cmdadyadIsExchange(void) { return cmdadyadFunc->wrapper == cmdadyadExchange; }

static int cmdadyadDataSet(const char* name, int* dataSet)
{
    (void)name;
    // With file input on, only data set 0 is offered, so the depth is the first one in the
    // function's row.
    int count = demoGetFileInput() ? 1 : cmdadyadFunc->count;
    if (!demoNextDataSet(dataSet, count)) return 0;
    // Gives 1 when everything is ready, 0 when there is no further data set, and 2 when the depth
    // is refused or an image cannot be made.
    int depth = cmdadyadFunc->depths[*dataSet];
    if (!demoChooseDepth(depth)) return 2;
    cmdadyadSrcA = demoCreateSrcA(depth == DEMO_1U ? "pict=star" : "pict=band_v");
    if (!cmdadyadSrcA) return 2;
    cmdadyadSrcB = demoCreateSrcB("pict=band");
    if (!cmdadyadSrcB) return 2;
    cmdadyadDst = demoCreateDst(NULL);
    if (!cmdadyadDst) return 2;
    // Cloned before any call has written to the destination, so the copy keeps its initial
    // content.
    cmdadyadDstCopy = tvekCloneImage(cmdadyadDst);
    return cmdadyadDstCopy ? 1 : 2;
}

static void cmdadyadList(const char* name, int dataSet, int after)
{
    if (after) return;
    if (cmdadyadIsExchange()) {
        demoListImages2(dataSet, name, NULL, cmdadyadSrcA, "image1", cmdadyadSrcB, "image2");
        /* The inputs are shown before the exchange changes them. */
        showObject("image1", cmdadyadSrcA, 0);
        showObject("image2", cmdadyadSrcB, 2);
    } else {
        // The other functions write to a destination, so their sources can wait for cmdadyadShow.
        demoListImages3(dataSet, name, NULL, cmdadyadSrcA, "srcImageA", cmdadyadSrcB,
                        "srcImageB", cmdadyadDst, "dstImage");
    }
}

static int cmdadyadRerun(const char* name, DemoWrapper wrapper)
{
    // Cloned before expertRun, which runs the wrapper on the source slots again; a further
    // exchange would otherwise change what is displayed.
    cmdadyadResultA = tvekCloneImage(cmdadyadSrcA);
    cmdadyadResultB = tvekCloneImage(cmdadyadSrcB);
    return expertRun(name, wrapper, &cmdadyadSrcA, &cmdadyadSrcB, &cmdadyadDst);
}

static void cmdadyadShow(const char* name)
{
    if (cmdadyadIsExchange()) {
        // The arguments 1 and 3 differ from the 0 and 2 that cmdadyadList gave the inputs.
        showObject("vekExchange image1", cmdadyadResultA, 1);
        showObject("vekExchange image2", cmdadyadResultB, 3);
        return;
    }
    showObject("srcA", cmdadyadSrcA, 0);
    showObject("srcB", cmdadyadSrcB, 2);
    showObject(name, cmdadyadDst, 3);
}

static void cmdadyadCleanUp(void)
{
    // Every image the module makes has to be in this list, the result clones included, or it would
    // leak when the next data set overwrites its slot.
    VekImage** const slots[6] = {&cmdadyadSrcA, &cmdadyadSrcB,    &cmdadyadDst,
                           &cmdadyadDstCopy, &cmdadyadResultA, &cmdadyadResultB};
    demoFreeSlots(slots, 6);
}

static const DemoModule cmdadyadModule = {&cmdadyadDst, &cmdadyadDstCopy, cmdadyadDataSet,
                                          cmdadyadList, cmdadyadRerun, cmdadyadShow,
                                          cmdadyadCleanUp, NULL};

TST_BODY_LINE(t_DemoArithDyadic);
/* One dyadic arithmetic or logic function, or the exchange, shown on its
   data sets, each call re-run over the layouts the function takes. */
static int t_DemoArithDyadic(intptr_t arg)
{
    const char* name = (const char*)arg;
    // Cleared first, so that an unknown name ends in TST_UNDEF and does not run the function left
    // from an earlier test.
    cmdadyadFunc = NULL;
    for (int i = 0; i < cmdadyadFuncCount; i++)
        if (strcmp(cmdadyadFuncs[i].name, name) == 0) cmdadyadFunc = &cmdadyadFuncs[i];
    if (!cmdadyadFunc) return TST_UNDEF;
    if (!demoSetup(name, 1, 1, 1)) return TST_UNDEF;
    // Both masks come from the function's row and are set before demoRunDataSets starts the calls.
    demoSetExpertMask(cmdadyadFunc->expertMask);
    demoSetSupportedDepths(cmdadyadFunc->supportedDepths);
    return demoRunDataSets(name, cmdadyadFunc->wrapper, &cmdadyadModule);
}

// The name must be a string literal: it is pasted into the call text, and its pointer travels as
// intptr_t, which stays valid because literals live as long as the program.
#define CMDADYAD_REGISTER(name)                                                            \
    tstRegisterTestArg(name, "Demo Test for VEK Arithmetic Dyadic Functions", "Demo",     \
                       (TstBody)(void (*)(void))t_DemoArithDyadic, (intptr_t)name,        \
                       "t_DemoArithDyadic(\"" name "\")", __FILE__, t_DemoArithDyadicLine, 1)

void tstRegCmdadyad(void)
{
    // Each name here needs a row in cmdadyadFuncs.
    CMDADYAD_REGISTER("vekExchange");
    CMDADYAD_REGISTER("vekAnd");
    CMDADYAD_REGISTER("vekOr");
    CMDADYAD_REGISTER("vekXor");
    CMDADYAD_REGISTER("vekAdd");
    CMDADYAD_REGISTER("vekSubtract");
    CMDADYAD_REGISTER("vekMultiply");
    CMDADYAD_REGISTER("vekMultiplyScale");
}
