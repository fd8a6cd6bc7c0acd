/*
 * cmtcvrt.cpp - timing of the depth conversions, scaling, bitonal to grey,
 * threshold, colour to grey and back: seven tests, each timed on every
 * layout of its data set once per destination depth of "&dst_depth"
 * (vekGrayToColor, whose destination keeps the source depth, once).
 */
#include "cm_perf.h"
#include "cm_misc.h"
#include "cm_print.h"
#include "cm_tile.h"
#include "tst.h"

#include <string.h>

extern const tvekPerfModule cmtcvrtModule;

TST_BODY_LINE(cvrtPerfTest);
/* Performance Test for VEK Convertion Functions
   Times the named conversion on every layout and destination depth. */
static int cvrtPerfTest(intptr_t name)
{
    return tvekPerfBody(&cmtcvrtModule, (const char*)name);
}

static VekImage* cvrtSrc = NULL;
static VekImage* cvrtDst = NULL;
static int cvrtThresholdValue = 0;
static int cvrtDstDepths[7];

static void ctcConvert(void) { vekConvert(cvrtSrc, cvrtDst); }
static void ctcScale(void) { vekScale(cvrtSrc, cvrtDst); }
static void ctcScaleFP(void) { vekScaleFP(cvrtSrc, cvrtDst, 0.0f, 1.0f); }
static void ctcBitonalToGray(void) { vekBitonalToGray(cvrtSrc, cvrtDst, 12, 120); }
static void ctcThreshold(void) { vekThreshold(cvrtSrc, cvrtDst, cvrtThresholdValue); }
static void ctcColorToGray(void) { vekColorToGray(cvrtSrc, cvrtDst); }
static void ctcGrayToColor(void) { vekGrayToColor(cvrtSrc, cvrtDst, 0.0f, 0.0f, 0.0f); }

static const tvekPerfCall cvrtCalls[] = {
    TVEK_PERF_CALL(vekConvert, ctcConvert),
    TVEK_PERF_CALL(vekScale, ctcScale),
    TVEK_PERF_CALL(vekScaleFP, ctcScaleFP),
    TVEK_PERF_CALL(vekBitonalToGray, ctcBitonalToGray),
    TVEK_PERF_CALL(vekThreshold, ctcThreshold),
    TVEK_PERF_CALL(vekColorToGray, ctcColorToGray),
    TVEK_PERF_CALL(vekGrayToColor, ctcGrayToColor),
};

/* Per function: source depths, channels, and the destination depths
   (NULL: the destination keeps the source depth). */
static const struct {
    const char* name;
    const char* depths;
    const char* channels;
    const char* dstDepths;
} cvrtLists[] = {
    {"vekConvert", "8u,16u,8s,16s,32s", "3", "8u,16u,8s,16s,32s"},
    {"vekScale", "8u,16u,8s,16s,32s", "3", "8u,16u,8s,16s,32s"},
    {"vekScaleFP", "8u,16u,8s,16s,32s,32f", "3", "8u,16u,8s,16s,32s,32f"},
    {"vekBitonalToGray", "1u", "3", "8u,16u,8s,16s,32s"},
    {"vekThreshold", "8u,16u,8s,16s,32s", "3", "1u,8u,16u,8s,16s,32s"},
    {"vekColorToGray", "8u,16u,32s", "3", "1u,8u,16u"},
    {"vekGrayToColor", "1u,8u,16u,32s", "1", NULL},
};

/* The depth bit of depth in the dst_depth choices (list order). */
static int cvrtDepthBit(int depth)
{
    static const int order[7] = {VEK_DEPTH_1U,  VEK_DEPTH_8U,  VEK_DEPTH_16U, VEK_DEPTH_8S,
                                 VEK_DEPTH_16S, VEK_DEPTH_32S, VEK_DEPTH_32F};
    for (int i = 0; i < 7; i++)
        if (order[i] == depth) return 1 << i;
    return 0;
}

/* The destination depths a function writes: its default list, and what
   the library takes for some layouts alone (a 1u copy of a one-channel
   source, a grey image of the colour source's depth) where the data set
   read has such a layout; the cases of other layouts are left out
   (cvrtCreateCase). Every other depth the library refuses for the
   function, so it is refused at its question. */
static int cvrtReadDstDepths(int* flags, const char* name, const char* def,
                             const tvekTimingDataSet* ds)
{
    static const char choices[] = ",1u,8u,16u,8s,16s,32s,32f";
    if (tvekGetAutoData()) return tvekBitSet(flags, choices, def);
    int allowed = 0;
    tvekBitSet(&allowed, choices, def);
    const char* also = "";
    if (strcmp(name, "vekConvert") == 0) {
        also = " (and 1u from one channel)";
        for (int k = 0; k < ds->nChannelSets; k++)
            if (ds->setChannels[k] == 1) allowed |= cvrtDepthBit(VEK_DEPTH_1U);
    } else if (strcmp(name, "vekColorToGray") == 0) {
        also = " (and the source's depth)";
        for (int k = 0; k < ds->nDepths; k++) allowed |= cvrtDepthBit(ds->depths[k]);
    }
    for (int tries = 0;;) {
        if (!tvekReadFlags(flags, "&dst_depth", choices, def, "dstImage->depth")) return 0;
        int extra = *flags & ~allowed;
        if (!extra) return 1;
        int depth = 0;
        tvekDepthFlagsToList(&depth, extra & -extra);
        tstPrintf("?-w-TST-Read: dst_depth=%s is refused: %s writes the depths %s%s alone\n",
                  tvekTextDepth(depth), name, def, also);
        if (!tstReadRetry(&tries, "&dst_depth")) return 0;
    }
}

static int cvrtReadParms(const char* name, tvekTimingDataSet* ds)
{
    int k = 0;
    while (strcmp(cvrtLists[k].name, name) != 0) {
        if (++k == (int)(sizeof cvrtLists / sizeof cvrtLists[0])) return 0;
    }
    int withRoi = strcmp(name, "vekBitonalToGray") == 0 || strstr(name, "Threshold")
                  || strstr(name, "Scale");
    int withMask = strcmp(name, "vekBitonalToGray") == 0 || strcmp(name, "vekThreshold") == 0;
    if (!tvekReadDataSet(ds, cvrtLists[k].depths, cvrtLists[k].channels, "pixel,plane", "8",
                         "64x64,256x256", withRoi ? "no,yes" : "no", withMask ? "no,yes" : "no",
                         "no,64x64"))
        return 0;
    const char* def = cvrtLists[k].dstDepths;
    if (!def) return 1;
    int flags = 0;
    if (!cvrtReadDstDepths(&flags, name, def, ds)) return 0;
    int n = tvekDepthFlagsToList(cvrtDstDepths, flags);
    if (n <= 0) tvekNothingChosen("dst_depth");
    return n;
}

static void cvrtFreeCase(void)
{
    tvekDeleteImage(cvrtSrc);
    tvekDeleteImage(cvrtDst);
    cvrtSrc = cvrtDst = NULL;
}

static int cvrtCreateCase(const char* name, tvekTimingDataSet* ds, int i)
{
    int toColor = strcmp(name, "vekGrayToColor") == 0;
    int dstDepth = toColor ? ds->depth : cvrtDstDepths[i];
    if (strstr(name, "Gray") && ds->nOrders > 1 && ds->dataOrder == VEK_DATA_ORDER_PLANE)
        return 0;
    /* The one-channel source holds for the rest of the layout's sets,
       until the odometer applies the next layout. */
    if (strcmp(name, "vekThreshold") == 0 && dstDepth == VEK_DEPTH_1U)
        tvekSetChannelSet(ds, -1, 1);

    tvekTimingDataSet dst;
    tvekDataSetCopy(ds, &dst);
    if (toColor) {
        tvekSetChannelSet(&dst, -1, 3);
        if (dstDepth == VEK_DEPTH_1U) dstDepth = VEK_DEPTH_8U;
    }
    dst.depth = dstDepth;
    if (strcmp(name, "vekColorToGray") == 0 || dstDepth == VEK_DEPTH_1U)
        tvekSetChannelSet(&dst, -1, 1);
    if (strcmp(name, "vekConvert") == 0 && dstDepth == ds->depth)
        dst.dataOrder = ds->dataOrder == VEK_DATA_ORDER_PLANE ? VEK_DATA_ORDER_PIXEL
                                                               : VEK_DATA_ORDER_PLANE;
    if (strstr(name, "Scale") && dstDepth == ds->depth) return 0;
    /* Depths the library writes for some layouts alone (cvrtReadDstDepths). */
    if (strcmp(name, "vekConvert") == 0 && dstDepth == VEK_DEPTH_1U && ds->nChannels != 1)
        return 0;
    if (strcmp(name, "vekColorToGray") == 0 && dstDepth != ds->depth && dstDepth != VEK_DEPTH_1U
        && dstDepth != VEK_DEPTH_8U && dstDepth != VEK_DEPTH_16U)
        return 0;
    if (strstr(name, "ScaleFP") && ds->depth != VEK_DEPTH_32F && dstDepth != VEK_DEPTH_32F)
        return 0;

    cvrtSrc = tvekCreateTimingImage(ds);
    cvrtDst = tvekCreateTimingImage(&dst);
    if (!cvrtSrc || !cvrtDst) return 0;
    /* The middle of the source range, the sign kept: -1 for the signed
       depths. */
    cvrtThresholdValue = (tvekDepthMin(ds->depth) + tvekDepthMax(ds->depth)) >> 1;
    return 1;
}

static void cvrtPrintCase(int index, const perfResult* result, const char* name)
{
    if (index < 0) {
        tvekTimingTableHead("->dstDepth dstColor", "px*ch", NULL);
        return;
    }
    tvekSetDataSet(index + 1);
    double units = tvekWorkUnits(name, "px*ch", cvrtSrc, 0, 0);
    const char* text = strstr(name, "Convert") || strstr(name, "Scale")
                           ? tvekTextConversion(cvrtSrc, cvrtDst)
                           : tvekTextColorConversion(cvrtSrc, cvrtDst);
    tvekTimingTableLine(result, name, cvrtSrc, text, units, 0);
    if (result)
        tvekTimingCsvRow(result, name, NULL, units, "px*ch", "", "", "", cvrtSrc, cvrtDst);
}

extern const tvekPerfModule cmtcvrtModule = {
    "Performance Test for VEK Convertion Functions",
    __FILE__,
    cvrtPerfTestLine,
    cvrtPerfTest,
    cvrtCalls,
    (int)(sizeof cvrtCalls / sizeof cvrtCalls[0]),
    cvrtReadParms,
    cvrtCreateCase,
    cvrtFreeCase,
    cvrtPrintCase,
    NULL, /* the data set alone */
    NULL,
};

void tstRegCmtcvrt(void)
{
    tvekPerfRegister(&cmtcvrtModule);
}
