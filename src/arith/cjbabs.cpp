/*
 * cjbabs.cpp - bad-argument test of the absolute value: the engine's
 * header checks, then a source and destination of unequal depths and of
 * unequal data orders.
 */
#include "cj_body.h"
#include "cdbcases.h"
#include "tstreg.h"

static const CjFieldCase cjbabsOrderCase[1] = {
    {2, {{1, CJ_DEPTH, VEK_DEPTH_8U}, {1, CJ_DATAORDER, VEK_DATA_ORDER_PIXEL}},
     2, {{0, CJ_DATAORDER, CJ_SHOW_PLAIN}, {1, CJ_DATAORDER, CJ_SHOW_PLAIN}}},
};

static void cjbAbsCall(CjBadArgsRun* r) { vekAbs(r->img[0], r->img[1]); }

static void cjbAbsOrderCase(CjBadArgsRun* r) { cjRunFieldCases(r, cjbabsOrderCase, 1, cjbAbsCall); }

TST_BODY_LINE(cjbAbs);
static int cjbAbs(void)
{
    static const CjBadArgsDef def = {
        "vekAbs", "cjbAbs", cjbAbs, __FILE__, cjbAbsLine,
        {{"srcImage", VEK_DEPTH_8U}, {"dstImage", VEK_DEPTH_8U}}, cjbAbsCall, cdbDepthPairCases,
        1, CJ_TEXT_LOWER, 1, cjbAbsOrderCase};
    return cjBadArgsTest(&def);
}

void tstRegCjbabs(void)
{
    cjbAbs();
}
