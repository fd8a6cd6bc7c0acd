/*
 * cjbabs.cpp - bad-argument test of the absolute value: the engine's
 * header checks, then a source and destination of unequal depths and of
 * unequal data orders.
 */
#include "cj_body.h"
#include "tstreg.h"

/* The absolute value takes signed depths only, so each case starts from an
   8s source: an 8u one would be refused for its depth alone, whatever the
   case puts wrong. First an 8s source into a 16s destination, then two 8s
   images of unequal data orders. The destination is made 16s, so that its
   data holds the 16s rows of the first case and the narrower 8s rows of
   the second: only the depths, then only the orders, disagree. */
static const CjFieldCase cjbabsCases[2] = {
    {2, {{0, CJ_DEPTH, VEK_DEPTH_8S}, {1, CJ_DEPTH, VEK_DEPTH_16S}},
     2, {{0, CJ_DEPTH, CJ_SHOW_PLAIN}, {1, CJ_DEPTH, CJ_SHOW_PLAIN}}},
    {2, {{1, CJ_DEPTH, VEK_DEPTH_8S}, {1, CJ_DATAORDER, VEK_DATA_ORDER_PIXEL}},
     2, {{0, CJ_DATAORDER, CJ_SHOW_PLAIN}, {1, CJ_DATAORDER, CJ_SHOW_PLAIN}}},
};

static void cjbAbsCall(CjBadArgsRun* r) { vekAbs(r->img[0], r->img[1]); }

TST_BODY_LINE(cjbAbs);
static int cjbAbs(void)
{
    static const CjBadArgsDef def = {
        "vekAbs", "cjbAbs", cjbAbs, __FILE__, cjbAbsLine,
        {{"srcImage", VEK_DEPTH_8S}, {"dstImage", VEK_DEPTH_16S}}, cjbAbsCall, cjbabsCases,
        2, CJ_TEXT_LOWER, 1};
    return cjBadArgsTest(&def);
}

void tstRegCjbabs(void)
{
    cjbAbs();
}
