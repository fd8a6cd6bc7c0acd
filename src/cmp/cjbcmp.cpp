/*
 * cjbcmp.cpp - bad-argument tests of the comparison of two images and of
 * the minimum and maximum of a floating-point image: the engine's header
 * checks, then sources that differ in depth, data order, channels or
 * origin, a result image that is not one-channel 1u, an 8u source where
 * 32f is due, and a NULL minimum or maximum.
 */
#include "cj_body.h"
#include "tstreg.h"

/* Images 0 and 1 are the sources, 2 the result image. The cases of the
   tolerance form first make each source 8u in turn. */
#define CJBCMP_SHOW2(field) 2, {{0, field, CJ_SHOW_PLAIN}, {1, field, CJ_SHOW_PLAIN}}
static const CjFieldCase cjbcmpEpsCases[7] = {
    {1, {{0, CJ_DEPTH, VEK_DEPTH_8U}}, 1, {{0, CJ_DEPTH, CJ_SHOW_PLAIN}}},
    {2, {{0, CJ_DEPTH, VEK_DEPTH_32F}, {1, CJ_DEPTH, VEK_DEPTH_8U}},
     1, {{1, CJ_DEPTH, CJ_SHOW_PLAIN}}},
    {2, {{1, CJ_DEPTH, VEK_DEPTH_32F}, {1, CJ_DATAORDER, VEK_DATA_ORDER_PIXEL}},
     CJBCMP_SHOW2(CJ_DATAORDER)},
    {2, {{1, CJ_DATAORDER, VEK_DATA_ORDER_PLANE}, {1, CJ_NCHANNELS, 2}},
     CJBCMP_SHOW2(CJ_NCHANNELS)},
    {2, {{1, CJ_NCHANNELS, 3}, {1, CJ_ORIGIN, VEK_ORIGIN_BL}}, CJBCMP_SHOW2(CJ_ORIGIN)},
    {2, {{1, CJ_ORIGIN, VEK_ORIGIN_TL}, {2, CJ_NCHANNELS, 2}},
     1, {{2, CJ_NCHANNELS, CJ_SHOW_PLAIN}}},
    {2, {{2, CJ_NCHANNELS, 1}, {2, CJ_DEPTH, VEK_DEPTH_8U}}, 1, {{2, CJ_DEPTH, CJ_SHOW_PLAIN}}},
};
/* The integer forms: a source of another depth, unequal data orders,
   then the tolerance form's cases from the fourth on. */
static const CjFieldCase cjbcmpIntCases[2] = {
    {1, {{1, CJ_DEPTH, VEK_DEPTH_8S}}, CJBCMP_SHOW2(CJ_DEPTH)},
    {2, {{1, CJ_DEPTH, VEK_DEPTH_8U}, {1, CJ_DATAORDER, VEK_DATA_ORDER_PIXEL}},
     CJBCMP_SHOW2(CJ_DATAORDER)},
};
#undef CJBCMP_SHOW2

static void cjbcmpIntRest(CjBadArgsRun* r)
{
    cjRunFieldCases(r, cjbcmpEpsCases + 3, 4, r->def->call);
}

static void cjbGreaterCall(CjBadArgsRun* r) { vekGreater(r->img[0], r->img[1], r->img[2]); }
static void cjbLessCall(CjBadArgsRun* r) { vekLess(r->img[0], r->img[1], r->img[2]); }
static void cjbEqualCall(CjBadArgsRun* r) { vekEqual(r->img[0], r->img[1], r->img[2]); }
static void cjbEqualFPEpsCall(CjBadArgsRun* r)
{
    vekEqualFPEps(r->img[0], r->img[1], r->img[2], 1.0f);
}

/* The minimum and maximum land here; a case passes NULL in place of one. */
static float cjbcmpMin, cjbcmpMax;
static float* cjbcmpMinArg;
static float* cjbcmpMaxArg;

static void cjbMinMaxFPCall(CjBadArgsRun* r) { vekMinMaxFP(r->img[0], cjbcmpMinArg, cjbcmpMaxArg); }

static const CjFieldCase cjbcmpMinMaxDepthCase[1] = {
    {1, {{0, CJ_DEPTH, VEK_DEPTH_8U}}, 1, {{0, CJ_DEPTH, CJ_SHOW_PLAIN}}},
};

static void cjbMinMaxFPCases(CjBadArgsRun* r)
{
    cjbcmpMin = 1.0f;
    cjbcmpMax = 2.0f;
    cjbcmpMinArg = &cjbcmpMin;
    cjbcmpMaxArg = &cjbcmpMax;
    cjRunFieldCases(r, cjbcmpMinMaxDepthCase, 1, cjbMinMaxFPCall);

    r->img[0]->depth = VEK_DEPTH_32F;
    cjbcmpMinArg = NULL;
    cjCaseLine(r, "min = %p\n", (void*)cjbcmpMinArg);
    cjCaseCall(r, cjbMinMaxFPCall);

    cjbcmpMinArg = &cjbcmpMin;
    cjbcmpMaxArg = NULL;
    cjCaseLine(r, "max = %p\n", (void*)cjbcmpMaxArg);
    cjCaseCall(r, cjbMinMaxFPCall);
}

#define CJBCMP_IMAGES(depth) \
    {{"image1", depth}, {"image2", depth}, {"resImage", VEK_DEPTH_1U, 1}}

/* A two-image comparison of 8u images. */
#define CJBCMP_INT_DEF(func, body)                                                       \
    {func, #body, body, __FILE__, body##Line, CJBCMP_IMAGES(VEK_DEPTH_8U), body##Call, \
     cjbcmpIntCases, 2, CJ_TEXT_TEST, 1, cjbcmpIntRest}

TST_BODY_LINE(cjbGreater);
static int cjbGreater(void)
{
    static const CjBadArgsDef def = CJBCMP_INT_DEF("vekGreater", cjbGreater);
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cjbLess);
static int cjbLess(void)
{
    static const CjBadArgsDef def = CJBCMP_INT_DEF("vekLess", cjbLess);
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cjbEqual);
static int cjbEqual(void)
{
    static const CjBadArgsDef def = CJBCMP_INT_DEF("vekEqual", cjbEqual);
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cjbEqualFPEps);
static int cjbEqualFPEps(void)
{
    static const CjBadArgsDef def = {
        "vekEqualFPEps", "cjbEqualFPEps", cjbEqualFPEps, __FILE__, cjbEqualFPEpsLine,
        CJBCMP_IMAGES(VEK_DEPTH_32F), cjbEqualFPEpsCall, cjbcmpEpsCases, 7, CJ_TEXT_TEST, 1};
    return cjBadArgsTest(&def);
}

TST_BODY_LINE(cjbMinMaxFP);
static int cjbMinMaxFP(void)
{
    static const CjBadArgsDef def = {
        "vekMinMaxFP", "cjbMinMaxFP", cjbMinMaxFP, __FILE__, cjbMinMaxFPLine,
        {{"srcImage", VEK_DEPTH_32F}}, NULL, NULL, 0, CJ_TEXT_TEST, 1, cjbMinMaxFPCases};
    return cjBadArgsTest(&def);
}

void tstRegCjbcmp(void)
{
    cjbGreater();
    cjbLess();
    cjbEqual();
    cjbEqualFPEps();
    cjbMinMaxFP();
}
