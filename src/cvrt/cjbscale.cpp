/*
 * cjbscale.cpp - bad-argument tests of the depth scalings: the engine's
 * header checks, then depth pairings and data orders that the scalings
 * refuse, and a reversed range for the floating-point one.
 */
#include "cj_body.h"
#include "tstreg.h"

#define CJBSCALE_DEPTHS(src, dst)                                      \
    {2, {{0, CJ_DEPTH, src}, {1, CJ_DEPTH, dst}},                      \
     2, {{0, CJ_DEPTH, CJ_SHOW_PLAIN}, {1, CJ_DEPTH, CJ_SHOW_PLAIN}}}
#define CJBSCALE_ORDERS(src, dst)                                                          \
    {3, {{1, CJ_DEPTH, dst}, {0, CJ_DATAORDER, VEK_DATA_ORDER_PLANE},                      \
         {1, CJ_DATAORDER, VEK_DATA_ORDER_PIXEL}},                                          \
     2, {{0, CJ_DATAORDER, CJ_SHOW_PLAIN}, {1, CJ_DATAORDER, CJ_SHOW_PLAIN}}}
#define CJBSCALE_PLANE_DEPTHS(src, dst)                                                    \
    {3, {{1, CJ_DATAORDER, VEK_DATA_ORDER_PLANE}, {0, CJ_DEPTH, src}, {1, CJ_DEPTH, dst}}, \
     2, {{0, CJ_DEPTH, CJ_SHOW_PLAIN}, {1, CJ_DEPTH, CJ_SHOW_PLAIN}}}

/* Equal depths, unequal orders, then 1u and 32f on either side. */
static const CjFieldCase cjbscaleIntCases[6] = {
    CJBSCALE_DEPTHS(VEK_DEPTH_8U, VEK_DEPTH_8U),
    CJBSCALE_ORDERS(VEK_DEPTH_8U, VEK_DEPTH_8S),
    CJBSCALE_PLANE_DEPTHS(VEK_DEPTH_8U, VEK_DEPTH_1U),
    CJBSCALE_DEPTHS(VEK_DEPTH_8U, VEK_DEPTH_32F),
    CJBSCALE_DEPTHS(VEK_DEPTH_1U, VEK_DEPTH_8S),
    CJBSCALE_DEPTHS(VEK_DEPTH_32F, VEK_DEPTH_8S),
};

/* Neither side 32f, both sides, unequal orders, 1u on the integer side,
   and both sides 32f again. */
static const CjFieldCase cjbscaleFloatCases[6] = {
    CJBSCALE_DEPTHS(VEK_DEPTH_8S, VEK_DEPTH_8U),
    CJBSCALE_DEPTHS(VEK_DEPTH_32F, VEK_DEPTH_32F),
    CJBSCALE_ORDERS(VEK_DEPTH_32F, VEK_DEPTH_8U),
    CJBSCALE_PLANE_DEPTHS(VEK_DEPTH_32F, VEK_DEPTH_1U),
    CJBSCALE_DEPTHS(VEK_DEPTH_1U, VEK_DEPTH_32F),
    CJBSCALE_DEPTHS(VEK_DEPTH_32F, VEK_DEPTH_32F),
};

static float cjbscaleMin = 0.0f, cjbscaleMax = 1.0f;

static void cjbScaleCall(CjBadArgsRun* r) { vekScale(r->img[0], r->img[1]); }

static void cjbScaleFPCall(CjBadArgsRun* r)
{
    vekScaleFP(r->img[0], r->img[1], cjbscaleMin, cjbscaleMax);
}

/* After the depth cases: a valid 32f to 8u pair with its range reversed. */
static void cjbScaleFPRangeCase(CjBadArgsRun* r)
{
    r->img[1]->depth = VEK_DEPTH_8U;
    cjbscaleMin = 1.0f;
    cjbscaleMax = 0.0f;
    cjCaseLine(r, "minVal = %f\n", (double)cjbscaleMin);
    cjCaseLine(r, "maxVal = %f\n", (double)cjbscaleMax);
    cjCaseCall(r, cjbScaleFPCall);
    cjbscaleMin = 0.0f;
    cjbscaleMax = 1.0f;
}

TST_BODY_LINE(cjbScale);
static int cjbScale(void)
{
    static const CjBadArgsDef def = {
        "vekScale", "cjbScale", cjbScale, __FILE__, cjbScaleLine,
        {{"srcImage", VEK_DEPTH_8U}, {"dstImage", VEK_DEPTH_8S}}, cjbScaleCall,
        cjbscaleIntCases, 6};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cjbScaleFP);
static int cjbScaleFP(void)
{
    static const CjBadArgsDef def = {
        "vekScaleFP", "cjbScaleFP", cjbScaleFP, __FILE__, cjbScaleFPLine,
        {{"srcImage", VEK_DEPTH_32F}, {"dstImage", VEK_DEPTH_8U}}, cjbScaleFPCall,
        cjbscaleFloatCases, 6, CJ_TEXT_TEST, 0, cjbScaleFPRangeCase};
    return cjBadArgsTest(&def);
}

void tstRegCjbscale(void)
{
    cjbScale();
    cjbScaleFP();
}
