/*
 * cmdgtoc.cpp - demonstration of the grey-to-colour conversion. With one
 * colour an ordinary demonstration re-run by the expert; with several the
 * grey picture is painted as a rainbow: the intensity range is cut into
 * equal bands, each band selected by two thresholds and an exclusive or
 * into a 1u mask, through which the destination takes the picture tinted
 * with the band's colour.
 */
#include "cmdemo.h"
#include "cmdshow.h"

#include <stdio.h>
#include <string.h>

#include "tst.h"
#include "tstreg.h"
#include "cm_in.h"
#include "cm_misc.h"
#include "cm_print.h"
#include "cm_tile.h"

static VekImage* cmdgtocSrc = NULL;
static VekImage* cmdgtocDst = NULL;
static VekImage* cmdgtocDstCopy = NULL;
static VekImage* cmdgtocColor = NULL;
static VekImage* cmdgtocMaskA = NULL;
static VekImage* cmdgtocMaskB = NULL;
/* Red, green and blue fractions, their directions (1 rising) and the
   fraction the colour walk moves now. */
static float cmdgtocFract[3] = {1.0f, 0.0f, 0.0f};
static int cmdgtocRising[3] = {1, 1, 1};
static int cmdgtocCurrent = 0;
static int cmdgtocThreshold = 127;
static int cmdgtocColors = 1;

static int cmdgtocToColorCall(void)
{
    vekGrayToColor(cmdgtocSrc, cmdgtocColor ? cmdgtocColor : cmdgtocDst, cmdgtocFract[0],
                   cmdgtocFract[1], cmdgtocFract[2]);
    return 1;
}
static int cmdgtocThresholdCall(void)
{
    vekThreshold(cmdgtocSrc, cmdgtocMaskA, cmdgtocThreshold);
    return 1;
}
static int cmdgtocXorCall(void)
{
    vekXor(cmdgtocMaskB, cmdgtocMaskA, cmdgtocMaskA);
    return 1;
}
static int cmdgtocCopyCall(void)
{
    vekCopy(cmdgtocColor, cmdgtocDst);
    return 1;
}

static int cmdgtocReadFloat(float* value, const char* name, const char* def, const char* help)
{
    if (tvekGetAutoData()) return tvekTextToFloat(value, def);
    return tstReadFloat(value, name, def, help);
}

static int cmdgtocDataSet(int* dataSet)
{
    static const int depths[3] = {DEMO_8U, DEMO_1U, DEMO_8U};
    static const char* const colors[3] = {"1", "1", "3"};
    static const char* const fractions[3][3] = {
        {"1.", "0.", "0."}, {"0.", "0.", "1."}, {"0.", "1.", "0."}};
    /* The rainbow needs a picture worth painting: it runs only when the
       source is a picture file. */
    if (!demoNextDataSet(dataSet, demoGetFileInput() ? 3 : 2)) return 0;
    int srcDepth = depths[*dataSet];
    int dstDepth = srcDepth == DEMO_1U ? DEMO_8U : srcDepth;
    if (!demoChooseSrcChannels(DEMO_C1) || !demoChooseDstChannels(DEMO_C3 | DEMO_AC4) ||
        !demoChooseDepth(srcDepth))
        return 2;
    cmdgtocSrc = demoCreateSrcA("pict=band");
    if (!cmdgtocSrc) return 2;
    demoSetDepth(dstDepth);
    cmdgtocDst = demoCreateDst(NULL);
    if (!cmdgtocDst) return 2;
    cmdgtocDstCopy = tvekCloneImage(cmdgtocDst);
    if (!cmdgtocDstCopy) return 2;
    /* Each colour paints a band of at least one grey level. */
    const int most = tvekDepthMax(cmdgtocDst->depth);
    char rule[96];
    snprintf(rule, sizeof rule, "a rainbow has 1 to %d colours, one band of grey levels each",
             most);
    if (!demoReadIntWithin(&cmdgtocColors, "_numColors", colors[*dataSet],
                           "number of colors in rainbow", 1, most, rule) ||
        !cmdgtocReadFloat(&cmdgtocFract[0], "&fractR", fractions[*dataSet][0],
                          "fraction of red color") ||
        !cmdgtocReadFloat(&cmdgtocFract[1], "&fractG", fractions[*dataSet][1],
                          "fraction of green color") ||
        !cmdgtocReadFloat(&cmdgtocFract[2], "&fractB", fractions[*dataSet][2],
                          "fraction of blue color"))
        return 0;
    if (cmdgtocColors < 2) return 1;
    cmdgtocColor = tvekCloneImage(cmdgtocDst);
    cmdgtocMaskA = tvekCreateImageLike(cmdgtocSrc, "1U,tile=null");
    cmdgtocMaskB = tvekCreateImageLike(cmdgtocSrc, "1U,tile=null");
    return cmdgtocColor && cmdgtocMaskA && cmdgtocMaskB ? 1 : 2;
}

static void cmdgtocList(int dataSet)
{
    char text[96];
    snprintf(text, sizeof text, "fractR=%.1f fractG=%.1f fractB=%.1f", cmdgtocFract[0],
             cmdgtocFract[1], cmdgtocFract[2]);
    demoListImages2(dataSet, "vekGrayToColor", text, cmdgtocSrc, "srcImage",
                    cmdgtocColor ? cmdgtocColor : cmdgtocDst, "dstImage");
}

/* Moves a fraction by step, turning back at 0 and 1. */
static void cmdgtocMove(int index, float step)
{
    float* f = &cmdgtocFract[index];
    if (cmdgtocRising[index]) {
        *f += step;
        if (*f > 1.0f + 1e-6f) {
            *f -= 2.0f * step;
            cmdgtocRising[index] = 0;
        }
    } else {
        *f -= step;
        if (*f < -1e-6f) {
            *f += 2.0f * step;
            cmdgtocRising[index] = 1;
        }
    }
}

/* The colour of band i of n: the walk starts at the largest fraction and
   moves two fractions a step at each band. */
static void cmdgtocColorStep(int i, int n)
{
    float step = 1.0f / (float)((n + 2) / 3);
    if (i == 0) {
        cmdgtocCurrent = 0;
        if (cmdgtocFract[1] > cmdgtocFract[cmdgtocCurrent]) cmdgtocCurrent = 1;
        if (cmdgtocFract[2] > cmdgtocFract[cmdgtocCurrent]) cmdgtocCurrent = 2;
        for (int c = 0; c < 3; c++) cmdgtocRising[c] = cmdgtocFract[c] > 0.5f ? 0 : 1;
        return;
    }
    cmdgtocMove(cmdgtocCurrent, step);
    cmdgtocCurrent = (cmdgtocCurrent + 1) % 3;
    cmdgtocMove(cmdgtocCurrent, step);
}

/* The rainbow of n bands: TST_OK, or TST_FAIL at the first failing call. */
static int cmdgtocRainbow(int dataSet, int n)
{
    cmdgtocDst->maskROI = cmdgtocMaskA;
    tstWrite(TW_RUN | TW_CON | TW_LST,
             "This is the complex test:\nvekThreshold   and vekXor  are called to create "
             "maskROI\nvekGrayToColor and vekCopy are called to create color image\n"
             "                           and set it with maskROI\n");
    int width = tvekDepthMax(cmdgtocDst->depth) / n;
    showObject("src", cmdgtocSrc, 0);
    for (int i = 0; i < n; i++) {
        int k = n - 1 - i;
        cmdgtocColorStep(i, n);
        tstWrite(TW_RUN | TW_CON | TW_LST, "\n%d < Intensity < %d\n", k * width, (k + 1) * width);
        cmdgtocList(dataSet);
        if (tvekCall("vekGrayToColor", cmdgtocToColorCall) == 0) return TST_FAIL;
        cmdgtocThreshold = k * width;
        if (tvekCall("vekThreshold", cmdgtocThresholdCall) == 0) return TST_FAIL;
        vekCopy(cmdgtocMaskA, cmdgtocMaskB);
        cmdgtocThreshold = (k + 1) * width;
        if (tvekCall("vekThreshold", cmdgtocThresholdCall) == 0) return TST_FAIL;
        if (tvekCall("vekXor", cmdgtocXorCall) == 0) return TST_FAIL;
        if (tvekCall("vekCopy", cmdgtocCopyCall) == 0) return TST_FAIL;
        char title[32];
        snprintf(title, sizeof title, "mask%d", i + 1);
        showObject(title, cmdgtocMaskA, 1);
    }
    showObject("vekGrayToColor", cmdgtocDst, 3);
    return TST_OK;
}

static void cmdgtocCleanUp(void)
{
    if (cmdgtocDst && cmdgtocDst->maskROI == cmdgtocMaskA) cmdgtocDst->maskROI = NULL;
    VekImage** const slots[6] = {&cmdgtocSrc,   &cmdgtocDst,   &cmdgtocColor,
                                 &cmdgtocMaskA, &cmdgtocMaskB, &cmdgtocDstCopy};
    demoFreeSlots(slots, 6);
}

TST_BODY_LINE(t_DemoToColor);
/* A grey picture in one colour, or with several as a rainbow. */
static int t_DemoToColor(intptr_t arg)
{
    const char* name = "vekGrayToColor";
    (void)arg;
    if (!demoSetup(name, 1, 0, 0)) return TST_UNDEF;
    demoSetExpertMask(14);
    demoSetSupportedDepths(38);
    tvekSetUnsupported(20);
    int result = TST_UNDEF;
    int r = -1;
    int dataSet = -1;
    for (;;) {
        int built = cmdgtocDataSet(&dataSet);
        if (built == 0) break;
        if (built == 1 && cmdgtocColors >= 2) {
            r = cmdgtocRainbow(dataSet, cmdgtocColors);
            tvekCombineStatus(&result, r);
            if (r == TST_FAIL) break;
        } else if (built == 1) {
            cmdgtocList(dataSet);
            r = tvekCall(name, cmdgtocToColorCall);
            tvekCombineStatus(&result, r);
            if (r == TST_FAIL) {
                result = TST_FAIL;
                break;
            }
            demoSwapImages(&cmdgtocDst, &cmdgtocDstCopy);
            r = expertRunDst(name, cmdgtocToColorCall, &cmdgtocSrc, &cmdgtocDst);
            demoSwapImages(&cmdgtocDst, &cmdgtocDstCopy);
            showObject("src", cmdgtocSrc, 0);
            showObject(name, cmdgtocDst, 3);
            expertShowDiffs();
            tvekCombineStatus(&result, r);
        }
        waitAfterDataSet(r);
        cmdgtocCleanUp();
    }
    waitAfterDataSet(r);
    cmdgtocCleanUp();
    tvekCombineStatus(&result, r);
    return demoFinish(result);
}

void tstRegCmdgtoc(void)
{
    tstRegisterTestArg("vekGrayToColor", "Demo Test for vekGrayToColor", "Demo",
                       (TstBody)(void (*)(void))t_DemoToColor, (intptr_t) "vekGrayToColor",
                       "t_DemoToColor(\"vekGrayToColor\")", __FILE__, t_DemoToColorLine, 1);
}
