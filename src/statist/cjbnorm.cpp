/*
 * cjbnorm.cpp - bad-argument test of the norm: the engine's header checks,
 * then two sources of unequal depths and a norm type of 0.
 */
#include "cj_body.h"
#include "tstreg.h"

static const CjFieldCase cjbnormDepthCase[1] = {
    {2, {{0, CJ_DEPTH, VEK_DEPTH_8U}, {1, CJ_DEPTH, VEK_DEPTH_8S}},
     2, {{0, CJ_DEPTH, CJ_SHOW_PLAIN}, {1, CJ_DEPTH, CJ_SHOW_PLAIN}}},
};

static void cjbNormCall(CjBadArgsRun* r) { vekNorm(r->img[0], r->img[1], VEK_NORM_C); }

static void cjbNormTypeCall(CjBadArgsRun* r) { vekNorm(r->img[0], r->img[1], 0); }

/* Equal depths again, so that only the norm type is wrong. */
static void cjbNormTypeCase(CjBadArgsRun* r)
{
    r->img[0]->depth = VEK_DEPTH_8U;
    r->img[1]->depth = VEK_DEPTH_8U;
    cjCaseLine(r, "normType = %d\n", 0);
    cjCaseCall(r, cjbNormTypeCall);
}

TST_BODY_LINE(cjbNorm);
static int cjbNorm(void)
{
    static const CjBadArgsDef def = {
        "vekNorm", "cjbNorm", cjbNorm, __FILE__, cjbNormLine,
        {{"srcImageA", VEK_DEPTH_8U}, {"srcImageB", VEK_DEPTH_8U}}, cjbNormCall,
        cjbnormDepthCase, 1, CJ_TEXT_TEST, 1, cjbNormTypeCase};
    return cjBadArgsTest(&def);
}

void tstRegCjbnorm(void)
{
    cjbNorm();
}
