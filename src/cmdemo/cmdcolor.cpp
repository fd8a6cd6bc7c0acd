/*
 * cmdcolor.cpp - demonstrations of three point operations on generated
 * pictures: bit reduction with dithering and jitter, colour to one grey
 * channel, and the binary threshold (also into a 1u image), each call
 * re-run by the expert over the layouts the function takes.
 */
#include "cmdemo.h"
#include "cmdshow.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tst.h"
#include "tstreg.h"
#include "cm_misc.h"
#include "cm_print.h"
#include "cm_tile.h"

enum { CMDCOLOR_REDUCE, CMDCOLOR_TOGRAY, CMDCOLOR_THRESHOLD };

static VekImage* cmdcolorSrc = NULL;
static VekImage* cmdcolorDst = NULL;
static VekImage* cmdcolorDstCopy = NULL;
/* The function parameters keep their last values from one data set and
   one test to the next. */
static int cmdcolorThreshold = 128;
static int cmdcolorJitter = 0;
static int cmdcolorDither = 1;
static int cmdcolorLevels = 2;
static int cmdcolorKind = CMDCOLOR_REDUCE;

static int cmdcolorReduceCall(void)
{
    vekReduceBits(cmdcolorSrc, cmdcolorDst, cmdcolorJitter, cmdcolorDither, cmdcolorLevels);
    return 1;
}
static int cmdcolorToGrayCall(void)
{
    vekColorToGray(cmdcolorSrc, cmdcolorDst);
    return 1;
}
static int cmdcolorThresholdCall(void)
{
    vekThreshold(cmdcolorSrc, cmdcolorDst, cmdcolorThreshold);
    return 1;
}

/* One function's declared values and data sets. */
typedef struct _CmdcolorFunc {
    const char* name;
    DemoWrapper wrapper;
    int expertMask;
    int supportedDepths;
    int unsupported;
    int count, fileCount;
    const char* picture;
} CmdcolorFunc;

static const CmdcolorFunc cmdcolorFuncs[3] = {
    {"vekReduceBits", cmdcolorReduceCall, 14, 38, 20, 21, 11, "pict=star"},
    {"vekColorToGray", cmdcolorToGrayCall, 14, 38, 20, 2, 2, "pict=band"},
    {"vekThreshold", cmdcolorThresholdCall, 31, 62, 0, 4, 2, "pict=band"},
};

/* Source and destination depth of a data set. */
static void cmdcolorDepths(int dataSet, int* srcDepth, int* dstDepth)
{
    static const int thresholdSrc[4] = {DEMO_8U, DEMO_8U, DEMO_8S, DEMO_8S};
    static const int thresholdDst[4] = {DEMO_8U, DEMO_1U, DEMO_8S, DEMO_1U};
    static const int reduceSrc[3] = {DEMO_8U, DEMO_8U, DEMO_16U};
    static const int reduceDst[3] = {DEMO_1U, DEMO_8U, DEMO_8U};
    switch (cmdcolorKind) {
    case CMDCOLOR_THRESHOLD:
        *srcDepth = thresholdSrc[dataSet];
        *dstDepth = thresholdDst[dataSet];
        break;
    case CMDCOLOR_REDUCE:
        *srcDepth = reduceSrc[dataSet / 7];
        *dstDepth = reduceDst[dataSet / 7];
        break;
    default: *srcDepth = *dstDepth = DEMO_8U; break;
    }
}

/* The dither choices, in the order of the library's codes (bit i is code
   1 << i). */
static const char cmdcolorDithers[] = "/none/fs/jjh/stuckey/bayer";

/* The dither read as its set of bits and written back as the mask, for
   cmdcolorCheckDither (its question stays one of a set). */
static int cmdcolorReadDither(char* buffer, int size, const char* name, const char* def,
                              const char* help)
{
    int mask = 0;
    if (!demoReadFlagsParm(&mask, name, cmdcolorDithers, def, help)) return 0;
    snprintf(buffer, (size_t)size, "%d", mask);
    return 1;
}

/* vekReduceBits takes one dither code: a set of none, or of two or more,
   is refused with the names it holds. */
static int cmdcolorCheckDither(const char* text, const void* context, char* item, int itemSize,
                               char* reason, int reasonSize)
{
    (void)context;
    const int mask = atoi(text);
    if (mask > 0 && (mask & (mask - 1)) == 0) return 1;
    item[0] = '\0';
    char name[TVEK_ENTRY_SIZE];
    for (int i = 0; tvekCaseName(cmdcolorDithers, i, name); i++) {
        if (!(mask & (1 << i))) continue;
        const size_t used = strlen(item);
        snprintf(item + used, (size_t)itemSize - used, "%s%s", used ? "/" : "", name);
    }
    snprintf(reason, (size_t)reasonSize,
             "a reduction takes one dither: none, fs, jjh, stuckey or bayer");
    return 0;
}

/* The function parameters of a data set: 1, or 0 on quit. */
static int cmdcolorReadParms(int dataSet)
{
    if (cmdcolorKind == CMDCOLOR_THRESHOLD) {
        static const char* const thresholds[4] = {"63", "128", "-63", "64"};
        return demoReadIntParm(&cmdcolorThreshold, "&threshold", thresholds[dataSet],
                               "threshold value");
    }
    if (cmdcolorKind != CMDCOLOR_REDUCE) return 1;
    static const char* const jitters[7] = {"0", "0", "10", "80", "0", "0", "0"};
    static const char* const dithers[7] = {"none", "fs", "fs", "fs", "jjh", "stuckey", "bayer"};
    int position = dataSet % 7;
    char dither[16];
    return demoReadIntWithin(&cmdcolorJitter, "&jitterType", jitters[position],
                             "jitterType value from 0 to 100", 0, 100,
                             "the jitter is 0 to 100 per cent of a level") &&
           tstReadBoundText(dither, sizeof dither, "&ditherType", dithers[position],
                            "ditherType value", cmdcolorReadDither, cmdcolorCheckDither,
                            NULL) &&
           tvekTextToInt(&cmdcolorDither, dither) &&
           demoReadIntWithin(&cmdcolorLevels, "&level", "2", "level for dithering: 2, 4, 8, ...",
                             cmdcolorDither == VEK_DITHER_NONE ? INT_MIN : 2, INT_MAX,
                             "a dithering reduces onto 2 levels or more");
}

static int cmdcolorDataSet(const char* name, int* dataSet)
{
    const CmdcolorFunc* f = &cmdcolorFuncs[cmdcolorKind];
    (void)name;
    if (!demoNextDataSet(dataSet, demoGetFileInput() ? f->fileCount : f->count)) return 0;
    int srcDepth, dstDepth;
    cmdcolorDepths(*dataSet, &srcDepth, &dstDepth);
    /* The destination depths each function writes from its source. */
    int allowed = DEMO_1U | DEMO_8U | DEMO_16U;
    const char* rule = "vekColorToGray writes 1u, 8u or 16u from an 8u source";
    if (cmdcolorKind == CMDCOLOR_THRESHOLD) {
        allowed = ~DEMO_32F;
        rule = "vekThreshold writes 1u or an integer depth";
    } else if (cmdcolorKind == CMDCOLOR_REDUCE && srcDepth == DEMO_8U) {
        allowed = DEMO_1U | DEMO_8U;
        rule = "vekReduceBits writes 1u or 8u from an 8u source";
    } else if (cmdcolorKind == CMDCOLOR_REDUCE) {
        rule = "vekReduceBits writes 1u, 8u or 16u from a 16u source";
    }
    dstDepth = demoReadDepthWithin(dstDepth, "dstDepth", allowed, rule);
    if (!dstDepth) return 0;
    if (cmdcolorKind == CMDCOLOR_TOGRAY) {
        if (!demoChooseSrcChannels(DEMO_C3 | DEMO_AC4) || !demoChooseDstChannels(DEMO_C1))
            return 2;
    } else if (dstDepth == DEMO_1U) {
        if (!demoChooseSrcChannels(DEMO_C1)) return 2;
    } else {
        demoResetChannels();
    }
    if (!demoChooseDepth(srcDepth)) return 2;
    cmdcolorSrc = demoCreateSrcA(f->picture);
    if (!cmdcolorSrc) return 2;
    demoSetDepth(dstDepth);
    cmdcolorDst = demoCreateDst(NULL);
    if (!cmdcolorDst) return 2;
    cmdcolorDstCopy = tvekCloneImage(cmdcolorDst);
    if (!cmdcolorDstCopy) return 2;
    return cmdcolorReadParms(*dataSet) ? 1 : 0;
}

static const char* cmdcolorParmText(void)
{
    if (cmdcolorKind == CMDCOLOR_TOGRAY) return "";
    char* text = tvekTempString(128);
    if (!text) return "";
    if (cmdcolorKind == CMDCOLOR_THRESHOLD) {
        snprintf(text, 129, "threshold=%d", cmdcolorThreshold);
    } else {
        char level[32] = "";
        if (cmdcolorDither) snprintf(level, sizeof level, "%d", cmdcolorLevels);
        snprintf(text, 129, "jitter=%d dither=%s%s%s", cmdcolorJitter,
                 tvekTextDither(cmdcolorDither), cmdcolorDither ? " level=" : "", level);
    }
    return text;
}

static void cmdcolorList(const char* name, int dataSet, int after)
{
    if (after) return;
    demoListImages2(dataSet, name, cmdcolorParmText(), cmdcolorSrc, "srcImage", cmdcolorDst,
                    "dstImage");
}

static int cmdcolorRerun(const char* name, DemoWrapper wrapper)
{
    /* A jittered reduction may draw new noise at every call: its layouts
       are not compared with one another. The line says so, as the data
       set gives no result of its own. */
    if (cmdcolorKind == CMDCOLOR_REDUCE && cmdcolorJitter != 0) {
        tstWrite(TW_RUN | TW_CON | TW_LST,
                 "jitterType=%d: a jittered reduction may draw new noise at every call, so its"
                 " layouts are not compared; only the call is checked\n",
                 cmdcolorJitter);
        return TST_UNDEF;
    }
    return expertRunDst(name, wrapper, &cmdcolorSrc, &cmdcolorDst);
}

static const DemoModule cmdcolorModule = {&cmdcolorDst, &cmdcolorDstCopy, cmdcolorDataSet,
                                          cmdcolorList, cmdcolorRerun, NULL,
                                          NULL, &cmdcolorSrc};

TST_BODY_LINE(t_DemoColor);
/* Bit reduction, colour to grey or threshold on generated pictures, each
   call re-run over the layouts the function takes. */
static int t_DemoColor(intptr_t arg)
{
    const char* name = (const char*)arg;
    int kind = -1;
    for (int i = 0; i < 3; i++)
        if (strcmp(cmdcolorFuncs[i].name, name) == 0) kind = i;
    if (kind < 0) return TST_UNDEF;
    if (!demoSetup(name, 1, 0, 0)) return TST_UNDEF;
    const CmdcolorFunc* f = &cmdcolorFuncs[kind];
    cmdcolorKind = kind;
    demoSetExpertMask(f->expertMask);
    demoSetSupportedDepths(f->supportedDepths);
    if (f->unsupported) tvekSetUnsupported(f->unsupported);
    return demoRunDataSets(name, f->wrapper, &cmdcolorModule);
}

#define CMDCOLOR_REGISTER(name)                                                              \
    tstRegisterTestArg(name, "Demo Test for VEK Color Space Conversion Functions", "Demo",  \
                       (TstBody)(void (*)(void))t_DemoColor, (intptr_t)name,                \
                       "t_DemoColor(\"" name "\")", __FILE__, t_DemoColorLine, 1)

void tstRegCmdcolor(void)
{
    CMDCOLOR_REGISTER("vekReduceBits");
    CMDCOLOR_REGISTER("vekColorToGray");
    CMDCOLOR_REGISTER("vekThreshold");
}
