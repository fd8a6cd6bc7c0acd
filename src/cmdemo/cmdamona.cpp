/*
 * cmdamona.cpp - demonstrations of the monadic arithmetic and logic
 * functions: one source and a constant, re-run by the expert over the
 * layouts the function takes.
 */
#include "cmdemo.h"
#include "cmdshow.h"

#include <stdio.h>
#include <string.h>

#include "tst.h"
#include "tstreg.h"
#include "cm_conv.h"
#include "cm_misc.h"
#include "cm_print.h"
#include "cm_tile.h"

/* Slots and parameter values the call wrappers read. */
static VekImage* cmdamonaSrc = NULL;
// The clone and Jaehne wrappers put a new image here at each call; for every other function
// cmdamonaDataSet creates it and the wrapper writes into it.
static VekImage* cmdamonaDst = NULL;
// Cloned from the destination before the function is called, so it holds the picture as it was
// beforehand. The noDst functions get none, as they have no destination at that point.
static VekImage* cmdamonaDstCopy = NULL;
// cmdamonaValue, cmdamonaValue2 and cmdamonaValueFP are three forms of one answer, set together in
// cmdamonaDataSet. A wrapper has to read the form that its row's textKind prints, or the listing
// would show another value than the call used.
static int cmdamonaValue = 15;
static int cmdamonaValue2 = 15;
static float cmdamonaValueFP = 15.0f;
static int cmdamonaFlip = 0;

// The wrappers take no argument, so one DemoWrapper type fits functions with different parameter
// lists: images and values come from the slots above, which must be filled before the call.
static int cmdamonaCopy(void) { vekCopy(cmdamonaSrc, cmdamonaDst); return 1; }
static int cmdamonaClone(void)
{
    // The library hands back a new image, so the one from the previous call is deleted first;
    // otherwise each re-run would leak an image. Before a first call the slot can be NULL, hence
    // the test.
    if (cmdamonaDst) tvekDeleteImage(cmdamonaDst);
    cmdamonaDst = vekCloneImage(cmdamonaSrc);
    return 1;
}
static int cmdamonaJaehne(void)
{
    if (cmdamonaDst) tvekDeleteImage(cmdamonaDst);
    // Only the depth and size of the source are used, never its pixels: here the source is a
    // template for the image to create.
    cmdamonaDst = vekCreateImageJaehne(cmdamonaSrc->depth, cmdamonaSrc->width,
                                       cmdamonaSrc->height);
    return 1;
}
static int cmdamonaSet(void) { vekSet(cmdamonaDst, cmdamonaValue); return 1; }
static int cmdamonaSetFP(void) { vekSetFP(cmdamonaDst, cmdamonaValueFP); return 1; }
static int cmdamonaAndS(void) { vekAndS(cmdamonaSrc, cmdamonaDst, cmdamonaValue2); return 1; }
static int cmdamonaOrS(void) { vekOrS(cmdamonaSrc, cmdamonaDst, cmdamonaValue2); return 1; }
static int cmdamonaXorS(void) { vekXorS(cmdamonaSrc, cmdamonaDst, cmdamonaValue2); return 1; }
static int cmdamonaAbs(void) { vekAbs(cmdamonaSrc, cmdamonaDst); return 1; }
static int cmdamonaNot(void) { vekNot(cmdamonaSrc, cmdamonaDst); return 1; }
static int cmdamonaAddS(void) { vekAddS(cmdamonaSrc, cmdamonaDst, cmdamonaValue); return 1; }
static int cmdamonaAddSFP(void) { vekAddSFP(cmdamonaSrc, cmdamonaDst, cmdamonaValueFP); return 1; }
static int cmdamonaSubS(void)
{
    vekSubtractS(cmdamonaSrc, cmdamonaDst, cmdamonaValue, cmdamonaFlip);
    return 1;
}
static int cmdamonaSubSFP(void)
{
    vekSubtractSFP(cmdamonaSrc, cmdamonaDst, cmdamonaValueFP, cmdamonaFlip);
    return 1;
}
static int cmdamonaMulS(void) { vekMultiplyS(cmdamonaSrc, cmdamonaDst, cmdamonaValue); return 1; }
static int cmdamonaMulSFP(void)
{
    vekMultiplySFP(cmdamonaSrc, cmdamonaDst, cmdamonaValueFP);
    return 1;
}
static int cmdamonaMulSScale(void)
{
    vekMultiplySScale(cmdamonaSrc, cmdamonaDst, cmdamonaValue);
    return 1;
}
static int cmdamonaRShiftS(void)
{
    // The count is passed as unsigned: with a 32-bit int, a typed -1 arrives as 4294967295, which
    // is also what CMDAMONA_TEXT_UINT prints.
    vekRShiftS(cmdamonaSrc, cmdamonaDst, (unsigned)cmdamonaValue2);
    return 1;
}
static int cmdamonaLShiftS(void)
{
    vekLShiftS(cmdamonaSrc, cmdamonaDst, (unsigned)cmdamonaValue2);
    return 1;
}
static int cmdamonaSquare(void) { vekSquare(cmdamonaSrc, cmdamonaDst); return 1; }

/* Data-set groups: their count and the depth of each data set. */
typedef struct _CmdamonaGroup {
    int count;
    // Indexed by data set number; only the first count entries are meant, the rest being zero from
    // the initialiser.
    int depths[4];
} CmdamonaGroup;
static const CmdamonaGroup cmdamonaScaleGroup = {1, {DEMO_8U}};
// Signed depths only: an absolute value would leave unsigned elements as they are.
static const CmdamonaGroup cmdamonaAbsGroup = {2, {DEMO_8S, DEMO_32F}};
static const CmdamonaGroup cmdamonaAllGroup = {4, {DEMO_8U, DEMO_8S, DEMO_1U, DEMO_32F}};
static const CmdamonaGroup cmdamonaFPGroup = {1, {DEMO_32F}};
// The order matters, since a row's values are looked up by the same index: for vekAndS, 8u goes
// with "128", 8s with "63" and 1u with "1".
static const CmdamonaGroup cmdamonaIntGroup = {3, {DEMO_8U, DEMO_8S, DEMO_1U}};

/* How a parameter text is made. */
enum { CMDAMONA_TEXT_NONE, CMDAMONA_TEXT_INT, CMDAMONA_TEXT_UINT, CMDAMONA_TEXT_FP,
       CMDAMONA_TEXT_FLIP, CMDAMONA_TEXT_FLIPFP, CMDAMONA_TEXT_JAEHNE };

/* One function: its wrapper, its declared properties, its data sets and
   "&value" defaults (NULL: no value), what it lists and shows. */
typedef struct _CmdamonaFunc {
    const char* name;
    DemoWrapper wrapper;
    int expertMask;
    int supportedDepths;
    const CmdamonaGroup* group;
    // A NULL first entry means that the function takes no value, and cmdamonaDataSet then asks
    // nothing. Three entries are enough because the rows with values use groups of at most three
    // data sets.
    const char* values[3];
    int flip;          /* reads "&flip" */
    int textKind;
    // Set for the two wrappers that assign cmdamonaDst themselves. No destination is created for
    // them, and the result can be listed only after the call.
    int noDst;         /* makes its result from nothing */
    int dstOnly;       /* lists the destination alone and shows the result alone */
} CmdamonaFunc;

// Rows are found by name, so their order is free, but each name must match its CMDAMONA_REGISTER
// line exactly. The FP functions have rows of their own because they take a 32f group and the
// float form of the value.
static const CmdamonaFunc cmdamonaFuncs[] = {
    {"vekCopy", cmdamonaCopy, 31, 127, &cmdamonaAllGroup, {NULL}, 0, CMDAMONA_TEXT_NONE, 0, 0},
    {"vekCloneImage", cmdamonaClone, 27, 127, &cmdamonaAllGroup, {NULL}, 0, CMDAMONA_TEXT_NONE,
     1, 0},
    {"vekCreateImageJaehne", cmdamonaJaehne, 27, 127, &cmdamonaAllGroup, {NULL}, 0,
     CMDAMONA_TEXT_JAEHNE, 1, 1},
    {"vekSet", cmdamonaSet, 31, 63, &cmdamonaIntGroup, {"128", "63", "1"}, 0, CMDAMONA_TEXT_INT,
     0, 1},
    {"vekSetFP", cmdamonaSetFP, 31, 64, &cmdamonaFPGroup, {"128", "63", "1"}, 0,
     CMDAMONA_TEXT_FP, 0, 1},
    {"vekAndS", cmdamonaAndS, 31, 63, &cmdamonaIntGroup, {"128", "63", "1"}, 0,
     CMDAMONA_TEXT_UINT, 0, 0},
    {"vekOrS", cmdamonaOrS, 31, 63, &cmdamonaIntGroup, {"128", "63", "1"}, 0, CMDAMONA_TEXT_UINT,
     0, 0},
    {"vekXorS", cmdamonaXorS, 31, 63, &cmdamonaIntGroup, {"128", "63", "1"}, 0,
     CMDAMONA_TEXT_UINT, 0, 0},
    {"vekAbs", cmdamonaAbs, 31, 126, &cmdamonaAbsGroup, {NULL}, 0, CMDAMONA_TEXT_NONE, 0, 0},
    {"vekNot", cmdamonaNot, 31, 63, &cmdamonaIntGroup, {NULL}, 0, CMDAMONA_TEXT_NONE, 0, 0},
    {"vekAddS", cmdamonaAddS, 31, 63, &cmdamonaIntGroup, {"127", "63", "1"}, 0,
     CMDAMONA_TEXT_INT, 0, 0},
    {"vekAddSFP", cmdamonaAddSFP, 31, 64, &cmdamonaFPGroup, {"127", "63", "1"}, 0,
     CMDAMONA_TEXT_FP, 0, 0},
    {"vekSubtractS", cmdamonaSubS, 31, 63, &cmdamonaIntGroup, {"255", "63", "1"}, 1,
     CMDAMONA_TEXT_FLIP, 0, 0},
    {"vekSubtractSFP", cmdamonaSubSFP, 31, 64, &cmdamonaFPGroup, {"255", "63", "1"}, 1,
     CMDAMONA_TEXT_FLIPFP, 0, 0},
    {"vekMultiplyS", cmdamonaMulS, 31, 63, &cmdamonaIntGroup, {"3", "2", "0"}, 0,
     CMDAMONA_TEXT_INT, 0, 0},
    {"vekMultiplySFP", cmdamonaMulSFP, 31, 64, &cmdamonaFPGroup, {"3", "2", "0"}, 0,
     CMDAMONA_TEXT_FP, 0, 0},
    {"vekMultiplySScale", cmdamonaMulSScale, 30, 6, &cmdamonaScaleGroup, {"200", "300", "0"}, 0,
     CMDAMONA_TEXT_INT, 0, 0},
    {"vekRShiftS", cmdamonaRShiftS, 31, 63, &cmdamonaIntGroup, {"1", "1", "1"}, 0,
     CMDAMONA_TEXT_UINT, 0, 0},
    {"vekLShiftS", cmdamonaLShiftS, 31, 63, &cmdamonaIntGroup, {"1", "1", "1"}, 0,
     CMDAMONA_TEXT_UINT, 0, 0},
    {"vekSquare", cmdamonaSquare, 31, 127, &cmdamonaAllGroup, {NULL}, 0, CMDAMONA_TEXT_NONE, 0,
     0},
};
static const int cmdamonaFuncCount = sizeof cmdamonaFuncs / sizeof cmdamonaFuncs[0];

// Defaults of "&flip" by data set: the first one subtracts with the flip on, the later ones with
// it off.
static const char* const cmdamonaFlipDefaults[3] = {"true", "false", "false"};

/* The function the running test shows. */
static const CmdamonaFunc* cmdamonaFunc = NULL;

// Linear search by exact name; NULL for a name without a row, which the test body turns into
// TST_UNDEF.
static const CmdamonaFunc* cmdamonaFind(const char* name)
{
    for (int i = 0; i < cmdamonaFuncCount; i++)
        if (strcmp(cmdamonaFuncs[i].name, name) == 0) return &cmdamonaFuncs[i];
    return NULL;
}

// Makes the parameter text of the listing from the current slots, so it must run after
// cmdamonaDataSet has filled them. If no temporary string is to be had, the text is empty and the
// listing still goes on.
static const char* cmdamonaParmText(void)
{
    char* text = tvekTempString(128);
    if (!text) return "";
    switch (cmdamonaFunc->textKind) {
    case CMDAMONA_TEXT_INT: snprintf(text, 129, "value=%d", cmdamonaValue); break;
    case CMDAMONA_TEXT_UINT: snprintf(text, 129, "value=%u", (unsigned)cmdamonaValue2); break;
    case CMDAMONA_TEXT_FP:
        snprintf(text, 129, "value=%s", tvekTextValue(cmdamonaValueFP));
        break;
    case CMDAMONA_TEXT_FLIP:
        snprintf(text, 129, "value=%d flip=%d", cmdamonaValue, cmdamonaFlip);
        break;
    case CMDAMONA_TEXT_FLIPFP:
        snprintf(text, 129, "value=%s flip=%d", tvekTextValue(cmdamonaValueFP), cmdamonaFlip);
        break;
    case CMDAMONA_TEXT_JAEHNE:
        // These are the arguments cmdamonaJaehne passes, read from the source because the image to
        // be created does not exist yet.
        snprintf(text, 129, "depth=%s,width=%d,height=%d", tvekTextDepth(cmdamonaSrc->depth),
                 cmdamonaSrc->width, cmdamonaSrc->height);
        break;
    default: text[0] = '\0'; break;
    }
    return text;
}

// Prepares one data set: 1 to run it, 2 to skip it when a depth or image is not available, 0 to
// end the test when the data sets are used up or a question is not answered.
static int cmdamonaDataSet(const char* name, int* dataSet)
{
    const CmdamonaFunc* f = cmdamonaFunc;
    // Pictures from a file are run as one data set, with the first depth of the group as its
    // default.
    int count = demoGetFileInput() ? 1 : f->group->count;
    if (!demoNextDataSet(dataSet, count)) return 0;
    int depth = f->group->depths[*dataSet];
    if (!demoChooseDepth(depth)) return 2;
    cmdamonaSrc = demoCreateSrcA(depth == DEMO_1U ? "pict=star" : "pict=band");
    if (!cmdamonaSrc) return 2;
    // Must come before the destination is made: these wrappers create the result themselves and
    // read no value.
    if (f->noDst) return 1;
    cmdamonaDst = demoCreateDst(NULL);
    if (!cmdamonaDst) return 2;
    // Taken here, while the destination is still untouched by the function.
    cmdamonaDstCopy = tvekCloneImage(cmdamonaDst);
    if (!cmdamonaDstCopy) return 2;
    (void)name;
    if (!f->values[0]) return 1;
    if (!demoReadIntParm(&cmdamonaValue, "&value", demoDefaultOf(f->values, 3, *dataSet),
                         "integer value"))
        return 0;
    cmdamonaValue2 = cmdamonaValue;
    // The fraction makes the float functions work on a value that is not whole: the default 127 of
    // vekAddSFP becomes 127.77.
    cmdamonaValueFP = (float)cmdamonaValue + 0.77f;
    if (f->flip && !tvekReadSelect(&cmdamonaFlip, "&flip", "/false/true",
                                   demoDefaultOf(cmdamonaFlipDefaults, 3, *dataSet), "bool flip"))
        return 0;
    return 1;
}

// Called before the function with after 0 and again afterwards. The first call lists what exists
// by then; the second adds the destination of the noDst functions, which only the call has made.
static void cmdamonaList(const char* name, int dataSet, int after)
{
    const CmdamonaFunc* f = cmdamonaFunc;
    if (after) {
        if (f->noDst) demoListImages1(-1, NULL, NULL, cmdamonaDst, "dstImage");
        return;
    }
    if (f->noDst && f->dstOnly)
        demoListImages0(dataSet, name, cmdamonaParmText());
    else if (f->noDst)
        demoListImages1(dataSet, name, cmdamonaParmText(), cmdamonaSrc, "srcImage");
    else if (f->dstOnly)
        demoListImages1(dataSet, name, cmdamonaParmText(), cmdamonaDst, "dstImage");
    else
        demoListImages2(dataSet, name, cmdamonaParmText(), cmdamonaSrc, "srcImage", cmdamonaDst,
                        "dstImage");
}

// Brings the value into a form that gives the same result at each depth, then lets the expert
// repeat the call over the layouts. The slots are changed in place, because the wrappers read them
// from there.
static int cmdamonaRerun(const char* name, DemoWrapper wrapper)
{
    /* A 1u image keeps only the lowest bit of a logic or shift value. */
    if (cmdamonaSrc->depth == VEK_DEPTH_1U) {
        // A typed 2 becomes 0 and a typed 3 becomes 1.
        cmdamonaValue &= 1;
        cmdamonaValue2 &= 1;
    }
    /* The data set's depth stores only its own bits of element AND, OR or
       XOR value, where a wider re-run stores more (8u OR 256 leaves the
       element, 16u OR 256 adds 256): the re-run takes the value as the data
       set's depth holds it, so that every depth gives the same result. */
    if (wrapper == cmdamonaAndS || wrapper == cmdamonaOrS || wrapper == cmdamonaXorS)
        cmdamonaValue2 = tvekIntAtDepth(cmdamonaValue2, cmdamonaSrc->depth);
    // The addresses of the slots are passed, not the images, so that an image put into a slot is
    // the one the wrapper works on.
    return expertRunDst(name, wrapper, &cmdamonaSrc, &cmdamonaDst);
}

static void cmdamonaShow(const char* name)
{
    // The dstOnly functions do not read source pixels, so showing the source would explain nothing
    // about the result.
    if (!cmdamonaFunc->dstOnly) showObject("src", cmdamonaSrc, 0);
    showObject(name, cmdamonaDst, 3);
}

// Holds the addresses of the image slots, as the images themselves change with each data set. No
// clean-up function is given: this module owns nothing besides those images.
static const DemoModule cmdamonaModule = {&cmdamonaDst, &cmdamonaDstCopy, cmdamonaDataSet,
                                          cmdamonaList, cmdamonaRerun, cmdamonaShow,
                                          NULL, &cmdamonaSrc};

TST_BODY_LINE(t_DemoArithMonadic);
/* One monadic arithmetic or logic function shown on its data sets, each
   call re-run over the layouts the function takes. */
static int t_DemoArithMonadic(intptr_t arg)
{
    const char* name = (const char*)arg;
    // Must be set before the data sets run: the module's functions get only the name and take the
    // row from this pointer.
    cmdamonaFunc = cmdamonaFind(name);
    if (!cmdamonaFunc) return TST_UNDEF;
    if (!demoSetup(name, 1, 1, 1)) return TST_UNDEF;
    demoSetExpertMask(cmdamonaFunc->expertMask);
    demoSetSupportedDepths(cmdamonaFunc->supportedDepths);
    /* The stored bits of these results are their value: the re-run
       converts by keeping the low bits, never saturating. */
    if (strcmp(name, "vekNot") == 0 || strcmp(name, "vekLShiftS") == 0) demoSetUseLibrary(0);
    if (cmdamonaFunc->noDst) tvekSetUnsupported(24);
    int result = demoRunDataSets(name, cmdamonaFunc->wrapper, &cmdamonaModule);
    // Put back to 1 so that the setting made for vekNot and vekLShiftS does not carry over to
    // later tests. No return may be added between the two calls.
    demoSetUseLibrary(1);
    return result;
}

// The name must be a string literal: it is joined to its neighbours to form the call text, and its
// address travels as the intptr_t argument that the body casts back.
#define CMDAMONA_REGISTER(name)                                                             \
    tstRegisterTestArg(name, "Demo Test for VEK Arithmetic Monadic Functions", "Demo",     \
                       (TstBody)(void (*)(void))t_DemoArithMonadic, (intptr_t)name,        \
                       "t_DemoArithMonadic(\"" name "\")", __FILE__, t_DemoArithMonadicLine, 1)

// A new function needs both a line here and a row in cmdamonaFuncs; with the line alone its test
// ends as TST_UNDEF.
void tstRegCmdamona(void)
{
    CMDAMONA_REGISTER("vekCopy");
    CMDAMONA_REGISTER("vekCloneImage");
    CMDAMONA_REGISTER("vekCreateImageJaehne");
    CMDAMONA_REGISTER("vekSet");
    CMDAMONA_REGISTER("vekSetFP");
    CMDAMONA_REGISTER("vekAndS");
    CMDAMONA_REGISTER("vekOrS");
    CMDAMONA_REGISTER("vekXorS");
    CMDAMONA_REGISTER("vekAbs");
    CMDAMONA_REGISTER("vekNot");
    CMDAMONA_REGISTER("vekAddS");
    CMDAMONA_REGISTER("vekAddSFP");
    CMDAMONA_REGISTER("vekSubtractS");
    CMDAMONA_REGISTER("vekSubtractSFP");
    CMDAMONA_REGISTER("vekMultiplyS");
    CMDAMONA_REGISTER("vekMultiplySFP");
    CMDAMONA_REGISTER("vekMultiplySScale");
    CMDAMONA_REGISTER("vekRShiftS");
    CMDAMONA_REGISTER("vekLShiftS");
    CMDAMONA_REGISTER("vekSquare");
}
