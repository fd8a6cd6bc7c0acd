/*
 * cmdtwist.cpp - demonstrations of the integer and the floating-point
 * colour twists: the twist of each data set is a text the operator may
 * edit, a label, a colon and sixteen numbers; each call is re-run by the
 * expert over the layouts the function takes. The data-set loop stops at
 * the first call that does not succeed.
 */
#include "cmdemo.h"
#include "cmdshow.h"

#include <errno.h>
#include <float.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tst.h"
#include "tstreg.h"
#include "cm_misc.h"
#include "cm_numbers.h"
#include "cm_print.h"
#include "cm_tile.h"
#include "cm_twist.h"

/* Room of a twist text and of the definition made from it. */
#define CMDTWIST_TEXT_SIZE 1024

static VekImage* cmdtwistSrc = NULL;
static VekImage* cmdtwistDst = NULL;
static VekImage* cmdtwistDstCopy = NULL;
static VekColorTwist* cmdtwistRecord = NULL;
static int cmdtwistOffset = 0;
static float cmdtwistFP[16];
static int cmdtwistIsFP = 0;

static int cmdtwistCall(void)
{
    vekApplyColorTwist(cmdtwistSrc, cmdtwistDst, cmdtwistRecord, cmdtwistOffset);
    return 1;
}
static int cmdtwistCallFP(void)
{
    vekColorTwistFP(cmdtwistSrc, cmdtwistDst, cmdtwistFP);
    return 1;
}

/* word, the whole of it, as a number of the twist: an int, or for the
   floating-point twist a finite float. */
static int cmdtwistIsValue(const char* word, int fp)
{
    char* end;
    errno = 0;
    if (fp) {
        const double v = strtod(word, &end);
        return end != word && !*end && v >= -FLT_MAX && v <= FLT_MAX;
    }
    const long v = strtol(word, &end, 10);
    return end != word && !*end && errno != ERANGE && v >= INT_MIN && v <= INT_MAX;
}

/* A twist text (context: 1 for the floating-point twist): after its label
   and colon, sixteen numbers that the twist takes, since a short list or a
   word that is no number makes no twist to show. */
static int cmdtwistCheckData(const char* text, const void* context, char* item, int itemSize,
                             char* reason, int reasonSize)
{
    const int fp = *(const int*)context;
    const char* colon = strchr(text, ':');
    const char* cursor = colon ? colon + 1 : text;
    const char* each = fp ? "a finite float" : "an int";
    char bad[48] = "";
    int count = 0;
    for (const char* word; (word = tvekNextToken(&cursor, TVEK_TWIST_SEPARATORS)) != NULL;
         ++count)
        if (!bad[0] && !cmdtwistIsValue(word, fp)) snprintf(bad, sizeof bad, "%s", word);
    if (count == 16 && !bad[0]) return 1;
    snprintf(item, (size_t)itemSize, "%s", text);
    if (bad[0])
        snprintf(reason, (size_t)reasonSize,
                 "%s is not %s; a twist is a label, a colon and sixteen numbers, each %s", bad,
                 each, each);
    else
        snprintf(reason, (size_t)reasonSize,
                 "it holds %d number%s; a twist is a label, a colon and sixteen numbers, each %s",
                 count, count == 1 ? "" : "s", each);
    return 0;
}

/* The scaling value, the bits each twisted sum is shifted right: libvek
   takes 0 to 31. An empty one is the definition's 0. */
static int cmdtwistCheckScaling(const char* text, const void* context, char* item, int itemSize,
                                char* reason, int reasonSize)
{
    (void)context;
    if (!*text || (cmdtwistIsValue(text, 0) && atoi(text) >= 0 && atoi(text) <= 31)) return 1;
    snprintf(item, (size_t)itemSize, "%s", text);
    snprintf(reason, (size_t)reasonSize, "a twist's scaling value is a shift of 0 to 31 bits");
    return 0;
}

/* The integer twist from the numbers and the scaling text: 1, 2 to skip
   the data set, 0 on quit. */
static int cmdtwistMakeRecord(const char* name, const char* numbers)
{
    char scaling[CMDTWIST_TEXT_SIZE];
    if (!tstReadBoundText(scaling, sizeof scaling, "scalingValue", "0", "twist scaling value",
                          tvekReadText, cmdtwistCheckScaling, NULL))
        return 0;
    char definition[CMDTWIST_TEXT_SIZE];
    int length = snprintf(definition, sizeof definition, "d=%s,sv=%s", numbers, scaling);
    if (length < 0 || length >= (int)sizeof definition) {
        /* A cut definition would be another twist: the data set goes. */
        int numbersFit = (int)strlen(numbers) + 3 < (int)sizeof definition;
        tvekReportWarning(TW_RUN | TW_CON | TW_LST, name,
                          numbersFit ? "scalingValue: the twist definition is too long"
                                     : "data: the twist definition is too long");
        return 2;
    }
    cmdtwistRecord = tvekDeleteColorTwist(cmdtwistRecord);
    cmdtwistRecord = tvekCreateColorTwist(definition);
    if (!cmdtwistRecord) return 2;
    return demoReadIntParm(&cmdtwistOffset, "&offset", "0", "offset value") ? 1 : 0;
}

static int cmdtwistDataSet(const char* name, int* dataSet)
{
    static const char* const twists[3] = {"own:1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,0",
                                          "r-g-b:0,1,0,0,0,0,1,0,1,0,0,0,0,0,0,0",
                                          "b-g-r:0,0,1,0,1,0,0,0,0,1,0,0,0,0,0,0"};
    if (!demoNextDataSet(dataSet, 3)) return 0;
    if (!demoChooseDepth(cmdtwistIsFP ? DEMO_32F : DEMO_8U) ||
        !demoCheckSrcDstChannels(DEMO_C3 | DEMO_AC4))
        return 2;
    cmdtwistSrc = demoCreateSrcA("pict=band");
    if (!cmdtwistSrc) return 2;
    cmdtwistDst = demoCreateDst(NULL);
    if (!cmdtwistDst) return 2;
    cmdtwistDstCopy = tvekCloneImage(cmdtwistDst);
    if (!cmdtwistDstCopy) return 2;
    char text[CMDTWIST_TEXT_SIZE];
    if (!tstReadBoundText(text, sizeof text, "data", twists[*dataSet],
                          "twist name: data\n  own,r-g-b,b-g-r,average,emphase - twist names",
                          tvekReadText, cmdtwistCheckData, &cmdtwistIsFP))
        return 0;
    /* The label before the first colon only names the twist. */
    const char* colon = strchr(text, ':');
    const char* numbers = colon ? colon + 1 : text;
    if (!cmdtwistIsFP) return cmdtwistMakeRecord(name, numbers);
    float values[16];
    if (tvekReadFloats(numbers, values, 16) != 16) return 2;
    memcpy(cmdtwistFP, values, sizeof cmdtwistFP);
    return 1;
}

static void cmdtwistList(const char* name, int dataSet)
{
    const char* parms;
    if (cmdtwistIsFP) {
        parms = tvekTextColorTwistFP(cmdtwistFP);
    } else {
        int twist[17];
        memcpy(twist, cmdtwistRecord->data, sizeof cmdtwistRecord->data);
        twist[16] = cmdtwistRecord->scalingValue;
        parms = tvekTextColorTwist(twist, cmdtwistOffset);
    }
    demoListImages2(dataSet, name, parms, cmdtwistSrc, "srcImage", cmdtwistDst, "dstImage");
}

static void cmdtwistCleanUp(void)
{
    VekImage** const slots[3] = {&cmdtwistSrc, &cmdtwistDst, &cmdtwistDstCopy};
    demoFreeSlots(slots, 3);
    cmdtwistRecord = tvekDeleteColorTwist(cmdtwistRecord);
}

TST_BODY_LINE(t_DemoTwist);
/* One colour twist shown with the identity and two channel permutations. */
static int t_DemoTwist(intptr_t arg)
{
    const char* name = (const char*)arg;
    if (strcmp(name, "vekApplyColorTwist") != 0 && strcmp(name, "vekColorTwistFP") != 0)
        return TST_UNDEF;
    if (!demoSetup(name, 1, 1, 1)) return TST_UNDEF;
    cmdtwistIsFP = strstr(name, "FP") != NULL;
    demoSetExpertMask(31);
    demoSetSupportedDepths(cmdtwistIsFP ? 64 : 6);
    DemoWrapper wrapper = cmdtwistIsFP ? cmdtwistCallFP : cmdtwistCall;
    int result = TST_UNDEF;
    int r = -1;
    int dataSet = -1;
    for (;;) {
        int built = cmdtwistDataSet(name, &dataSet);
        if (built == 0) break;
        if (built == 2) {
            cmdtwistCleanUp();
            continue;
        }
        cmdtwistList(name, dataSet);
        r = tvekCall(name, wrapper);
        if (r != 1) break;
        demoSwapImages(&cmdtwistDst, &cmdtwistDstCopy);
        r = expertRunDst(name, wrapper, &cmdtwistSrc, &cmdtwistDst);
        demoSwapImages(&cmdtwistDst, &cmdtwistDstCopy);
        showObject("src", cmdtwistSrc, 0);
        showObject(name, cmdtwistDst, 3);
        expertShowDiffs();
        tvekCombineStatus(&result, r);
        waitAfterDataSet(r);
        cmdtwistCleanUp();
    }
    waitAfterDataSet(r);
    cmdtwistCleanUp();
    tvekCombineStatus(&result, r);
    return demoFinish(result);
}

#define CMDTWIST_REGISTER(name)                                                              \
    tstRegisterTestArg(name, "Demo Test for VEK Color Twist function", "Demo",              \
                       (TstBody)(void (*)(void))t_DemoTwist, (intptr_t)name,                \
                       "t_DemoTwist(\"" name "\")", __FILE__, t_DemoTwistLine, 1)

void tstRegCmdtwist(void)
{
    CMDTWIST_REGISTER("vekApplyColorTwist");
    CMDTWIST_REGISTER("vekColorTwistFP");
}
