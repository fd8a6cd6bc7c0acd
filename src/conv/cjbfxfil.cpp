/*
 * cjbfxfil.cpp - bad-argument test of the fixed filters: the engine's
 * header checks, then the filter numbers just outside 0 to 10.
 */
#include "cj_rows.h"
#include "tstreg.h"

// Drives vekFixedFilter with bad arguments: cjBadArgsTest gets an 8u source and destination and a
// callback that runs two table rows, with filter numbers -1 and 11.
static const double cjbfxfilValid[1] = {0};

static const CjRow cjbfxfilRows[2] = {
    {0, {}, 1, {{0, -1}}, 1, {{"filter = %d\n", 0, CJ_ROW_ARG}}},
    {0, {}, 1, {{0, 11}}, 1, {{"filter = %d\n", 0, CJ_ROW_ARG}}},
};

static void cjbFixFilterCall(CjBadArgsRun* r, const double* a)
{
    // Arguments arrive as doubles; small integers are exact in them, so the cast gives back the
    // row's number.
    vekFixedFilter(r->img[0], r->img[1], (int)a[0]);
}

static void cjbFixFilterCases(CjBadArgsRun* r)
{
    cjRunRows(r, cjbfxfilRows, 2, cjbfxfilValid, 1, cjbFixFilterCall);
}

TST_BODY_LINE(cjbFixFilter);
static int cjbFixFilter(void)
{
    static const CjBadArgsDef def = {
        "vekFixedFilter", "cjbFixFilter", cjbFixFilter, __FILE__, cjbFixFilterLine,
        {{"srcImage", VEK_DEPTH_8U}, {"dstImage", VEK_DEPTH_8U}},
        NULL, NULL, 0, CJ_TEXT_TEST, 0, cjbFixFilterCases};
    return cjBadArgsTest(&def);
}

void tstRegCjbfxfil(void)
{
    cjbFixFilter();
}
