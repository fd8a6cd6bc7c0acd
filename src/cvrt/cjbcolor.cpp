/*
 * cjbcolor.cpp - bad-argument tests of bit reduction, of colour to grey and
 * back, and of the thirteen colour-model conversions: the engine's header
 * checks, then a source and destination that disagree in channels, data
 * order, origin or depth, and bad dither and noise values.
 */
#include "cj_body.h"
#include "tstreg.h"

#include <initializer_list>

#define CJBCOLOR_SHOW2(a, fa, b, fb) 2, {{a, fa, CJ_SHOW_PLAIN}, {b, fb, CJ_SHOW_PLAIN}}

/* The colour models: one destination channel, unequal data orders, unequal
   origins, then 16u into 8u (left out for the YUV pair). */
static const CjFieldCase cjbcolorModelCases[4] = {
    {2, {{0, CJ_NCHANNELS, 3}, {1, CJ_NCHANNELS, 1}},
     CJBCOLOR_SHOW2(0, CJ_NCHANNELS, 1, CJ_NCHANNELS)},
    {3, {{1, CJ_NCHANNELS, 3}, {0, CJ_DATAORDER, VEK_DATA_ORDER_PLANE},
         {1, CJ_DATAORDER, VEK_DATA_ORDER_PIXEL}},
     CJBCOLOR_SHOW2(0, CJ_DATAORDER, 1, CJ_DATAORDER)},
    {3, {{1, CJ_DATAORDER, VEK_DATA_ORDER_PLANE}, {0, CJ_ORIGIN, VEK_ORIGIN_TL},
         {1, CJ_ORIGIN, VEK_ORIGIN_BL}},
     CJBCOLOR_SHOW2(0, CJ_ORIGIN, 1, CJ_ORIGIN)},
    {3, {{1, CJ_ORIGIN, VEK_ORIGIN_TL}, {0, CJ_DEPTH, VEK_DEPTH_16U}, {1, CJ_DEPTH, VEK_DEPTH_8U}},
     CJBCOLOR_SHOW2(0, CJ_DEPTH, 1, CJ_DEPTH)},
};

/* Bit reduction: unequal channel counts either way, unequal data orders,
   then a destination deeper than its source (it stays 32s for the
   argument cases). */
static const CjFieldCase cjbcolorReduceCases[4] = {
    {2, {{0, CJ_NCHANNELS, 3}, {1, CJ_NCHANNELS, 1}},
     CJBCOLOR_SHOW2(0, CJ_NCHANNELS, 1, CJ_NCHANNELS)},
    {2, {{0, CJ_NCHANNELS, 1}, {1, CJ_NCHANNELS, 3}},
     CJBCOLOR_SHOW2(0, CJ_NCHANNELS, 1, CJ_NCHANNELS)},
    {3, {{0, CJ_NCHANNELS, 3}, {0, CJ_DATAORDER, VEK_DATA_ORDER_PLANE},
         {1, CJ_DATAORDER, VEK_DATA_ORDER_PIXEL}},
     CJBCOLOR_SHOW2(0, CJ_DATAORDER, 1, CJ_DATAORDER)},
    {3, {{1, CJ_DATAORDER, VEK_DATA_ORDER_PLANE}, {0, CJ_DEPTH, VEK_DEPTH_16U},
         {1, CJ_DEPTH, VEK_DEPTH_32S}},
     CJBCOLOR_SHOW2(0, CJ_DEPTH, 1, CJ_DEPTH)},
};

/* Colour to grey: unequal origins, a two-channel pixel-order grey side,
   then 32s into 32s and 1u into 16u. */
static const CjFieldCase cjbcolorToGrayCases[4] = {
    {2, {{0, CJ_ORIGIN, VEK_ORIGIN_TL}, {1, CJ_ORIGIN, VEK_ORIGIN_BL}},
     CJBCOLOR_SHOW2(0, CJ_ORIGIN, 1, CJ_ORIGIN)},
    {3, {{1, CJ_ORIGIN, VEK_ORIGIN_TL}, {1, CJ_DATAORDER, VEK_DATA_ORDER_PIXEL},
         {1, CJ_NCHANNELS, 2}},
     CJBCOLOR_SHOW2(1, CJ_DATAORDER, 1, CJ_NCHANNELS)},
    {2, {{0, CJ_DEPTH, VEK_DEPTH_32S}, {1, CJ_DEPTH, VEK_DEPTH_32S}},
     CJBCOLOR_SHOW2(0, CJ_DEPTH, 1, CJ_DEPTH)},
    {2, {{0, CJ_DEPTH, VEK_DEPTH_1U}, {1, CJ_DEPTH, VEK_DEPTH_16U}},
     CJBCOLOR_SHOW2(0, CJ_DEPTH, 1, CJ_DEPTH)},
};

/* Grey to colour: unequal origins, a two-channel pixel-order grey source,
   then 32s into 16u and 1u into 16u. */
static const CjFieldCase cjbcolorFromGrayCases[4] = {
    {2, {{0, CJ_ORIGIN, VEK_ORIGIN_TL}, {1, CJ_ORIGIN, VEK_ORIGIN_BL}},
     CJBCOLOR_SHOW2(0, CJ_ORIGIN, 1, CJ_ORIGIN)},
    {3, {{1, CJ_ORIGIN, VEK_ORIGIN_TL}, {0, CJ_DATAORDER, VEK_DATA_ORDER_PIXEL},
         {0, CJ_NCHANNELS, 2}},
     CJBCOLOR_SHOW2(0, CJ_DATAORDER, 0, CJ_NCHANNELS)},
    {3, {{0, CJ_NCHANNELS, 1}, {0, CJ_DEPTH, VEK_DEPTH_32S}, {1, CJ_DEPTH, VEK_DEPTH_16U}},
     CJBCOLOR_SHOW2(0, CJ_DEPTH, 1, CJ_DEPTH)},
    {2, {{0, CJ_DEPTH, VEK_DEPTH_1U}, {1, CJ_DEPTH, VEK_DEPTH_16U}},
     CJBCOLOR_SHOW2(0, CJ_DEPTH, 1, CJ_DEPTH)},
};

static int cjbcolorNoise, cjbcolorDither, cjbcolorLevels;

static void cjbReduceBitsCall(CjBadArgsRun* r)
{
    vekReduceBits(r->img[0], r->img[1], cjbcolorNoise, cjbcolorDither, cjbcolorLevels);
}

/* After the field cases (both images now 32s): dither 17, then noise 101
   and -1. */
static void cjbReduceBitsArgCases(CjBadArgsRun* r)
{
    cjbcolorNoise = 0;
    cjbcolorLevels = 2;
    r->img[0]->depth = VEK_DEPTH_32S;
    cjbcolorDither = 17;
    cjCaseLine(r, "ditherType = %d\n", cjbcolorDither);
    cjCaseCall(r, cjbReduceBitsCall);

    cjbcolorDither = VEK_DITHER_NONE;
    for (int noise : {101, -1}) {
        cjbcolorNoise = noise;
        cjCaseLine(r, "noise = %d\n", cjbcolorNoise);
        cjCaseCall(r, cjbReduceBitsCall);
    }
    cjbcolorNoise = 0;
}

/* The field cases run before the argument cases with the valid values. */
static void cjbReduceBitsCaseCall(CjBadArgsRun* r)
{
    cjbcolorNoise = 0;
    cjbcolorDither = VEK_DITHER_NONE;
    cjbcolorLevels = 2;
    cjbReduceBitsCall(r);
}

static void cjbColorToGrayCall(CjBadArgsRun* r) { vekColorToGray(r->img[0], r->img[1]); }

static void cjbGrayToColorCall(CjBadArgsRun* r)
{
    vekGrayToColor(r->img[0], r->img[1], 0.5f, 0.5f, 0.5f);
}

TST_BODY_LINE(cjbReduceBits);
static int cjbReduceBits(void)
{
    static const CjBadArgsDef def = {
        "vekReduceBits", "cjbReduceBits", cjbReduceBits, __FILE__, cjbReduceBitsLine,
        {{"srcImage", VEK_DEPTH_32S}, {"dstImage", VEK_DEPTH_16U}}, cjbReduceBitsCaseCall,
        cjbcolorReduceCases, 4, CJ_TEXT_TEST, 0, cjbReduceBitsArgCases};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cjbColorToGray);
static int cjbColorToGray(void)
{
    static const CjBadArgsDef def = {
        "vekColorToGray", "cjbColorToGray", cjbColorToGray, __FILE__, cjbColorToGrayLine,
        {{"srcImage", VEK_DEPTH_16U, 4, 0, "RGBA", "RGBA"},
         {"dstImage", VEK_DEPTH_16U, 1, 0, "GRAY", "GRAY"}},
        cjbColorToGrayCall, cjbcolorToGrayCases, 4};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cjbGrayToColor);
static int cjbGrayToColor(void)
{
    static const CjBadArgsDef def = {
        "vekGrayToColor", "cjbGrayToColor", cjbGrayToColor, __FILE__, cjbGrayToColorLine,
        {{"srcImage", VEK_DEPTH_16U, 1, 0, "GRAY", "GRAY"},
         {"dstImage", VEK_DEPTH_16U, 4, 0, "RGBA", "RGBA"}},
        cjbGrayToColorCall, cjbcolorFromGrayCases, 4};
    return cjBadArgsTest(&def);
}

/* A colour-model body: two 16u images of three channels marked with the
   given models, the model cases (three for the YUV pair, four for the
   rest). */
#define CJBCOLOR_MODEL(stem, srcModel, dstModel, nCases)                                    \
    static void cjb##stem##Call(CjBadArgsRun* r) { vek##stem(r->img[0], r->img[1]); }       \
    TST_BODY_LINE(cjb##stem);                                                               \
    static int cjb##stem(void)                                                              \
    {                                                                                       \
        static const CjBadArgsDef def = {                                                   \
            "vek" #stem, "cjb" #stem, cjb##stem, __FILE__, cjb##stem##Line,                 \
            {{"srcImage", VEK_DEPTH_16U, 3, 0, srcModel, srcModel},                         \
             {"dstImage", VEK_DEPTH_16U, 3, 0, dstModel, dstModel}},                        \
            cjb##stem##Call, cjbcolorModelCases, nCases};                                   \
        return cjBadArgsTest(&def);                                                         \
    }

CJBCOLOR_MODEL(RGB2HSV, "RGB", "RGB", 4)
CJBCOLOR_MODEL(HSV2RGB, "HSV", "HSV", 4)
CJBCOLOR_MODEL(RGB2HLS, "RGB", "RGB", 4)
CJBCOLOR_MODEL(HLS2RGB, "HLS", "HLS", 4)
CJBCOLOR_MODEL(RGB2XYZ, "RGB", "RGB", 4)
CJBCOLOR_MODEL(XYZ2RGB, "XYZ", "XYZ", 4)
CJBCOLOR_MODEL(RGB2LUV, "RGB", "RGB", 4)
CJBCOLOR_MODEL(LUV2RGB, "LUV", "LUV", 4)
CJBCOLOR_MODEL(RGB2YUV, "RGB", "YUV", 3)
CJBCOLOR_MODEL(YUV2RGB, "YUV", "RGB", 3)
CJBCOLOR_MODEL(RGB2YCrCb, "RGB", "RGB", 4)
CJBCOLOR_MODEL(YCrCb2RGB, "YCrC", "YCrC", 4)
CJBCOLOR_MODEL(YCC2RGB, "YCC", "YCC", 4)

void tstRegCjbcolor(void)
{
    cjbReduceBits();
    cjbColorToGray();
    cjbGrayToColor();
    cjbRGB2HSV();
    cjbHSV2RGB();
    cjbRGB2HLS();
    cjbHLS2RGB();
    cjbRGB2XYZ();
    cjbXYZ2RGB();
    cjbRGB2LUV();
    cjbLUV2RGB();
    cjbRGB2YUV();
    cjbYUV2RGB();
    cjbRGB2YCrCb();
    cjbYCrCb2RGB();
    cjbYCC2RGB();
}
