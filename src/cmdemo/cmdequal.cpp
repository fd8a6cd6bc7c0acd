/*
 * cmdequal.cpp - demonstrations of the comparison functions: each writes a
 * 1u destination that marks where the comparison holds, of two images or
 * of an image and a scalar, some with a tolerance.
 */
#include "cmdemo.h"
#include "cmdshow.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "tst.h"
#include "tstreg.h"
#include "cm_misc.h"
#include "cm_print.h"
#include "cm_tile.h"

/* Slots and values the call wrappers read. */
static VekImage* cmdequalSrcA = NULL;
static VekImage* cmdequalSrcB = NULL;
static VekImage* cmdequalDst = NULL;
static VekImage* cmdequalDstCopy = NULL;
static int cmdequalValue = 128;
static float cmdequalValueFP = 0.5f;
static float cmdequalEps = 0.1f;

// The wrappers take no arguments, so each reads the slots and values at the moment it is called.
// The expert re-run relies on this: it calls the same wrapper again over other layouts of the
// images in the slots. The returned 1 is fixed and says nothing about the comparison.
static int cmdequalGreater(void) { vekGreater(cmdequalSrcA, cmdequalSrcB, cmdequalDst); return 1; }
static int cmdequalLess(void) { vekLess(cmdequalSrcA, cmdequalSrcB, cmdequalDst); return 1; }
static int cmdequalEqual(void) { vekEqual(cmdequalSrcA, cmdequalSrcB, cmdequalDst); return 1; }
static int cmdequalEqualFPEps(void)
{
    vekEqualFPEps(cmdequalSrcA, cmdequalSrcB, cmdequalDst, cmdequalEps);
    return 1;
}
static int cmdequalLessS(void) { vekLessS(cmdequalSrcA, cmdequalValue, cmdequalDst); return 1; }
static int cmdequalGreaterS(void)
{
    vekGreaterS(cmdequalSrcA, cmdequalValue, cmdequalDst);
    return 1;
}
static int cmdequalEqualS(void) { vekEqualS(cmdequalSrcA, cmdequalValue, cmdequalDst); return 1; }
static int cmdequalLessSFP(void)
{
    vekLessSFP(cmdequalSrcA, cmdequalValueFP, cmdequalDst);
    return 1;
}
static int cmdequalGreaterSFP(void)
{
    vekGreaterSFP(cmdequalSrcA, cmdequalValueFP, cmdequalDst);
    return 1;
}
static int cmdequalEqualSFP(void)
{
    vekEqualSFP(cmdequalSrcA, cmdequalValueFP, cmdequalDst);
    return 1;
}
static int cmdequalEqualSFPEps(void)
{
    vekEqualSFPEps(cmdequalSrcA, cmdequalValueFP, cmdequalDst, cmdequalEps);
    return 1;
}

/* One function: its wrapper, supported depths and data-set depths. What
   it reads follows from its name. */
typedef struct _CmdequalFunc {
    const char* name;
    DemoWrapper wrapper;
    // A sum of DEMO_ depth flags. It may be wider than the depths listed below, which are only the
    // ones the data sets ask for.
    int supportedDepths;
    int count;
    // Only the first count entries are used; the data-set number is the index, so count must not
    // exceed 4.
    int depths[4];
} CmdequalFunc;

// The mask 127 is all seven depth flags, 63 is all but DEMO_32F, and 64 is DEMO_32F alone. The
// integer scalar forms therefore take 63 and the FP forms 64.
static const CmdequalFunc cmdequalFuncs[] = {
    {"vekGreater", cmdequalGreater, 127, 4, {DEMO_8U, DEMO_8S, DEMO_1U, DEMO_32F}},
    {"vekLess", cmdequalLess, 127, 4, {DEMO_8U, DEMO_8S, DEMO_1U, DEMO_32F}},
    {"vekEqual", cmdequalEqual, 63, 3, {DEMO_8U, DEMO_8S, DEMO_1U}},
    {"vekEqualFPEps", cmdequalEqualFPEps, 64, 1, {DEMO_32F}},
    {"vekLessS", cmdequalLessS, 63, 3, {DEMO_8U, DEMO_8S, DEMO_1U}},
    {"vekGreaterS", cmdequalGreaterS, 63, 3, {DEMO_8U, DEMO_8S, DEMO_1U}},
    {"vekEqualS", cmdequalEqualS, 63, 3, {DEMO_8U, DEMO_8S, DEMO_1U}},
    {"vekLessSFP", cmdequalLessSFP, 64, 1, {DEMO_32F}},
    {"vekGreaterSFP", cmdequalGreaterSFP, 64, 1, {DEMO_32F}},
    {"vekEqualSFP", cmdequalEqualSFP, 64, 1, {DEMO_32F}},
    {"vekEqualSFPEps", cmdequalEqualSFPEps, 64, 1, {DEMO_32F}},
};
static const int cmdequalFuncCount = sizeof cmdequalFuncs / sizeof cmdequalFuncs[0];

/* The function the running test shows, and what its name says. */
static const CmdequalFunc* cmdequalFunc = NULL;
static int cmdequalFP = 0, cmdequalScalar = 0, cmdequalHasEps = 0, cmdequalReadsEps = 0;

/* The middle of the depth's range; for 1u the value that makes the
   comparison mark something. */
static int cmdequalDefaultScalar(const char* name, int depth)
{
    // "Less" against 1 marks the 0 pixels, "Greater" against 0 marks the 1 pixels, and "Equal"
    // against 0 marks the 0 pixels. "Less" against 0 could mark nothing.
    if (depth == VEK_DEPTH_1U) return strstr(name, "Less") ? 1 : 0;
    // The 64-bit type keeps the difference from overflowing at 32s. For 8u the result is 255 / 2 +
    // 0 = 127; for 8s it is 255 / 2 - 128 = -1.
    int64_t most = tvekDepthMax(depth), least = tvekDepthMin(depth);
    return (int)((most - least) / 2 + least);
}

// Builds one data set in the order sources, parameters, destination. It gives 0 when the sets are
// used up or a prompt is quit, 2 when this set is to be skipped, and 1 when all images are ready.
static int cmdequalDataSet(const char* name, int* dataSet)
{
    const CmdequalFunc* f = cmdequalFunc;
    // With a picture file as input one data set runs, whatever the function's count.
    if (!demoNextDataSet(dataSet, demoGetFileInput() ? 1 : f->count)) return 0;
    if (!demoChooseDepth(f->depths[*dataSet])) return 2;
    const char* picture = demoGetDepthSetting() == DEMO_1U ? "pict=star" : "pict=band_v";
    if (!demoCheckSrcDstChannels(0)) return 2;
    cmdequalSrcA = demoCreateSrcA(picture);
    if (!cmdequalSrcA) return 2;
    // For a scalar function source B stays NULL, and the listing, the re-run and the display tell
    // the two forms apart by that.
    if (!cmdequalScalar) {
        cmdequalSrcB = demoCreateSrcB("pict=band");
        if (!cmdequalSrcB) return 2;
    } else if (cmdequalFP) {
        double value = 0;
        if (!tvekReadDouble(&value, "&s", "0.5", "s")) return 0;
        cmdequalValueFP = (float)value;
    } else {
        char text[16];
        snprintf(text, sizeof text, "%d", cmdequalDefaultScalar(name, cmdequalSrcA->depth));
        if (!demoReadIntParm(&cmdequalValue, "&s", text, "s")) return 0;
    }
    if (cmdequalReadsEps) {
        double eps = 0;
        if (!tvekReadDouble(&eps, "&eps", "0.1", "eps")) return 0;
        cmdequalEps = (float)eps;
    }
    // The sources must exist before this, since they take the data set's depth while the
    // destination is 1u. The next data set chooses its own depth again.
    demoSetDepth(DEMO_1U);
    cmdequalDst = demoCreateDst(NULL);
    if (!cmdequalDst) return 2;
    // The copy is taken before the call because the re-run needs the destination as it was then.
    cmdequalDstCopy = tvekCloneImage(cmdequalDst);
    return cmdequalDstCopy ? 1 : 2;
}

static void cmdequalList(const char* name, int dataSet, int after)
{
    // The parameters and images are listed once, before the call.
    if (after) return;
    char scalar[48] = "", eps[48] = "";
    if (cmdequalScalar && cmdequalFP)
        snprintf(scalar, sizeof scalar, "s = %.2e", cmdequalValueFP);
    else if (cmdequalScalar)
        snprintf(scalar, sizeof scalar, "s = %d", cmdequalValue);
    if (cmdequalHasEps) snprintf(eps, sizeof eps, "eps = %.2e", cmdequalEps);
    char parms[112];
    // At most 47 + 2 + 47 characters and the terminator, 97 in all, so the text fits. The comma
    // appears only when both parts do, as in "s = 5.00e-01, eps = 1.00e-01"; a plain two-image
    // comparison gives an empty text.
    snprintf(parms, sizeof parms, "%s%s%s", scalar, scalar[0] && eps[0] ? ", " : "", eps);
    if (cmdequalSrcB)
        demoListImages3(dataSet, name, parms, cmdequalSrcA, "srcImageA", cmdequalSrcB,
                        "srcImageB", cmdequalDst, "dstImage");
    else
        demoListImages2(dataSet, name, parms, cmdequalSrcA, "srcImage", cmdequalDst, "dstImage");
}

static int cmdequalRerun(const char* name, DemoWrapper wrapper)
{
    if (cmdequalSrcB)
        return expertRun(name, wrapper, &cmdequalSrcA, &cmdequalSrcB, &cmdequalDst);
    return expertRunDst(name, wrapper, &cmdequalSrcA, &cmdequalDst);
}

static void cmdequalShow(const char* name)
{
    if (cmdequalSrcB) {
        showObject("srcA", cmdequalSrcA, 0);
        showObject("srcB", cmdequalSrcB, 2);
    } else {
        showObject("src", cmdequalSrcA, 0);
    }
    showObject(name, cmdequalDst, 3);
}

static void cmdequalCleanUp(void)
{
    // The table holds the addresses of the slots, so that setting them to NULL reaches the static
    // variables and no stale source B is left for a later scalar function.
    VekImage** const slots[4] = {&cmdequalSrcA, &cmdequalSrcB, &cmdequalDst, &cmdequalDstCopy};
    demoFreeSlots(slots, 4);
}

// The closing NULL is the single source used for hooks left out; every hook is given here.
static const DemoModule cmdequalModule = {&cmdequalDst,  &cmdequalDstCopy, cmdequalDataSet,
                                          cmdequalList,  cmdequalRerun,    cmdequalShow,
                                          cmdequalCleanUp, NULL};

TST_BODY_LINE(t_DemoEqual);
/* One comparison function on its data sets, the 1u result re-run over
   data orders, tilings and alignments. */
static int t_DemoEqual(intptr_t arg)
{
    const char* name = (const char*)arg;
    cmdequalFunc = NULL;
    for (int i = 0; i < cmdequalFuncCount; i++)
        if (strcmp(cmdequalFuncs[i].name, name) == 0) cmdequalFunc = &cmdequalFuncs[i];
    // A name outside the table ends the test before any settings are read.
    if (!cmdequalFunc) return TST_UNDEF;
    cmdequalFP = strstr(name, "FP") != NULL;
    // The capital S is what counts: "vekLess" has only small ones and takes two images, while
    // "vekLessS" takes a scalar.
    cmdequalScalar = strchr(name, 'S') != NULL;
    cmdequalHasEps = strstr(name, "Eps") != NULL;
    cmdequalReadsEps = strstr(name, "FPEps") != NULL;
    // These are static and would otherwise carry over from the test that ran before.
    cmdequalValue = 128;
    cmdequalValueFP = 0.5f;
    cmdequalEps = 0.1f;
    if (!demoSetup(name, 1, 1, 1)) return TST_UNDEF;
    // 14 is DEMO_EXPERT_ORDER + DEMO_EXPERT_TILES + DEMO_EXPERT_ALIGN (2 + 4 + 8). Depth and
    // in-place variations stay out, as the destination is 1u whatever the source depth.
    demoSetExpertMask(14);
    demoSetSupportedDepths(cmdequalFunc->supportedDepths);
    return demoRunDataSets(name, cmdequalFunc->wrapper, &cmdequalModule);
}

// The name must be a string literal: it is pasted into the call text, and its address travels as
// the integer argument that the body casts back, so it has to outlive the registration.
#define CMDEQUAL_REGISTER(name)                                                            \
    tstRegisterTestArg(name, "Demo Test for VEK Comparing Functions", "Demo",             \
                       (TstBody)(void (*)(void))t_DemoEqual, (intptr_t)name,              \
                       "t_DemoEqual(\"" name "\")", __FILE__, t_DemoEqualLine, 1)

// Each name here must also stand in cmdequalFuncs, where the body looks it up by exact match.
void tstRegCmdequal(void)
{
    CMDEQUAL_REGISTER("vekGreater");
    CMDEQUAL_REGISTER("vekLess");
    CMDEQUAL_REGISTER("vekEqual");
    CMDEQUAL_REGISTER("vekEqualFPEps");
    CMDEQUAL_REGISTER("vekLessS");
    CMDEQUAL_REGISTER("vekGreaterS");
    CMDEQUAL_REGISTER("vekEqualS");
    CMDEQUAL_REGISTER("vekLessSFP");
    CMDEQUAL_REGISTER("vekGreaterSFP");
    CMDEQUAL_REGISTER("vekEqualSFP");
    CMDEQUAL_REGISTER("vekEqualSFPEps");
}
