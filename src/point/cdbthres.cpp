/*
 * cdbthres.cpp - bad-argument test of the threshold: the engine's header
 * checks, then unequal data orders, unequal origins and a 1u source.
 */
#include "cj_body.h"
#include "tstreg.h"

/* The first case shows the destination's depth before the data orders it
   makes differ. */
static const CjFieldCase cdbthresCases[3] = {
    {1, {{1, CJ_DATAORDER, VEK_DATA_ORDER_PIXEL}},
     3, {{1, CJ_DEPTH, CJ_SHOW_PLAIN}, {0, CJ_DATAORDER, CJ_SHOW_PLAIN},
         {1, CJ_DATAORDER, CJ_SHOW_PLAIN}}},
    {2, {{1, CJ_DATAORDER, VEK_DATA_ORDER_PLANE}, {1, CJ_ORIGIN, VEK_ORIGIN_BL}},
     2, {{0, CJ_ORIGIN, CJ_SHOW_PLAIN}, {1, CJ_ORIGIN, CJ_SHOW_PLAIN}}},
    {2, {{1, CJ_ORIGIN, VEK_ORIGIN_TL}, {0, CJ_DEPTH, VEK_DEPTH_1U}},
     1, {{0, CJ_DEPTH, CJ_SHOW_PLAIN}}},
};

static void cdbThresholdCall(CjBadArgsRun* r) { vekThreshold(r->img[0], r->img[1], 3); }

TST_BODY_LINE(cdbThreshold);
static int cdbThreshold(void)
{
    static const CjBadArgsDef def = {
        "vekThreshold", "cdbThreshold", cdbThreshold, __FILE__, cdbThresholdLine,
        {{"srcImage", VEK_DEPTH_8U}, {"dstImage", VEK_DEPTH_8U}}, cdbThresholdCall,
        cdbthresCases, 3};
    return cjBadArgsTest(&def);
}

void tstRegCdbthres(void)
{
    cdbThreshold();
}
