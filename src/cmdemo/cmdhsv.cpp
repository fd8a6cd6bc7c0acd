/*
 * cmdhsv.cpp - demonstrations of the six colour-model conversion pairs as
 * two-way conversions: an RGB picture into the other model and back, which
 * must give the picture again within 0.16 before the pair is re-run by the
 * expert over the layouts the functions take.
 */
#include "cmdemo.h"
#include "cmdshow.h"

#include <stdio.h>
#include <string.h>

#include "tst.h"
#include "tstreg.h"
#include "cm_cmp.h"
#include "cm_in.h"
#include "cm_misc.h"
#include "cm_print.h"
#include "cm_tile.h"

/* What the way back may lose, relative to the depth's range. */
#define CMDHSV_TOLERANCE 0.16

static VekImage* cmdhsvSrc = NULL;
static VekImage* cmdhsvConverted = NULL;
static VekImage* cmdhsvBack = NULL;
static VekImage* cmdhsvBackCopy = NULL;

typedef void (*CmdhsvConversion)(const VekImage*, VekImage*);

/* One pair: its registered name, its two functions, the model word of the
   converted image's definition, its data sets' depths and what it takes. */
typedef struct _CmdhsvPair {
    const char* name;
    const char* forwardName;
    const char* backwardName;
    CmdhsvConversion forward;
    CmdhsvConversion backward;
    const char* model;
    int count;
    int depths[3];
    int supportedDepths;
} CmdhsvPair;

static const CmdhsvPair cmdhsvPairs[6] = {
    {"vekRGB2HSV & vekHSV2RGB", "vekRGB2HSV", "vekHSV2RGB", vekRGB2HSV, vekHSV2RGB, "hsv", 2,
     {DEMO_8U, DEMO_32S}, 38},
    {"vekRGB2HLS & vekHLS2RGB", "vekRGB2HLS", "vekHLS2RGB", vekRGB2HLS, vekHLS2RGB, "hls", 2,
     {DEMO_8U, DEMO_32S}, 38},
    {"vekRGB2XYZ & vekXYZ2RGB", "vekRGB2XYZ", "vekXYZ2RGB", vekRGB2XYZ, vekXYZ2RGB, "xyz", 3,
     {DEMO_8U, DEMO_32S, DEMO_32F}, 102},
    {"vekRGB2LUV & vekLUV2RGB", "vekRGB2LUV", "vekLUV2RGB", vekRGB2LUV, vekLUV2RGB, "luv", 1,
     {DEMO_32F}, 64},
    {"vekRGB2YUV & vekYUV2RGB", "vekRGB2YUV", "vekYUV2RGB", vekRGB2YUV, vekYUV2RGB, "yuv", 3,
     {DEMO_8U, DEMO_32S, DEMO_32F}, 102},
    {"vekRGB2YCrCb & vekYCrCb2RGB", "vekRGB2YCrCb", "vekYCrCb2RGB", vekRGB2YCrCb, vekYCrCb2RGB,
     "ycr", 3, {DEMO_8U, DEMO_32S, DEMO_32F}, 102},
};

static const CmdhsvPair* cmdhsvPair = NULL;

static int cmdhsvCall(void)
{
    cmdhsvPair->forward(cmdhsvSrc, cmdhsvConverted);
    cmdhsvPair->backward(cmdhsvConverted, cmdhsvBack);
    return 1;
}

static int cmdhsvDataSet(const char* name, int* dataSet)
{
    const CmdhsvPair* p = cmdhsvPair;
    (void)name;
    if (!demoNextDataSet(dataSet, demoGetFileInput() ? 1 : p->count)) return 0;
    int depth = p->depths[*dataSet];
    if (!demoChooseDepth(depth) || !demoCheckSrcDstChannels(DEMO_C3)) return 2;
    cmdhsvSrc = demoCreateSrcA(depth == DEMO_32S ? "pict=band_h_128_255" : "pict=band");
    if (!cmdhsvSrc) return 2;
    char picture[16];
    snprintf(picture, sizeof picture, "pict=%s", p->model);
    cmdhsvConverted = demoCreateDst(picture);
    if (!cmdhsvConverted) return 2;
    /* The way back is compared with the source image as a whole. */
    if (cmdhsvConverted->width == cmdhsvSrc->width && cmdhsvConverted->height == cmdhsvSrc->height)
        cmdhsvBack = tvekCreateImageLike(cmdhsvSrc, "pict=mono_0");
    else
        cmdhsvBack = tvekCloneImage(cmdhsvSrc);
    if (!cmdhsvBack) return 2;
    cmdhsvBackCopy = tvekCloneImage(cmdhsvBack);
    return cmdhsvBackCopy ? 1 : 2;
}

static void cmdhsvList(const char* name, int dataSet, int after)
{
    (void)name;
    if (after) return;
    demoListImages2(dataSet, cmdhsvPair->forwardName, "", cmdhsvSrc, "srcImage", cmdhsvConverted,
                    "dstImage");
    demoListImages2(-1, cmdhsvPair->backwardName, "", cmdhsvConverted, "srcImage", cmdhsvBack,
                    "dstImage");
}

/* The way back within the tolerance: 1, else the error lines and 0. */
static int cmdhsvCheckBack(const VekImage* back)
{
    tvekErrorReport report;
    memset(&report, 0, sizeof report);
    if (tvekCompareImages(cmdhsvSrc, back, CMDHSV_TOLERANCE, &report) == 1) return 1;
    tstWrite(TW_RUN | TW_CON | TW_LST | TW_SUM, "ERROR: srcImage != %s Image\n", cmdhsvPair->name);
    if (cmdhsvSrc->depth == VEK_DEPTH_32F)
        tstWrite(TW_RUN | TW_CON | TW_LST, "        maxDiff in %s = %.3g\n",
                 report.maxError.text, report.maxError.absDiff);
    else
        tstWrite(TW_RUN | TW_CON | TW_LST, "        maxDiff in %s = %d\n", report.maxError.text,
                 (int)report.maxError.absDiff);
    return 0;
}

/* The frame hands over the back-converted image in the copy's slot; the
   expert re-run starts only once the way back holds. */
static int cmdhsvRerun(const char* name, DemoWrapper wrapper)
{
    if (!cmdhsvCheckBack(cmdhsvBackCopy)) return TST_FAIL;
    return expertRun(name, wrapper, &cmdhsvSrc, &cmdhsvConverted, &cmdhsvBack);
}

static void cmdhsvShow(const char* name)
{
    (void)name;
    showObject("src", cmdhsvSrc, 0);
    showObject(cmdhsvPair->forwardName, cmdhsvConverted, 2);
    showObject(cmdhsvPair->backwardName, cmdhsvBack, 3);
}

static void cmdhsvCleanUp(void)
{
    VekImage** const slots[4] = {&cmdhsvSrc, &cmdhsvConverted, &cmdhsvBack, &cmdhsvBackCopy};
    demoFreeSlots(slots, 4);
}

static const DemoModule cmdhsvModule = {&cmdhsvBack, &cmdhsvBackCopy, cmdhsvDataSet,
                                        cmdhsvList,  cmdhsvRerun,     cmdhsvShow,
                                        cmdhsvCleanUp, NULL};

TST_BODY_LINE(t_DemoHsvHls);
/* One colour-model pair there and back on an RGB picture. */
static int t_DemoHsvHls(intptr_t arg)
{
    const char* name = (const char*)arg;
    cmdhsvPair = NULL;
    for (int i = 0; i < 6; i++)
        if (strcmp(cmdhsvPairs[i].name, name) == 0) cmdhsvPair = &cmdhsvPairs[i];
    if (!cmdhsvPair) return TST_UNDEF;
    if (!demoSetup(name, 1, 0, 0)) return TST_UNDEF;
    demoSetExpertMask(14);
    demoSetSupportedDepths(cmdhsvPair->supportedDepths);
    tvekSetUnsupported(20);
    return demoRunDataSets(name, cmdhsvCall, &cmdhsvModule);
}

#define CMDHSV_REGISTER(name)                                                                \
    tstRegisterTestArg(name, "Demo Test for VEK Color Conversion Functions", "Demo",        \
                       (TstBody)(void (*)(void))t_DemoHsvHls, (intptr_t)name,               \
                       "t_DemoHsvHls(\"" name "\")", __FILE__, t_DemoHsvHlsLine, 1)

void tstRegCmdhsv(void)
{
    CMDHSV_REGISTER("vekRGB2HSV & vekHSV2RGB");
    CMDHSV_REGISTER("vekRGB2HLS & vekHLS2RGB");
    CMDHSV_REGISTER("vekRGB2XYZ & vekXYZ2RGB");
    CMDHSV_REGISTER("vekRGB2LUV & vekLUV2RGB");
    CMDHSV_REGISTER("vekRGB2YUV & vekYUV2RGB");
    CMDHSV_REGISTER("vekRGB2YCrCb & vekYCrCb2RGB");
}
