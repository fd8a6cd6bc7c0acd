/*
 * cjbtwist.cpp - bad-argument tests of the colour twists: NULL records and
 * data and scaling values outside 0..31 for making and setting a twist,
 * and for applying one (integer and floating point) the engine's header
 * checks, then channel layouts, depths, data orders and origins that
 * disagree. main does not register these tests; our own test program runs
 * them.
 */
#include "cj_body.h"
#include "cjbshare.h"
#include "tstreg.h"

#include <initializer_list>

#define CJBTWIST_FLAGS (TW_RUN | TW_CON | TW_SUM)

/* The 3 x 4 identity row by row, then four zeros. */
static const int cjbtwistData[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
static const float cjbtwistFP[12] = {1, 2, 3, 4, 4, 3, 2, 1, 5, 6, 7, 8};

/* The arguments of the current case. */
static VekColorTwist* cjbtwistTwist;
static const int* cjbtwistDataArg;
static int cjbtwistScale;
static const float* cjbtwistFPArg;

/* A twist made in spite of a bad argument is deleted, so a faulty library
   leaks nothing. */
static void cjbCreateColorTwistCall(CjBadArgsRun*)
{
    vekDeleteColorTwist(vekCreateColorTwist(cjbtwistDataArg, cjbtwistScale));
}

static void cjbSetColorTwistCall(CjBadArgsRun*)
{
    vekSetColorTwist(cjbtwistTwist, cjbtwistDataArg, cjbtwistScale);
}

static void cjbApplyColorTwistCall(CjBadArgsRun* r)
{
    vekApplyColorTwist(r->img[0], r->img[1], cjbtwistTwist, 0);
}

static void cjbColorTwistFPCall(CjBadArgsRun* r)
{
    vekColorTwistFP(r->img[0], r->img[1], cjbtwistFPArg);
}

/* Scaling values -1 and 32 with valid data, for making and setting. */
static void cjbtwistScaleCases(CjBadArgsRun* r, void (*call)(CjBadArgsRun* r))
{
    cjbtwistDataArg = cjbtwistData;
    for (int scale : {-1, 32}) {
        cjbtwistScale = scale;
        cjCaseLine(r, "scalingValue = %2d\n", cjbtwistScale);
        cjCaseCall(r, call);
    }
    cjbtwistScale = 0;
}

static void cjbCreateColorTwistCases(CjBadArgsRun* r)
{
    cjbtwistDataArg = NULL;
    cjbtwistScale = 0;
    cjCaseLine(r, "data = %p\n", (const void*)cjbtwistDataArg);
    cjCaseCall(r, cjbCreateColorTwistCall);
    cjbtwistScaleCases(r, cjbCreateColorTwistCall);
}

static void cjbSetColorTwistCases(CjBadArgsRun* r)
{
    VekColorTwist* twist = cjbtwistTwist;
    cjbtwistTwist = NULL;
    cjbtwistDataArg = cjbtwistData;
    cjbtwistScale = 0;
    cjCaseLine(r, "cTwist = %p\n", (void*)cjbtwistTwist);
    cjCaseCall(r, cjbSetColorTwistCall);

    cjbtwistTwist = twist;
    cjbtwistDataArg = NULL;
    cjCaseLine(r, "data = %p\n", (const void*)cjbtwistDataArg);
    cjCaseCall(r, cjbSetColorTwistCall);
    cjbtwistScaleCases(r, cjbSetColorTwistCall);
}

#define CJBTWIST_NCH(i) {i, CJ_NCHANNELS, CJ_SHOW_PLAIN}
#define CJBTWIST_ALPHA(i) {i, CJ_ALPHACHANNEL, CJ_SHOW_PLAIN}
#define CJBTWIST_LAYOUT(sa, da, sn, dn, i)                                                  \
    {4, {{0, CJ_ALPHACHANNEL, sa}, {1, CJ_ALPHACHANNEL, da}, {0, CJ_NCHANNELS, sn},          \
         {1, CJ_NCHANNELS, dn}},                                                             \
     2, {CJBTWIST_NCH(i), CJBTWIST_ALPHA(i)}}

/* Both applications refuse the same layouts: one channel on either side,
   then alpha channel 3 on either side with three or four channels. */
static const CjFieldCase cjbtwistLayoutCases[6] = {
    {2, {{0, CJ_ALPHACHANNEL, 0}, {0, CJ_NCHANNELS, 1}}, 1, {CJBTWIST_NCH(0)}},
    {4, {{1, CJ_ALPHACHANNEL, 0}, {0, CJ_ALPHACHANNEL, 4}, {0, CJ_NCHANNELS, 4},
         {1, CJ_NCHANNELS, 1}},
     1, {CJBTWIST_NCH(1)}},
    CJBTWIST_LAYOUT(3, 4, 3, 4, 0),
    CJBTWIST_LAYOUT(4, 3, 4, 3, 1),
    CJBTWIST_LAYOUT(3, 4, 4, 4, 0),
    CJBTWIST_LAYOUT(4, 3, 4, 4, 1),
};

/* Then unequal data orders and unequal origins, after the destination's
   depth is set back to the source's. */
static const CjFieldCase cjbtwistOrderCases[2] = {
    {2, {{0, CJ_DATAORDER, VEK_DATA_ORDER_PLANE}, {1, CJ_DATAORDER, VEK_DATA_ORDER_PIXEL}},
     2, {{0, CJ_DATAORDER, CJ_SHOW_PLAIN}, {1, CJ_DATAORDER, CJ_SHOW_PLAIN}}},
    {3, {{1, CJ_DATAORDER, VEK_DATA_ORDER_PLANE}, {0, CJ_ORIGIN, VEK_ORIGIN_TL},
         {1, CJ_ORIGIN, VEK_ORIGIN_BL}},
     2, {{0, CJ_ORIGIN, CJ_SHOW_PLAIN}, {1, CJ_ORIGIN, CJ_SHOW_PLAIN}}},
};

/* The integer twist: 8s into 8u and 8u into 8s; after the NULL twist 8u
   into 16u. */
static const CjFieldCase cjbtwistApplyDepthCases[3] = {
    {3, {{1, CJ_ALPHACHANNEL, 4}, {0, CJ_DEPTH, VEK_DEPTH_8S}, {1, CJ_DEPTH, VEK_DEPTH_8U}},
     1, {{0, CJ_DEPTH, CJ_SHOW_PLAIN}}},
    {2, {{0, CJ_DEPTH, VEK_DEPTH_8U}, {1, CJ_DEPTH, VEK_DEPTH_8S}},
     1, {{1, CJ_DEPTH, CJ_SHOW_PLAIN}}},
    {2, {{0, CJ_DEPTH, VEK_DEPTH_8U}, {1, CJ_DEPTH, VEK_DEPTH_16U}},
     2, {{0, CJ_DEPTH, CJ_SHOW_PLAIN}, {1, CJ_DEPTH, CJ_SHOW_PLAIN}}},
};

/* The floating-point twist: an 8u source, then an 8u destination. */
static const CjFieldCase cjbtwistFPDepthCases[2] = {
    {2, {{1, CJ_ALPHACHANNEL, 4}, {0, CJ_DEPTH, VEK_DEPTH_8U}}, 1, {{0, CJ_DEPTH, CJ_SHOW_PLAIN}}},
    {2, {{0, CJ_DEPTH, VEK_DEPTH_32F}, {1, CJ_DEPTH, VEK_DEPTH_8U}},
     1, {{1, CJ_DEPTH, CJ_SHOW_PLAIN}}},
};

/* Layouts and depths, a NULL twist, then depths, orders and origins. */
static void cjbApplyColorTwistCases(CjBadArgsRun* r)
{
    cjRunFieldCases(r, cjbtwistLayoutCases, 6, cjbApplyColorTwistCall);
    cjRunFieldCases(r, cjbtwistApplyDepthCases, 2, cjbApplyColorTwistCall);
    VekColorTwist* twist = cjbtwistTwist;
    r->img[1]->depth = VEK_DEPTH_8U;
    cjbtwistTwist = NULL;
    cjCaseLine(r, "cTwist = %p\n", (void*)cjbtwistTwist);
    cjCaseCall(r, cjbApplyColorTwistCall);
    cjbtwistTwist = twist;
    cjRunFieldCases(r, cjbtwistApplyDepthCases + 2, 1, cjbApplyColorTwistCall);
    r->img[1]->depth = VEK_DEPTH_8U;
    cjRunFieldCases(r, cjbtwistOrderCases, 2, cjbApplyColorTwistCall);
}

/* A NULL twist, then layouts, depths, orders and origins. */
static void cjbColorTwistFPCases(CjBadArgsRun* r)
{
    cjbtwistFPArg = NULL;
    cjCaseLine(r, "twistFP = %p\n", (const void*)cjbtwistFPArg);
    cjCaseCall(r, cjbColorTwistFPCall);
    cjbtwistFPArg = cjbtwistFP;
    cjRunFieldCases(r, cjbtwistLayoutCases, 6, cjbColorTwistFPCall);
    cjRunFieldCases(r, cjbtwistFPDepthCases, 2, cjbColorTwistFPCall);
    r->img[1]->depth = VEK_DEPTH_32F;
    cjRunFieldCases(r, cjbtwistOrderCases, 2, cjbColorTwistFPCall);
}

/* The valid twist of the bodies that set or apply one (made before their
   images: nothing is observed in between), or none. */
static int cjbtwistMake(void)
{
    cjbtwistFPArg = cjbtwistFP;
    cjbtwistTwist = vekCreateColorTwist(cjbtwistData, 0);
    if (cjbtwistTwist) return 1;
    tstWrite(CJBTWIST_FLAGS, "\ncolor twist matrix is not set properly\n");
    return 0;
}

static int cjbtwistMakeNone(void)
{
    cjbtwistFPArg = cjbtwistFP;
    cjbtwistTwist = NULL;
    return 1;
}

static void cjbtwistRelease(void)
{
    vekDeleteColorTwist(cjbtwistTwist);
    cjbtwistTwist = NULL;
}

#define CJBTWIST_PAIR(depth) \
    {{"srcImage", depth, 4, 4}, {"dstImage", depth, 4, 4}}

TST_BODY_LINE(cjbCreateColorTwist);
static int cjbCreateColorTwist(void)
{
    static const CjBadArgsDef def = {
        "vekCreateColorTwist", "cjbCreateColorTwist", cjbCreateColorTwist, __FILE__,
        cjbCreateColorTwistLine, {}, NULL, NULL, 0, CJ_TEXT_TEST, 0, cjbCreateColorTwistCases, 1};
    return cjbTestWith(&def, CJB_DESCRIPTION("vekCreateColorTwist"), cjbtwistMakeNone,
                       cjbtwistRelease);
}

TST_BODY_LINE(cjbSetColorTwist);
static int cjbSetColorTwist(void)
{
    static const CjBadArgsDef def = {
        "vekSetColorTwist", "cjbSetColorTwist", cjbSetColorTwist, __FILE__, cjbSetColorTwistLine,
        {}, NULL, NULL, 0, CJ_TEXT_TEST, 0, cjbSetColorTwistCases, 1};
    return cjbTestWith(&def, CJB_DESCRIPTION("vekSetColorTwist"), cjbtwistMake, cjbtwistRelease);
}

TST_BODY_LINE(cjbApplyColorTwist);
static int cjbApplyColorTwist(void)
{
    static const CjBadArgsDef def = {
        "vekApplyColorTwist", "cjbApplyColorTwist", cjbApplyColorTwist, __FILE__,
        cjbApplyColorTwistLine, CJBTWIST_PAIR(VEK_DEPTH_16U), NULL, NULL, 0, CJ_TEXT_TEST, 0,
        cjbApplyColorTwistCases};
    return cjbTestWith(&def, CJB_DESCRIPTION("vekApplyColorTwist"), cjbtwistMake, cjbtwistRelease);
}

TST_BODY_LINE(cjbColorTwistFP);
static int cjbColorTwistFP(void)
{
    static const CjBadArgsDef def = {
        "vekColorTwistFP", "cjbColorTwistFP", cjbColorTwistFP, __FILE__, cjbColorTwistFPLine,
        CJBTWIST_PAIR(VEK_DEPTH_32F), NULL, NULL, 0, CJ_TEXT_TEST, 0, cjbColorTwistFPCases};
    return cjbTestWith(&def, CJB_DESCRIPTION("vekColorTwistFP"), cjbtwistMakeNone, cjbtwistRelease);
}

void tstRegCjbtwist(void)
{
    cjbCreateColorTwist();
    cjbSetColorTwist();
    cjbApplyColorTwist();
    cjbColorTwistFP();
}
